# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# capability_header_add_to(<target>...): gives each target capability_names.h, from
# capability_header::capability_names, which a copy of capability_header makes and an installed
# copy carries. Included by both; CAPABILITY_HEADER_SCRIPT names capability_names.sh, whose
# message says when a stale capability_names.h would be found first.

# Gives each target capability_names.h: its folder first on the target's own include path, and
# the header made (or checked) before the target compiles. The target's link interface and export
# set get nothing, so any target takes it: plain or keyword target_link_libraries,
# export(TARGETS), install(EXPORT).
function(capability_header_add_to)
  if(ARGC EQUAL 0)
    message(FATAL_ERROR "capability_header_add_to: name the targets whose sources include capability_names.h")
  endif()
  get_target_property(dir capability_header::capability_names INTERFACE_INCLUDE_DIRECTORIES)
  foreach(target IN LISTS ARGN)
    if(NOT TARGET "${target}")
      message(FATAL_ERROR "capability_header_add_to: there is no target \"${target}\"; "
                          "call it after the add_library() or add_executable() that defines it.")
    endif()
    get_target_property(aliased "${target}" ALIASED_TARGET)
    if(aliased)
      set(target "${aliased}")
    endif()
    get_target_property(imported "${target}" IMPORTED)
    get_target_property(type "${target}" TYPE)
    if(imported OR type STREQUAL "INTERFACE_LIBRARY")
      message(FATAL_ERROR "capability_header_add_to: \"${target}\" compiles no sources here; "
                          "name the targets whose sources include capability_names.h.")
    endif()
    target_include_directories("${target}" BEFORE PRIVATE "${dir}")
    if(TARGET capability_names_header)
      add_dependencies("${target}" capability_names_header)
    endif()
  endforeach()
  capability_header_check_sources(${ARGN})
endfunction()

# Stops configure when a capability_names.h lies where the sources of <target>... find it before
# ours: beside them, or in an include folder of the target. The build checks the same folders
# again each time, for one that appears later.
function(capability_header_check_sources)
  get_property(script GLOBAL PROPERTY capability_header_script)
  get_target_property(ours capability_header::capability_names INTERFACE_INCLUDE_DIRECTORIES)
  set(folders "")
  foreach(target IN LISTS ARGN)
    get_target_property(sources "${target}" SOURCES)
    get_target_property(source_dir "${target}" SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "^\\$<")
        get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        get_filename_component(folder "${source}" DIRECTORY)
        list(APPEND folders "${folder}")
      endif()
    endforeach()
    # Include folders, as given or for the build tree; those known only at generate time are not.
    get_target_property(includes "${target}" INCLUDE_DIRECTORIES)
    if(NOT includes)
      set(includes "")
    endif()
    foreach(folder IN LISTS includes)
      string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" folder "${folder}")
      if(NOT folder MATCHES "\\$<" AND NOT folder STREQUAL ours)
        get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${source_dir}")
        list(APPEND folders "${folder}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    if(EXISTS "${folder}/capability_names.h")
      execute_process(COMMAND sh "${script}" stale -- "${folder}" ERROR_VARIABLE errors)
      string(STRIP "${errors}" errors)
      message(FATAL_ERROR "${errors}")
    endif()
  endforeach()
  if(TARGET capability_names_header)
    get_target_property(checked capability_names_header CAPABILITY_HEADER_SOURCE_FOLDERS)
    if(checked)
      list(APPEND folders ${checked})
      list(REMOVE_DUPLICATES folders)
    endif()
    set_property(TARGET capability_names_header PROPERTY CAPABILITY_HEADER_SOURCE_FOLDERS ${folders})
  endif()
endfunction()

# At the end of the top directory, checks the sources of the targets that link
# capability_header::capability_names as capability_header_add_to checks its targets. CMake 3.18
# cannot defer a call: there, only the targets named to capability_header_add_to are checked.
function(capability_header_check_linked)
  set(directories "${CMAKE_SOURCE_DIR}")
  set(linking "")
  while(directories)
    list(POP_FRONT directories directory)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(libraries "${target}" LINK_LIBRARIES)
      if(libraries MATCHES "(^|;|:)(capability_header::)?capability_names(>|;|$)")
        list(APPEND linking "${target}")
      endif()
    endforeach()
  endwhile()
  capability_header_check_sources(${linking})
endfunction()
get_property(deferred GLOBAL PROPERTY capability_header_check_deferred)
if(NOT deferred AND NOT CMAKE_VERSION VERSION_LESS 3.19)
  set_property(GLOBAL PROPERTY capability_header_check_deferred TRUE)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL capability_header_check_linked)
endif()
