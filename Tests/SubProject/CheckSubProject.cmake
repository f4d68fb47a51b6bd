# Configures the project inside a host project (add_subdirectory) and checks
# that the payroll components folder takes its sample set from the project's
# own binary folder, not from the host's.
# Run as: cmake -DFV_SOURCE=<project source> -DFV_WORK=<scratch folder> -P CheckSubProject.cmake
file(REMOVE_RECURSE ${FV_WORK})
file(MAKE_DIRECTORY ${FV_WORK}/host)
file(WRITE ${FV_WORK}/host/CMakeLists.txt
"cmake_minimum_required(VERSION 3.20)\n\
project(FvHost LANGUAGES C CXX)\n\
add_subdirectory(\"${FV_SOURCE}\" formovar)\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${FV_WORK}/host -B ${FV_WORK}/build -G Ninja
          -DFV_BUILD_TESTS=OFF -DFV_BUILD_BENCH=OFF
  RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "configuring as a sub-project failed: ${_err}")
endif()
file(READ ${FV_WORK}/build/build.ninja _ninja)
string(FIND "${_ninja}" "${FV_WORK}/build/formovar/Samples/Templates/W2W3.1PW" _own)
string(FIND "${_ninja}" "${FV_WORK}/build/Samples/Templates/" _host)
file(REMOVE_RECURSE ${FV_WORK})
if(_own EQUAL -1 OR NOT _host EQUAL -1)
  message(FATAL_ERROR "the sample set is not taken from the project's binary folder")
endif()
