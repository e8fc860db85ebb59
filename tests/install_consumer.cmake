# Installs the build into a scratch prefix, then builds and runs a small
# project that finds it with find_package(ZoDrawStream).
#
# A cross build hands on its toolchain file, dependency prefix, emulator,
# program suffix and the directories of the compiler's runtime DLLs (the
# consumer, unlike the plug-in, links them as DLLs), joined by "|" (a ";"
# would split the argument).
set(_zodraw_consumer_cross "")
if(CMAKE_CROSSCOMPILING)
  string(REPLACE ";" "," _zodraw_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  set(_zodraw_runtime_dirs "")
  if(MINGW)
    foreach(_dll libstdc++-6.dll libwinpthread-1.dll)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
                      OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
      get_filename_component(_dir "${_path}" DIRECTORY)
      get_filename_component(_dir "${_dir}" ABSOLUTE)
      list(APPEND _zodraw_runtime_dirs "${_dir}")
    endforeach()
  endif()
  string(REPLACE ";" "," _zodraw_runtime_dirs "${_zodraw_runtime_dirs}")
  set(_zodraw_consumer_cross
      "${CMAKE_TOOLCHAIN_FILE}|${ZODRAW_WIN64_DEPS}|${_zodraw_emulator}|${CMAKE_EXECUTABLE_SUFFIX}|${_zodraw_runtime_dirs}")
endif()
add_test(NAME install_consumer
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DCONFIG=$<CONFIG>
    -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/install_consumer
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install_consumer
    -DGENERATOR=${CMAKE_GENERATOR}
    -DCXX=${CMAKE_CXX_COMPILER}
    -DCXX_FLAGS=${CMAKE_CXX_FLAGS}
    -DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
    -DVERSION=${PROJECT_VERSION}
    "-DCROSS=${_zodraw_consumer_cross}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/install_consumer/run.cmake)
set_tests_properties(install_consumer PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
