cmake_minimum_required(VERSION 3.16)
# Run by CTest: install, configure and build the consumer, run it, and run
# the installed zodraw.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _result EQUAL 0)
    string(REPLACE ";" " " _command "${ARGN}")
    message(FATAL_ERROR "failed (${_result}): ${_command}\n${_out}\n${_err}")
  endif()
  set(RUN_OUTPUT "${_out}" PARENT_SCOPE)
endfunction()

set(_prefix "${WORK_DIR}/prefix")
set(_build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT CONFIG)
  set(CONFIG Debug)
endif()

# A cross build: the consumer is configured with the same toolchain and run,
# like zodraw, through the emulator, with the prefix's bin/ and the
# compiler's runtime DLLs on wine's search path (Windows finds DLLs beside a
# program or on the path).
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
  # wine's Z: drive is the Unix root.
  set(_path "")
  foreach(_dir IN ITEMS "${_prefix}/bin" ${_runtime_dirs})
    string(REPLACE "/" "\\" _dir "Z:${_dir}")
    list(APPEND _path "${_dir}")
  endforeach()
  set(ENV{WINEPATH} "${_path}")
endif()

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${_prefix}" --config "${CONFIG}")
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${_build}" -G "${GENERATOR}"
    "-DCMAKE_PREFIX_PATH=${_prefix}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${CONFIG}"
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" "-DEXPECTED_VERSION=${VERSION}"
    ${_cross_options})
run(${CMAKE_COMMAND} --build "${_build}" --config "${CONFIG}")

find_program(_consumer NAMES consumer${_suffix} consumer PATHS "${_build}" "${_build}/${CONFIG}" NO_DEFAULT_PATH)
if(NOT _consumer)
  message(FATAL_ERROR "the consumer was not built")
endif()
run(${_emulator} "${_consumer}")
if(NOT RUN_OUTPUT STREQUAL "consumer: ok ${VERSION}\n")
  message(FATAL_ERROR "unexpected consumer output: ${RUN_OUTPUT}")
endif()

# The installed tool finds the installed library and its compiled-in schema.
set(_zodraw "${_prefix}/bin/zodraw${_suffix}")
if(EXISTS "${_zodraw}")
  run(${_emulator} "${_zodraw}" --version)
  if(NOT RUN_OUTPUT STREQUAL "zodraw ${VERSION}\n")
    message(FATAL_ERROR "unexpected zodraw --version: ${RUN_OUTPUT}")
  endif()
  file(WRITE "${WORK_DIR}/doc.xml" "<drawable><graphics><line start='0,0,0' end='1,0,0'/></graphics></drawable>\n")
  run(${_emulator} "${_zodraw}" check "${WORK_DIR}/doc.xml")
endif()

find_program(_pkg_config pkg-config)
if(_pkg_config)
  set(ENV{PKG_CONFIG_PATH} "${_prefix}/lib/pkgconfig")
  file(GLOB _pc_dirs "${_prefix}/lib*/pkgconfig" "${_prefix}/lib/*/pkgconfig")
  string(REPLACE ";" ":" _pc_path "${_pc_dirs}")
  set(ENV{PKG_CONFIG_PATH} "${_pc_path}")
  run("${_pkg_config}" --modversion ZoDrawStream)
  if(NOT RUN_OUTPUT STREQUAL "${VERSION}\n")
    message(FATAL_ERROR "unexpected pkg-config version: ${RUN_OUTPUT}")
  endif()
  run("${_pkg_config}" --print-requires-private ZoDrawStream)
  if(NOT RUN_OUTPUT MATCHES "libxml-2.0" OR NOT RUN_OUTPUT MATCHES "libpng")
    message(FATAL_ERROR "pkg-config file lacks Requires.private: ${RUN_OUTPUT}")
  endif()
endif()
