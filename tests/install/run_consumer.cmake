# Script of the install test: cmake --install into a fresh prefix, configure
# and build the consumer project against it, and check what it prints.
cmake_minimum_required(VERSION 3.18)
foreach(var VORLITH_SOURCE_DIR VORLITH_BINARY_DIR WORK_DIR CONSUMER_SOURCE_DIR CXX_COMPILER)
  if(NOT ${var})
    message(FATAL_ERROR "run_consumer.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT CONFIG)
  set(CONFIG Release)
endif()

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${out}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

run_step("Installing the build tree"
  ${CMAKE_COMMAND} --install ${VORLITH_BINARY_DIR} --prefix ${prefix} --config ${CONFIG})

# The installed package must stand on its own: no path into the source or build tree.
file(GLOB_RECURSE package_files ${prefix}/*.cmake)
if(NOT package_files)
  message(FATAL_ERROR "No CMake package files were installed under ${prefix}")
endif()
foreach(package_file IN LISTS package_files)
  file(READ ${package_file} text)
  foreach(tree ${VORLITH_SOURCE_DIR} ${VORLITH_BINARY_DIR})
    string(FIND "${text}" "${tree}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${package_file} refers to ${tree}")
    endif()
  endforeach()
endforeach()

# The installed headers are exactly those the umbrella header reaches: an
# internal header installed by mistake, or a public one that includes a
# header left out, shows here (the second also fails the consumer's build).
set(include_root ${prefix}/include)
set(reached "")
set(pending vorlith/vorlith.hpp)
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST reached)
    continue()
  endif()
  list(APPEND reached ${header})
  if(NOT EXISTS ${include_root}/${header})
    message(FATAL_ERROR "${header} is included by an installed header but not installed")
  endif()
  file(STRINGS ${include_root}/${header} lines REGEX "^#include \"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    list(APPEND pending vorlith/${included})
  endforeach()
endwhile()
file(GLOB_RECURSE installed_headers RELATIVE ${include_root} ${include_root}/*)
list(SORT installed_headers)
list(SORT reached)
if(NOT installed_headers STREQUAL reached)
  message(FATAL_ERROR "Installed headers:\n  ${installed_headers}\nreached from vorlith/vorlith.hpp:\n  ${reached}")
endif()

# A sanitized library needs its runtime in the consumer's link as well.
set(consumer_flags "")
if(SANITIZE)
  set(consumer_flags "-fsanitize=${SANITIZE}")
endif()

# The same consumer against the installed prefix and against the build tree.
foreach(where prefix build-tree)
  set(consumer_build ${WORK_DIR}/consumer-${where})
  if(where STREQUAL "prefix")
    set(locate -DCMAKE_PREFIX_PATH=${prefix})
  else()
    set(locate -Dvorlith_DIR=${VORLITH_BINARY_DIR})
  endif()
  run_step("Configuring the consumer (${where})"
    ${CMAKE_COMMAND} -S ${CONSUMER_SOURCE_DIR} -B ${consumer_build} ${locate}
      -DCMAKE_BUILD_TYPE=${CONFIG}
      -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${consumer_flags}"
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
  run_step("Building the consumer (${where})" ${CMAKE_COMMAND} --build ${consumer_build} --config ${CONFIG})

  find_program(consumer_${where} NAMES vorlith_consumer
    PATHS ${consumer_build} ${consumer_build}/${CONFIG} NO_DEFAULT_PATH REQUIRED)
  run_step("Running the consumer (${where})" ${consumer_${where}})
  # Each must use its own libraries: the installed ones, or those of the build tree.
  file(GLOB vorlith_libraries ${prefix}/lib*/libvorlith_*.so)
  if(vorlith_libraries)
    execute_process(COMMAND ldd ${consumer_${where}} OUTPUT_VARIABLE loaded)
    string(FIND "${loaded}" "${prefix}/" at)
    if((where STREQUAL "prefix" AND at EQUAL -1) OR (where STREQUAL "build-tree" AND NOT at EQUAL -1))
      message(FATAL_ERROR "The consumer (${where}) loads the wrong libraries:\n${loaded}")
    endif()
  endif()
  string(STRIP "${step_output}" printed)
  if(NOT printed STREQUAL "4 4")
    message(FATAL_ERROR "The consumer (${where}) printed \"${printed}\", expected the 4 rays of the example cone from each entry")
  endif()
  message(STATUS "The package (${where}) solved the example cone: ${printed} rays")
endforeach()
