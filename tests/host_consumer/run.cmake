cmake_minimum_required(VERSION 3.16)
# Run by CTest: install the build, build the host (tests/host_consumer) with
# the build's toolchain against the installed tree, and run it under the
# emulator with the installed bin/ on its DLL search path.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ConsumerRun.cmake)

set(_prefix "${WORK_DIR}/prefix")
set(_build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")
consumer_cross_settings("${_prefix}")
install_and_build_consumer("${_prefix}" "${_build}")

find_consumer_program(host "${_build}")
run(${CONSUMER_EMULATOR} "${BUILT}")
if(NOT RUN_OUTPUT STREQUAL "host: ok\n")
  message(FATAL_ERROR "unexpected host output: ${RUN_OUTPUT}")
endif()
