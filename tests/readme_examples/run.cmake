cmake_minimum_required(VERSION 3.16)
# Run by CTest: writes each ```cpp block of the README and of the page on
# host-side code to a file of its own,
# installs the build into a scratch prefix and builds the blocks against it
# (see CMakeLists.txt here), then runs the GoogleTest blocks.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ConsumerRun.cmake)

unset(ENV{LD_LIBRARY_PATH})
file(REMOVE_RECURSE "${WORK_DIR}")

# The blocks, by plain string search: C++ text holds semicolons, which CMake's
# list commands would split on.
set(_blocks "${WORK_DIR}/blocks")
set(_opening "```cpp\n")
string(LENGTH "${_opening}" _opening_length)
set(_count 0)
foreach(_markdown IN ITEMS "${README}" "${HOST_CODE_DOC}")
  file(READ "${_markdown}" _text)
  set(_count_before ${_count})
  while(TRUE)
    string(FIND "${_text}" "${_opening}" _start)
    if(_start EQUAL -1)
      break()
    endif()
    math(EXPR _start "${_start} + ${_opening_length}")
    string(SUBSTRING "${_text}" ${_start} -1 _text)
    string(FIND "${_text}" "\n```" _end)
    if(_end EQUAL -1)
      message(FATAL_ERROR "${_markdown}: a ```cpp block is not closed")
    endif()
    string(SUBSTRING "${_text}" 0 ${_end} _block)
    math(EXPR _count "${_count} + 1")
    file(WRITE "${_blocks}/block_${_count}.cpp" "${_block}\n")
    string(SUBSTRING "${_text}" ${_end} -1 _text)
  endwhile()
  if(_count EQUAL _count_before)
    message(FATAL_ERROR "${_markdown} has no ```cpp block")
  endif()
endforeach()

set(_prefix "${WORK_DIR}/prefix")
set(_build "${WORK_DIR}/build")

consumer_cross_settings("${_prefix}")
install_and_build_consumer("${_prefix}" "${_build}" "-DBLOCKS_DIR=${_blocks}")

# The project lists what it built; each GoogleTest block must pass.
file(STRINGS "${_build}/tests.txt" _tests)
foreach(_name IN LISTS _tests)
  find_consumer_program(${_name} "${_build}")
  run(${CONSUMER_EMULATOR} "${BUILT}")
  if(NOT RUN_OUTPUT MATCHES "\\[  PASSED  \\]" OR RUN_OUTPUT MATCHES "FAILED")
    message(FATAL_ERROR "${_name}: ${RUN_OUTPUT}")
  endif()
endforeach()
message(STATUS "${_count} blocks of README.md and docs/host-code.md built")
