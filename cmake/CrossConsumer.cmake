# For the tests that build a project of their own against an installed tree
# (install_consumer, readme_examples): ZODRAW_CONSUMER_CROSS is empty in a
# native build.
# A cross build hands on its toolchain file, dependency prefix, emulator,
# program suffix and the directories of the compiler's runtime DLLs (the
# consumer, unlike the plug-in, links them as DLLs), joined by "|" (a ";"
# would split the argument).
set(ZODRAW_CONSUMER_CROSS "")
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
  set(ZODRAW_CONSUMER_CROSS
      "${CMAKE_TOOLCHAIN_FILE}|${ZODRAW_WIN64_DEPS}|${_zodraw_emulator}|${CMAKE_EXECUTABLE_SUFFIX}|${_zodraw_runtime_dirs}")
endif()
