# For the tests that build a project of their own against an installed tree
# (install_consumer, readme_examples): ZODRAW_CONSUMER_CROSS is empty in a
# native build.
# A cross build hands on its toolchain file, dependency prefix, emulator,
# program suffix and the directories of the compiler's runtime DLLs (the
# consumer, unlike the plug-in, links them as DLLs), joined by "|" (a ";"
# would split the argument).
set(ZODRAW_CONSUMER_CROSS "")
if(CMAKE_CROSSCOMPILING)
  # A toolchain file given by a relative path is found from the build tree,
  # else from the source tree; the consumer's own build tree is elsewhere.
  set(_zodraw_toolchain "${CMAKE_TOOLCHAIN_FILE}")
  if(NOT IS_ABSOLUTE "${_zodraw_toolchain}")
    if(EXISTS "${CMAKE_BINARY_DIR}/${_zodraw_toolchain}")
      set(_zodraw_toolchain "${CMAKE_BINARY_DIR}/${_zodraw_toolchain}")
    else()
      set(_zodraw_toolchain "${CMAKE_SOURCE_DIR}/${_zodraw_toolchain}")
    endif()
  endif()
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
  set(ZODRAW_CONSUMER_CROSS
      "${_zodraw_toolchain}|${ZODRAW_WIN64_DEPS}|${_zodraw_emulator}|${CMAKE_EXECUTABLE_SUFFIX}|${_zodraw_runtime_dirs}")
endif()
