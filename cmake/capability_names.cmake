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
# In a library's build, configure runs capability_names.sh once, which makes the header and holds
# every check and message that the build systems share; every build then runs it again, through
# the target capability_names_header, which makes the header anew only when what makes it changed
# (by checksums, not dates) and refuses a stale capability_names.h found before ours. No setting
# of the library's directories reaches the compile of the tool. Nothing is ever looked up as
# capability_header on PATH.

set(CAPABILITY_NAMES_DIR ${CMAKE_CURRENT_BINARY_DIR}/capability_names)
set(CAPABILITY_NAMES_HEADER ${CAPABILITY_NAMES_DIR}/capability_names.h)
get_filename_component(CAPABILITY_NAMES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../capability_names.sh ABSOLUTE)
set_property(GLOBAL PROPERTY capability_header_script ${CAPABILITY_NAMES_SCRIPT})
add_library(capability_names INTERFACE)
add_library(capability_header::capability_names ALIAS capability_names)
target_include_directories(capability_names INTERFACE ${CAPABILITY_NAMES_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/capability_header_add_to.cmake)

# The script's options that every run of it takes: the header, and the time bound when set.
set(capability_header_options -o ${CAPABILITY_NAMES_HEADER})
if(NOT CAPABILITY_HEADER_TIMEOUT STREQUAL "")
  list(APPEND capability_header_options -t "${CAPABILITY_HEADER_TIMEOUT}")
endif()

# Runs capability_names.sh with <args> now, and says what it says as CMake's status lines; sets
# <status> to its exit status, or stops configure with its message when it fails and <status> is
# not given. A compiler that it proves wrong is removed from the cache, with its flags when they
# may be to blame (status 2), so that the next configure takes them afresh; after any other
# failure, such as a full disk, the cache keeps them.
function(capability_header_script)
  cmake_parse_arguments(PARSE_ARGV 0 run "" "STATUS" "")
  execute_process(COMMAND sh ${CAPABILITY_NAMES_SCRIPT} ${capability_header_options} ${run_UNPARSED_ARGUMENTS}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REGEX REPLACE "\n$" "" output "${output}")
  if(NOT output STREQUAL "")
    string(REPLACE "\n" ";" lines "${output}")
    foreach(line IN LISTS lines)
      message(STATUS "${line}")
    endforeach()
  endif()
  set(capability_header_said "${output}" PARENT_SCOPE)
  if(run_STATUS)
    set(${run_STATUS} ${status} PARENT_SCOPE)
    if(status EQUAL 4)
      return()
    endif()
  endif()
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
# when it has enabled C++, or the environment's CXX; else empty, and the script takes c++, g++ or
# clang++ on PATH (never the toolchain's, nor one under its find root). CPPFLAGS_FOR_BUILD,
# CXXFLAGS_FOR_BUILD and LDFLAGS_FOR_BUILD from the environment; the target's flags never apply.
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
    set(CXX_FOR_BUILD "${cxx}" CACHE STRING
        "C++ compiler for the build machine, which builds capability_header_gen in a library's build; empty: c++, g++ or clang++ on PATH")
  endif()
  foreach(flags CPPFLAGS_FOR_BUILD CXXFLAGS_FOR_BUILD LDFLAGS_FOR_BUILD)
    if(NOT DEFINED ${flags})
      set(${flags} "$ENV{${flags}}" CACHE STRING "Flags for CXX_FOR_BUILD")
    endif()
  endforeach()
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
# (try_compile), so that no setting of the library's directories reaches it, and sets <command> to
# the script's arguments that run it under the emulator. Configure runs again when a source
# changes.
function(capability_header_with_emulator command)
  capability_header_check_emulator()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/emulator)
  set(generator ${PROJECT_SOURCE_DIR}/generator)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${generator}/main.cpp ${generator}/cap_table.h ${generator}/header_writer.h ${generator}/slot_index.h)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE EXECUTABLE)
  try_compile(capability_header_built ${dir}/build SOURCES ${generator}/main.cpp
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
  set(${command} run ${CMAKE_CROSSCOMPILING_EMULATOR} ${dir}/capability_header_gen PARENT_SCOPE)
endfunction()

# Makes the header now, in a library's build, and sets <source> to what made it and <command> to
# the script's arguments that make it, which every build runs again: with the packaged tool, or
# with capability_header_gen built for the build machine. Where no C++ compiler for the build
# machine is found and an emulator is set, it sets <command> to "emulator" instead.
function(capability_header_at_configure source command)
  if(CAPABILITY_HEADER_EXECUTABLE)
    set(arguments packaged CAPABILITY_HEADER_EXECUTABLE "${CAPABILITY_HEADER_EXECUTABLE}")
    capability_header_script(${arguments})
    set(made "the packaged tool ${CAPABILITY_HEADER_EXECUTABLE}")
  else()
    capability_header_find_cxx_for_build()
    set(arguments compile "CXX_FOR_BUILD=${CXX_FOR_BUILD}" "CPPFLAGS_FOR_BUILD=${CPPFLAGS_FOR_BUILD}"
                          "CXXFLAGS_FOR_BUILD=${CXXFLAGS_FOR_BUILD}" "LDFLAGS_FOR_BUILD=${LDFLAGS_FOR_BUILD}")
    if(CMAKE_CROSSCOMPILING_EMULATOR)
      capability_header_script(${arguments} STATUS status)
      if(status EQUAL 4)
        set(${command} emulator PARENT_SCOPE)
        return()
      endif()
    else()
      capability_header_script(${arguments})
    endif()
    # The compiler the script took, as it said "... from DIR: CXX -std=c++17 ..." when it built
    # the tool; else the one it was given.
    set(cxx "${CXX_FOR_BUILD}")
    if(capability_header_said MATCHES ": (.+) -std=c\\+\\+17")
      set(cxx "${CMAKE_MATCH_1}")
    elseif(cxx STREQUAL "")
      set(cxx "the first of c++, g++ and clang++ on PATH")
    endif()
    set(made "the capability_header_gen that ${cxx} built for the build machine")
  endif()
  set(${source} "${made}" PARENT_SCOPE)
  set(${command} ${arguments} PARENT_SCOPE)
endfunction()

# Makes the header by the route that fits, says how, and adds the target capability_names_header,
# which the targets given the header depend on. When this project is built on its own, natively,
# the build runs the tool built here as its product. A macro, since the emulator's route enables
# C++, which only file scope may do.
macro(capability_header_make_header)
  set(capability_header_stamp ${CAPABILITY_NAMES_DIR}/capability_names.stamp)
  if(top_level AND NOT CMAKE_CROSSCOMPILING AND NOT CAPABILITY_HEADER_EXECUTABLE)
    # A header made otherwise before, or removed, is made again by the tool built here.
    set(capability_header_made "")
    if(EXISTS ${capability_header_stamp})
      file(STRINGS ${capability_header_stamp} capability_header_made LIMIT_COUNT 1)
    endif()
    if(NOT capability_header_made MATCHES "^run " OR NOT EXISTS ${CAPABILITY_NAMES_HEADER})
      file(REMOVE ${capability_header_stamp})
    endif()
    # The script rewrites the header only when its bytes change, so that a rebuilt tool
    # recompiles nothing, and writes the stamp, the output make compares with the tool; the
    # header is a byproduct, which Ninja checks again after the command ran.
    add_custom_command(
      OUTPUT ${capability_header_stamp}
      BYPRODUCTS ${CAPABILITY_NAMES_HEADER}
      COMMAND sh ${CAPABILITY_NAMES_SCRIPT} ${capability_header_options} run $<TARGET_FILE:capability_header>
      DEPENDS capability_header ${CAPABILITY_NAMES_SCRIPT}
      COMMENT "Generating capability_names.h"
      VERBATIM)
    add_custom_target(capability_names_header ALL DEPENDS ${capability_header_stamp})
    set(capability_header_made "the capability_header built here")
  else()
    capability_header_at_configure(capability_header_made capability_header_arguments)
    if(capability_header_arguments STREQUAL "emulator")
      enable_language(CXX)
      capability_header_with_emulator(capability_header_arguments)
      capability_header_script(${capability_header_arguments})
      string(REPLACE ";" " " capability_header_made "${CMAKE_CROSSCOMPILING_EMULATOR}")
      set(capability_header_made "the capability_header_gen that ${CMAKE_CXX_COMPILER} built, run by \"${capability_header_made}\"")
    endif()
    # Every build runs the script again, silently: it makes the header anew only when its record
    # differs, and refuses a stale header in the folders that capability_header_check_sources
    # found.
    add_custom_target(capability_names_header
      COMMAND sh ${CAPABILITY_NAMES_SCRIPT} ${capability_header_options} ${capability_header_arguments}
              -- "$<TARGET_PROPERTY:capability_names_header,CAPABILITY_HEADER_SOURCE_FOLDERS>"
      BYPRODUCTS ${CAPABILITY_NAMES_HEADER} ${capability_header_stamp}
      COMMENT "Checking capability_names.h"
      COMMAND_EXPAND_LISTS VERBATIM)
  endif()
  add_dependencies(capability_names capability_names_header)
  message(STATUS "capability_header ${PROJECT_VERSION}: capability_names.h generated by ${capability_header_made}")
endmacro()
