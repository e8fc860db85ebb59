cmake_minimum_required(VERSION 3.16)
# Run by CTest: install, configure and build the consumers, run them, run
# the installed zodraw, and build and run a pkg-config consumer. Nothing here
# may find the installed libraries through LD_LIBRARY_PATH: the programs'
# and the libraries' run paths must do.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ConsumerRun.cmake)

unset(ENV{LD_LIBRARY_PATH})

set(_prefix "${WORK_DIR}/prefix")
set(_build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")
consumer_cross_settings("${_prefix}")

install_and_build_consumer("${_prefix}" "${_build}" "-DEXPECTED_VERSION=${VERSION}")

find_consumer_program(consumer "${_build}")
run(${CONSUMER_EMULATOR} "${BUILT}")
if(NOT RUN_OUTPUT STREQUAL "consumer: ok ${VERSION}\n")
  message(FATAL_ERROR "unexpected consumer output: ${RUN_OUTPUT}")
endif()

find_consumer_program(writer_consumer "${_build}")
run(${CONSUMER_EMULATOR} "${BUILT}")
if(NOT RUN_OUTPUT STREQUAL "writer_consumer: ok ${VERSION}\n")
  message(FATAL_ERROR "unexpected writer_consumer output: ${RUN_OUTPUT}")
endif()

# These two use no host symbol, so they do not load libzohost themselves;
# the library's own run path must find it.
if(NOT CROSS)
  find_program(_readelf readelf)
endif()
foreach(_name encoders_only store_only)
  find_consumer_program(${_name} "${_build}")
  if(_readelf)
    run("${_readelf}" -d "${BUILT}")
    if(RUN_OUTPUT MATCHES "libzohost")
      message(FATAL_ERROR "${_name} itself needs libzohost, so it cannot show whether the library finds it:\n${RUN_OUTPUT}")
    endif()
  endif()
  run(${CONSUMER_EMULATOR} "${BUILT}")
  if(NOT RUN_OUTPUT STREQUAL "${_name}: ok\n")
    message(FATAL_ERROR "unexpected ${_name} output: ${RUN_OUTPUT}")
  endif()
endforeach()

# The consumer's own GoogleTest on the installed recording kit.
find_consumer_program(recording_test "${_build}")
run(${CONSUMER_EMULATOR} "${BUILT}")
# (pick and ids are skipped by a kit built without them)
if(NOT RUN_OUTPUT MATCHES "\\[==========\\] 4 tests from [^\n]* ran" OR RUN_OUTPUT MATCHES "FAILED")
  message(FATAL_ERROR "unexpected recording_test output: ${RUN_OUTPUT}")
endif()

# The installed tool finds the installed library and its compiled-in schema.
set(_zodraw "${_prefix}/bin/zodraw${CONSUMER_SUFFIX}")
if(EXISTS "${_zodraw}")
  run(${CONSUMER_EMULATOR} "${_zodraw}" --version)
  if(NOT RUN_OUTPUT STREQUAL "zodraw ${VERSION}\n")
    message(FATAL_ERROR "unexpected zodraw --version: ${RUN_OUTPUT}")
  endif()
  file(WRITE "${WORK_DIR}/doc.xml" "<drawable><graphics><line start='0,0,0' end='1,0,0'/></graphics></drawable>\n")
  run(${CONSUMER_EMULATOR} "${_zodraw}" check "${WORK_DIR}/doc.xml")
endif()

find_program(_pkg_config pkg-config)
if(_pkg_config)
  # Only the prefix's modules: pkg-config sees none of the build machine's
  # (libxml-2.0, libpng, zlib), as on a machine without their development
  # packages, so a module that required one would fail here.
  file(GLOB _pc_dirs "${_prefix}/lib*/pkgconfig" "${_prefix}/lib/*/pkgconfig")
  string(REPLACE ";" ":" _pc_path "${_pc_dirs}")
  unset(ENV{PKG_CONFIG_PATH})
  set(ENV{PKG_CONFIG_LIBDIR} "${_pc_path}")
  run("${_pkg_config}" --modversion ZoDrawStream)
  if(NOT RUN_OUTPUT STREQUAL "${VERSION}\n")
    message(FATAL_ERROR "unexpected pkg-config version: ${RUN_OUTPUT}")
  endif()
  foreach(_module ZoDrawStream ZoDrawStreamRecording)
    run("${_pkg_config}" --cflags --libs --static ${_module})
    if(RUN_OUTPUT MATCHES "xml|png|-lz( |$)|cairo")
      message(FATAL_ERROR "${_module}'s flags name a library it keeps inside: ${RUN_OUTPUT}")
    endif()
  endforeach()

  # A pkg-config consumer under this prefix: the flags from pkg-config, and
  # a run path to the library's directory, which finds libzohost beside it.
  if(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux" AND NOT CROSS)
    run("${_pkg_config}" --cflags --libs ZoDrawStream)
    string(STRIP "${RUN_OUTPUT}" _pc_flags)
    separate_arguments(_pc_flags UNIX_COMMAND "${_pc_flags}")
    run("${_pkg_config}" --variable=libdir ZoDrawStream)
    string(STRIP "${RUN_OUTPUT}" _pc_libdir)
    separate_arguments(_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
    set(_pc_consumer "${WORK_DIR}/pc_encoders_only")
    run("${CXX}" ${_flags} -std=c++17 "${SOURCE_DIR}/encoders_only.cpp" -o "${_pc_consumer}"
        -Wl,--as-needed ${_pc_flags} "-Wl,-rpath,${_pc_libdir}")
    run("${_pc_consumer}")
    if(NOT RUN_OUTPUT STREQUAL "encoders_only: ok\n")
      message(FATAL_ERROR "unexpected pkg-config consumer output: ${RUN_OUTPUT}")
    endif()

    # The test kit's module alone gives a working link line: the kit's
    # library and the drawable's.
    run("${_pkg_config}" --cflags --libs ZoDrawStreamRecording)
    string(STRIP "${RUN_OUTPUT}" _pc_flags)
    separate_arguments(_pc_flags UNIX_COMMAND "${_pc_flags}")
    set(_pc_consumer "${WORK_DIR}/pc_recording")
    run("${CXX}" ${_flags} -std=c++17 "${SOURCE_DIR}/pc_recording.cpp" -o "${_pc_consumer}"
        ${_pc_flags} "-Wl,-rpath,${_pc_libdir}")
    run("${_pc_consumer}")
    if(NOT RUN_OUTPUT STREQUAL "pc_recording: ok\n")
      message(FATAL_ERROR "unexpected pkg-config test kit consumer output: ${RUN_OUTPUT}")
    endif()
  endif()
endif()
