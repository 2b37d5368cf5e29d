# Script of the octave-pkg target: stages the package folder and packs it.
# -DSOURCE_DIR (the repository), -DBINARY_DIR (the stage's parent),
# -DVERSION, -DTARBALL (the .tar.gz to write).
foreach(var SOURCE_DIR BINARY_DIR VERSION TARBALL)
  if(NOT ${var})
    message(FATAL_ERROR "make_package.cmake needs -D${var}=...")
  endif()
endforeach()

set(stage ${BINARY_DIR}/vorlith)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/inst ${stage}/src)

string(TIMESTAMP VORLITH_PACKAGE_DATE "%Y-%m-%d" UTC)
set(PROJECT_VERSION ${VERSION})
configure_file(${SOURCE_DIR}/octave/DESCRIPTION.in ${stage}/DESCRIPTION @ONLY)
file(COPY ${SOURCE_DIR}/octave/COPYING DESTINATION ${stage})

# The functions and their private helpers. The modules' help texts must lie
# beside the modules, which pkg does not do for .m files: post_install.m puts
# them there from src/help/.
file(COPY ${SOURCE_DIR}/octave/inst/ DESTINATION ${stage}/inst)
file(COPY ${SOURCE_DIR}/octave/post_install.m DESTINATION ${stage})
file(COPY ${SOURCE_DIR}/gateway/vorlithmx.m ${SOURCE_DIR}/gateway/vorlithmx_exact.m
     DESTINATION ${stage}/src/help)

# The sources of the modules, in the repository's layout.
foreach(folder numeric solver gateway)
  file(GLOB files ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.hpp)
  if(folder STREQUAL "gateway")
    list(APPEND files ${SOURCE_DIR}/gateway/vorlithmx.map)
  endif()
  file(COPY ${files} DESTINATION ${stage}/src/${folder})
endforeach()
configure_file(${SOURCE_DIR}/octave/Makefile.package ${stage}/src/Makefile COPYONLY)

file(REMOVE ${TARBALL})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${TARBALL} vorlith
                WORKING_DIRECTORY ${BINARY_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not write ${TARBALL}")
endif()
message(STATUS "Octave package: ${TARBALL}")
