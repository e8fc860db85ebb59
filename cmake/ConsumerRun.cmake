# Shared by the scripts that build a project of their own against an
# installed tree (tests/install_consumer/run.cmake,
# tests/readme_examples/run.cmake, tests/package_consumer/run.cmake), run
# with cmake -P.

# Runs a command; fails the test with its output when it fails. Its standard
# output is left in RUN_OUTPUT.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _result EQUAL 0)
    string(REPLACE ";" " " _command "${ARGN}")
    message(FATAL_ERROR "failed (${_result}): ${_command}\n${_out}\n${_err}")
  endif()
  set(RUN_OUTPUT "${_out}" PARENT_SCOPE)
endfunction()

# For a cross build (CROSS, as cmake/CrossConsumer.cmake writes it): the
# consumer is configured with the same toolchain (CONSUMER_CROSS_OPTIONS) and
# its programs (suffix CONSUMER_SUFFIX) run through the emulator
# (CONSUMER_EMULATOR), with the prefix's bin/ and the compiler's runtime DLLs
# on wine's search path: Windows finds DLLs beside a program or on the path,
# not through a run path. All three are empty in a native build.
function(consumer_cross_settings prefix)
  set(_options "")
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
    set(_options "-DCMAKE_TOOLCHAIN_FILE=${_toolchain}" "-DZODRAW_WIN64_DEPS=${_deps}")
    # wine's Z: drive is the Unix root.
    set(_path "")
    foreach(_dir IN ITEMS "${prefix}/bin" ${_runtime_dirs})
      string(REPLACE "/" "\\" _dir "Z:${_dir}")
      list(APPEND _path "${_dir}")
    endforeach()
    set(ENV{WINEPATH} "${_path}")
  endif()
  set(CONSUMER_CROSS_OPTIONS "${_options}" PARENT_SCOPE)
  set(CONSUMER_EMULATOR "${_emulator}" PARENT_SCOPE)
  set(CONSUMER_SUFFIX "${_suffix}" PARENT_SCOPE)
endfunction()

# Installs the build tree (BUILD_DIR) into prefix, then configures and builds
# the consumer project at SOURCE_DIR in build with the build's generator,
# compiler and flags, and in a cross build its toolchain (call
# consumer_cross_settings first); ARGN are further -D settings.
function(install_and_build_consumer prefix build)
  # A single-configuration build without a build type installs its files
  # for the empty configuration only, so --config is passed only when there
  # is one.
  set(_config_args "")
  if(CONFIG)
    set(_config_args --config "${CONFIG}")
  endif()
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" ${_config_args})
  build_consumer("${prefix}" "${build}" ${ARGN})
endfunction()

# The same for a tree already installed at prefix (an unpacked archive). The
# consumer cannot find libxml2, libpng or zlib, as on a machine without their
# development packages (or a Windows machine, which has none of them): a
# package that asked for one of them would fail to configure.
set(CONSUMER_HIDDEN_PACKAGES
  -DCMAKE_DISABLE_FIND_PACKAGE_LibXml2=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON)
function(build_consumer prefix build)
  set(_config_args "")
  if(CONFIG)
    set(_config_args --config "${CONFIG}")
  endif()
  run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}"
      "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${CONFIG}"
      "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" ${ARGN}
      ${CONSUMER_HIDDEN_PACKAGES} ${CONSUMER_CROSS_OPTIONS})
  run(${CMAKE_COMMAND} --build "${build}" ${_config_args})
endfunction()

# Sets BUILT to the program `name` the consumer built in build (in its
# configuration's folder, where a generator makes one), or fails the test.
function(find_consumer_program name build)
  find_program(_program_${name} NAMES ${name}${CONSUMER_SUFFIX} ${name} PATHS "${build}" "${build}/${CONFIG}"
               NO_DEFAULT_PATH)
  if(NOT _program_${name})
    message(FATAL_ERROR "${name} was not built")
  endif()
  set(BUILT "${_program_${name}}" PARENT_SCOPE)
endfunction()
