# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Makes capability_names.h in the build tree and offers it two ways:
#   capability_header_add_to(<target>...)   the header for those targets, and nothing in their
#                                           link interface or export set;
#   capability_header::capability_names     an INTERFACE library to link, for keyword-signature
#                                           targets that export with install(EXPORT) at most.
#
# The tool must run on the build machine. It is, in this order:
#   packaged   the packaged tool named by CAPABILITY_HEADER_EXECUTABLE, run at configure time;
#   here       natively, when this project is built on its own, the tool built here as its
#              product, run by the build;
#   for_build  in a library's build, natively or cross-compiling, capability_header_gen compiled
#              at configure time by the build machine's C++ compiler with one compiler run, and
#              run there; C++ is never enabled for the library;
#   emulator   cross-compiling with no C++ compiler for the build machine, the tool compiled at
#              configure time with the cross C++ compiler and run under
#              CMAKE_CROSSCOMPILING_EMULATOR.
# So in a library's build, the build runs nothing of ours, and no setting of the library's
# directories reaches the compile of the tool. Nothing is ever looked up as capability_header on
# PATH. capability_names.sh, shared with the other build systems, makes and checks the header on
# every route.

set(CAPABILITY_NAMES_DIR ${CMAKE_CURRENT_BINARY_DIR}/capability_names)
set(CAPABILITY_NAMES_HEADER ${CAPABILITY_NAMES_DIR}/capability_names.h)
set(CAPABILITY_NAMES_SCRIPT ${PROJECT_SOURCE_DIR}/capability_names.sh)
add_library(capability_names INTERFACE)
add_library(capability_header::capability_names ALIAS capability_names)
target_include_directories(capability_names INTERFACE ${CAPABILITY_NAMES_DIR})

# Gives each target capability_names.h: its folder on the target's own include path, and the header
# made before the target compiles. The target's link interface and export set get nothing, so any
# target takes it: plain or keyword target_link_libraries, export(TARGETS), install(EXPORT).
function(capability_header_add_to)
  if(ARGC EQUAL 0)
    message(FATAL_ERROR "capability_header_add_to: name the targets whose sources include capability_names.h")
  endif()
  get_target_property(dir capability_names INTERFACE_INCLUDE_DIRECTORIES)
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
    target_include_directories("${target}" PRIVATE "${dir}")
    if(TARGET capability_names_header)
      add_dependencies("${target}" capability_names_header)
    endif()
  endforeach()
  capability_header_check_sources(${ARGN})
endfunction()

# Stops configure when a capability_names.h lies in a folder of the sources of <target>...: for
# #include "capability_names.h", the compiler takes it before the one this build makes.
function(capability_header_check_sources)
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
  endforeach()
  list(REMOVE_DUPLICATES folders)
  if(folders)
    capability_header_script(stale ${folders})
  endif()
endfunction()

# At the end of the top directory, checks the sources of the targets that link capability_names
# as capability_header_add_to checks its targets.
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
      if(libraries MATCHES "(^|;)(capability_header::)?capability_names(;|$)")
        list(APPEND linking "${target}")
      endif()
    endforeach()
  endwhile()
  capability_header_check_sources(${linking})
endfunction()
# CMake 3.18 cannot defer a call: there, only the targets named to capability_header_add_to are
# checked.
if(NOT CMAKE_VERSION VERSION_LESS 3.19)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL capability_header_check_linked)
endif()

# Runs capability_names.sh, which makes the header and holds every check and message that the
# build systems share, with <args>, and stops configure with what it says when it fails. It says
# which tool it runs. A compiler that it proves wrong is removed from the cache, with its flags
# when they may be to blame (status 2), so that the next configure takes them afresh; after any
# other failure, such as a full disk, the cache keeps them. It may be called from any directory,
# where our variables are not set, so it finds the script from its own file.
function(capability_header_script)
  get_target_property(folder capability_names INTERFACE_INCLUDE_DIRECTORIES)
  execute_process(COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../capability_names.sh
                          -o ${folder}/capability_names.h ${ARGN}
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(status EQUAL 0)
    return()
  elseif(status EQUAL 2 OR status EQUAL 3)
    unset(CXX_FOR_BUILD CACHE)
  endif()
  if(status EQUAL 2)
    foreach(flags CPPFLAGS_FOR_BUILD CXXFLAGS_FOR_BUILD LDFLAGS_FOR_BUILD)
      unset(${flags} CACHE)
    endforeach()
  endif()
  string(STRIP "${errors}" errors)
  message(FATAL_ERROR "${errors}")
endfunction()

# The C++ compiler and flags for the build machine, as cache entries. The compiler is CXX_FOR_BUILD
# from the cache, a variable or the environment; else, natively, the library's own C++ compiler
# when it has enabled C++, or the environment's CXX; else c++, g++ or clang++ on PATH (never the
# toolchain's, nor one under its find root). CPPFLAGS_FOR_BUILD, CXXFLAGS_FOR_BUILD (default -O2)
# and LDFLAGS_FOR_BUILD likewise; the target's flags never apply. CXX_FOR_BUILD stays unset when
# there is none.
function(capability_header_find_cxx_for_build)
  if(NOT DEFINED CXX_FOR_BUILD)
    set(cxx "$ENV{CXX_FOR_BUILD}")
    if(cxx STREQUAL "" AND NOT CMAKE_CROSSCOMPILING)
      get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
      if("CXX" IN_LIST languages)
        set(cxx "${CMAKE_CXX_COMPILER}")
      else()
        set(cxx "$ENV{CXX}")
      endif()
    endif()
    # The script's own choice when there is none yet: c++, g++ or clang++ on PATH.
    execute_process(COMMAND sh ${CAPABILITY_NAMES_SCRIPT} cxx "${cxx}"
                    OUTPUT_VARIABLE cxx OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT cxx STREQUAL "")
      set(CXX_FOR_BUILD "${cxx}" CACHE STRING
          "C++ compiler for the build machine, which builds capability_header_gen in a library's build")
    endif()
  endif()
  foreach(flags CPPFLAGS_FOR_BUILD CXXFLAGS_FOR_BUILD LDFLAGS_FOR_BUILD)
    if(NOT DEFINED ${flags})
      set(value "")
      if(DEFINED ENV{${flags}})
        set(value "$ENV{${flags}}")
      elseif(flags STREQUAL "CXXFLAGS_FOR_BUILD")
        set(value -O2)
      endif()
      set(${flags} "${value}" CACHE STRING "Flags for CXX_FOR_BUILD")
    endif()
  endforeach()
endfunction()

# Compiles capability_header_gen for the build machine now, with CXX_FOR_BUILD and the _FOR_BUILD
# flags only, and saves its header; a tool already built from the same sources and command just
# runs. The sources are configure dependencies, so a build that finds them changed configures
# again.
function(capability_header_for_build_machine)
  set(tool ${CAPABILITY_NAMES_DIR}/capability_header_gen)
  set(record ${CMAKE_CURRENT_BINARY_DIR}/capability_header_gen.command)
  set(generator ${PROJECT_SOURCE_DIR}/generator)
  set(sources ${generator}/cap_table.cpp ${generator}/main.cpp
              ${generator}/cap_table.h ${generator}/header_writer.h ${generator}/slot_index.h)
  separate_arguments(flags UNIX_COMMAND "${CPPFLAGS_FOR_BUILD} ${CXXFLAGS_FOR_BUILD} ${LDFLAGS_FOR_BUILD}")
  set(command compile "${CXX_FOR_BUILD}" ${flags})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})

  set(recorded "")
  if(EXISTS ${record})
    file(READ ${record} recorded)
  endif()
  set(stale FALSE)
  if(NOT EXISTS ${tool} OR NOT recorded STREQUAL "${command}")
    set(stale TRUE)
  endif()
  foreach(file IN LISTS sources)
    if("${file}" IS_NEWER_THAN "${tool}")
      set(stale TRUE)
    endif()
  endforeach()
  if(stale)
    file(REMOVE ${record})
    capability_header_script(${command})
    file(WRITE ${record} "${command}")
  else()
    capability_header_script(run ${tool})
  endif()
endfunction()

# Stops configure unless CMAKE_CROSSCOMPILING_EMULATOR names a program, and the C++ compiler builds
# programs that the emulator runs. One for the build machine (which CMake may take for a toolchain
# file that names only a C compiler) builds a tool that the emulator cannot run.
function(capability_header_check_emulator)
  # The emulator is a program and its arguments, as a list; one string with spaces in it names a
  # program that does not exist.
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
  if(NOT IS_ABSOLUTE "${emulator}")
    find_program(capability_header_emulator "${emulator}")
    set(emulator "${capability_header_emulator}")
    unset(capability_header_emulator CACHE)
  endif()
  if(NOT EXISTS "${emulator}")
    message(FATAL_ERROR "CMAKE_CROSSCOMPILING_EMULATOR: cannot find the program "
                        "\"${CMAKE_CROSSCOMPILING_EMULATOR}\". Give the emulator and its arguments "
                        "as a list, for example \"qemu-aarch64;-L;/usr/aarch64-linux-gnu\".")
  endif()
  set(checked "${CMAKE_CXX_COMPILER};${CMAKE_CROSSCOMPILING_EMULATOR}")
  if(checked STREQUAL CAPABILITY_HEADER_EMULATOR_CHECKED)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/emulator_check)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE EXECUTABLE)
  file(WRITE ${dir}/probe.cpp "int main() { return 0; }\n")
  try_compile(capability_header_built ${dir}/build SOURCES ${dir}/probe.cpp COPY_FILE ${dir}/probe OUTPUT_VARIABLE log)
  set(built ${capability_header_built})
  unset(capability_header_built CACHE)
  if(built)
    execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${dir}/probe
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  endif()
  if(NOT built OR NOT status STREQUAL "0")
    string(REPLACE ";" " " shown "${CMAKE_CROSSCOMPILING_EMULATOR}")
    set(what "does not build programs that \"${shown}\" runs")
    if(NOT built)
      set(output "${log}")
    else()
      execute_process(COMMAND sh ${CAPABILITY_NAMES_SCRIPT} machine ${dir}/probe
                      RESULT_VARIABLE named OUTPUT_VARIABLE machine OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(named EQUAL 0)
        set(what "builds programs for ${machine}, which \"${shown}\" does not run")
      endif()
    endif()
    message(FATAL_ERROR "CMAKE_CXX_COMPILER (${CMAKE_CXX_COMPILER}) ${what}. With no C++ compiler for "
                        "the build machine, capability_header_gen is built with it and run by the "
                        "emulator. Either set CXX_FOR_BUILD to a C++ compiler for this machine, name "
                        "the cross C++ compiler as CMAKE_CXX_COMPILER in the toolchain file, or set "
                        "CAPABILITY_HEADER_EXECUTABLE to a capability_header built for this machine.\n${output}")
  endif()
  set(CAPABILITY_HEADER_EMULATOR_CHECKED "${checked}" CACHE INTERNAL "")
endfunction()

# Compiles capability_header_gen now with the toolchain's C++ compiler, in a project of its own
# (try_compile), so that no setting of the library's directories reaches it, and saves the header
# it prints under the emulator. Configure runs again when a source changes.
function(capability_header_with_emulator)
  capability_header_check_emulator()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/emulator)
  set(generator ${PROJECT_SOURCE_DIR}/generator)
  set(sources ${generator}/cap_table.cpp ${generator}/main.cpp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${sources} ${generator}/cap_table.h ${generator}/header_writer.h ${generator}/slot_index.h)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE EXECUTABLE)
  try_compile(capability_header_built ${dir}/build SOURCES ${sources}
              CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF
              COPY_FILE ${dir}/capability_header_gen OUTPUT_VARIABLE log)
  set(built ${capability_header_built})
  unset(capability_header_built CACHE)
  file(WRITE ${dir}/build.log "${log}")
  if(NOT built)
    file(REMOVE ${CAPABILITY_NAMES_HEADER})
    message(FATAL_ERROR "CMAKE_CXX_COMPILER (${CMAKE_CXX_COMPILER}) did not build capability_header_gen, "
                        "which makes capability_names.h under the emulator.\n${log}")
  endif()
  capability_header_script(run ${CMAKE_CROSSCOMPILING_EMULATOR} ${dir}/capability_header_gen)
endfunction()

# Sets <out> to the route by which the header is made here: packaged, here, for_build or emulator.
function(capability_header_choose_route out)
  if(CAPABILITY_HEADER_EXECUTABLE)
    set(route packaged)
  elseif(NOT CMAKE_CROSSCOMPILING AND top_level)
    set(route here)
  else()
    capability_header_find_cxx_for_build()
    if(CXX_FOR_BUILD)
      set(route for_build)
    elseif(CMAKE_CROSSCOMPILING_EMULATOR)
      set(route emulator)
    else()
      # Says that there is none, as every build system does.
      capability_header_script(compile "")
    endif()
  endif()
  set(${out} ${route} PARENT_SCOPE)
endfunction()

# Makes the header by <route>, as capability_header_choose_route chose it, and says how.
function(capability_header_make_header route)
  # The build's record that the header is the output of the tool built here. A header made at
  # configure time is made again when the tool or its sources change, and a build then runs
  # nothing of ours; the stamp no longer vouches for it, so going back to the tool built here
  # makes it anew.
  set(stamp ${CAPABILITY_NAMES_DIR}/capability_names.stamp)
  if(NOT route STREQUAL "here")
    file(REMOVE ${stamp})
  endif()
  if(route STREQUAL "packaged")
    capability_header_script(packaged CAPABILITY_HEADER_EXECUTABLE "${CAPABILITY_HEADER_EXECUTABLE}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CAPABILITY_HEADER_EXECUTABLE}")
    set(source "the packaged tool ${CAPABILITY_HEADER_EXECUTABLE}")
  elseif(route STREQUAL "for_build")
    capability_header_for_build_machine()
    set(source "the capability_header_gen that ${CXX_FOR_BUILD} built for the build machine")
  elseif(route STREQUAL "emulator")
    capability_header_with_emulator()
    string(REPLACE ";" " " shown "${CMAKE_CROSSCOMPILING_EMULATOR}")
    set(source "the capability_header_gen that ${CMAKE_CXX_COMPILER} built, run by \"${shown}\"")
  else()
    capability_header_build_step(${stamp})
    set(source "the capability_header built here")
  endif()
  message(STATUS "capability_header ${PROJECT_VERSION}: capability_names.h generated by ${source}")
endfunction()

# The build step that runs the tool built here and saves its header; <stamp> is its output.
function(capability_header_build_step stamp)
  # A header removed since the last build (a refused packaged tool removes it) is made again,
  # although the stamp is newer than the tool.
  if(NOT EXISTS ${CAPABILITY_NAMES_HEADER})
    file(REMOVE ${stamp})
  endif()
  # The script rewrites the header only when its bytes change, so that a rebuilt tool recompiles
  # nothing, and writes the stamp, the output make compares with the tool; the header is a
  # byproduct, which Ninja checks again after the command ran.
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${CAPABILITY_NAMES_HEADER}
    COMMAND sh ${CAPABILITY_NAMES_SCRIPT} -o ${CAPABILITY_NAMES_HEADER} run $<TARGET_FILE:capability_header>
    DEPENDS capability_header ${CAPABILITY_NAMES_SCRIPT}
    COMMENT "Generating capability_names.h"
    VERBATIM)
  add_custom_target(capability_names_header DEPENDS ${stamp})
  add_dependencies(capability_names capability_names_header)
endfunction()
