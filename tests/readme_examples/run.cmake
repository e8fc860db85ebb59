cmake_minimum_required(VERSION 3.16)
# Run by CTest: writes each ```cpp block of the README to a file of its own,
# installs the build into a scratch prefix and builds the blocks against it
# (see CMakeLists.txt here), then runs the GoogleTest blocks.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _result EQUAL 0)
    string(REPLACE ";" " " _command "${ARGN}")
    message(FATAL_ERROR "failed (${_result}): ${_command}\n${_out}\n${_err}")
  endif()
  set(RUN_OUTPUT "${_out}" PARENT_SCOPE)
endfunction()

unset(ENV{LD_LIBRARY_PATH})
file(REMOVE_RECURSE "${WORK_DIR}")
# A single-configuration build without a build type installs its files for
# the empty configuration only, so --config is passed only when there is one.
set(_config_args "")
if(CONFIG)
  set(_config_args --config "${CONFIG}")
endif()

# The blocks, by plain string search: C++ text holds semicolons, which CMake's
# list commands would split on.
file(READ "${README}" _text)
set(_blocks "${WORK_DIR}/blocks")
set(_opening "```cpp\n")
string(LENGTH "${_opening}" _opening_length)
set(_count 0)
while(TRUE)
  string(FIND "${_text}" "${_opening}" _start)
  if(_start EQUAL -1)
    break()
  endif()
  math(EXPR _start "${_start} + ${_opening_length}")
  string(SUBSTRING "${_text}" ${_start} -1 _text)
  string(FIND "${_text}" "\n```" _end)
  if(_end EQUAL -1)
    message(FATAL_ERROR "README.md: a ```cpp block is not closed")
  endif()
  string(SUBSTRING "${_text}" 0 ${_end} _block)
  math(EXPR _count "${_count} + 1")
  file(WRITE "${_blocks}/block_${_count}.cpp" "${_block}\n")
  string(SUBSTRING "${_text}" ${_end} -1 _text)
endwhile()
if(_count EQUAL 0)
  message(FATAL_ERROR "README.md has no ```cpp block")
endif()

set(_prefix "${WORK_DIR}/prefix")
set(_build "${WORK_DIR}/build")

# A cross build: configured with the same toolchain, run through the
# emulator with the prefix's bin/ and the compiler's runtime DLLs on wine's
# search path (as in the install-consumer test).
set(_cross_options "")
set(_emulator "")
set(_suffix "")
if(CROSS)
  string(REPLACE "|" ";" _cross "${CROSS}")
  list(GET _cross 0 _toolchain)
  list(GET _cross 1 _deps)
  list(GET _cross 2 _emulator)
  list(GET _cross 3 _suffix)
  list(GET _cross 4 _runtime_dirs)
  string(REPLACE "," ";" _emulator "${_emulator}")
  string(REPLACE "," ";" _runtime_dirs "${_runtime_dirs}")
  set(_cross_options "-DCMAKE_TOOLCHAIN_FILE=${_toolchain}" "-DZODRAW_WIN64_DEPS=${_deps}")
  set(_path "")
  foreach(_dir IN ITEMS "${_prefix}/bin" ${_runtime_dirs})
    string(REPLACE "/" "\\" _dir "Z:${_dir}")
    list(APPEND _path "${_dir}")
  endforeach()
  set(ENV{WINEPATH} "${_path}")
endif()
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${_prefix}" ${_config_args})
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${_build}" -G "${GENERATOR}"
    "-DCMAKE_PREFIX_PATH=${_prefix}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${CONFIG}"
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" "-DBLOCKS_DIR=${_blocks}"
    ${_cross_options})
run(${CMAKE_COMMAND} --build "${_build}" ${_config_args})

# The project lists what it built; each GoogleTest block must pass.
file(STRINGS "${_build}/tests.txt" _tests)
foreach(_name IN LISTS _tests)
  find_program(_program_${_name} NAMES ${_name}${_suffix} ${_name} PATHS "${_build}" "${_build}/${CONFIG}"
               NO_DEFAULT_PATH)
  if(NOT _program_${_name})
    message(FATAL_ERROR "${_name} was not built")
  endif()
  run(${_emulator} "${_program_${_name}}")
  if(NOT RUN_OUTPUT MATCHES "\\[  PASSED  \\]" OR RUN_OUTPUT MATCHES "FAILED")
    message(FATAL_ERROR "${_name}: ${RUN_OUTPUT}")
  endif()
endforeach()
message(STATUS "${_count} README blocks built")
