# Windows builds: the plug-in is one self-contained DLL.
#
# Programs and DLLs share bin/: Windows finds a program's DLLs beside it and
# has no rpath. DLLs carry no "lib" prefix, as Windows DLLs are named.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")

if(MINGW)
  # libstdc++, libgcc and winpthread linked in: a host process must not need
  # this toolchain's runtime DLLs, nor bind ours to copies it loaded itself.
  # libxml2, libpng and zlib are found as static archives (the toolchain
  # file), so nothing but Windows' own DLLs and zohost.dll is imported.
  add_link_options(-static)
endif()

# Keep windows.h from defining min and max, which clash with std::min/max.
add_compile_definitions(NOMINMAX)

# Under wine (scripts/wine-run.sh as the emulator), the build also creates
# the wine prefix, once: ctest's test discovery and test programs started in
# parallel then find it ready.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 _zodraw_emulator)
  if(_zodraw_emulator MATCHES "wine-run\\.sh$")
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 1 _zodraw_wineprefix)
    add_custom_command(OUTPUT "${_zodraw_wineprefix}/.ready"
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --init
      COMMENT "Creating the wine prefix"
      VERBATIM)
    add_custom_target(zodraw_wineprefix ALL DEPENDS "${_zodraw_wineprefix}/.ready")
    # ctest boots the wine session before its first test, so that no test
    # waits on the boot (scripts/wine-run.sh says why that matters).
    file(WRITE "${PROJECT_BINARY_DIR}/CTestCustom.cmake"
      "set(CTEST_CUSTOM_PRE_TEST \"${_zodraw_emulator} ${_zodraw_wineprefix} --start\")\n")
  endif()
endif()
