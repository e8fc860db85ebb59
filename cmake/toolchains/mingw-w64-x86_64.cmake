# Cross build for 64-bit Windows with Debian's mingw-w64 compilers.
#
# The posix-threads variant is the one with std::thread and std::mutex; the
# win32-threads variant of this GCC has neither.
#
# ZODRAW_WIN64_DEPS names the prefix that scripts/win64-deps.sh fills with
# libxml2, libpng, pixman, cairo and GoogleTest built for this target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_zodraw_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_zodraw_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_zodraw_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_zodraw_mingw}-windres)
set(CMAKE_AR ${_zodraw_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_zodraw_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT ZODRAW_WIN64_DEPS AND DEFINED ENV{ZODRAW_WIN64_DEPS})
  set(ZODRAW_WIN64_DEPS "$ENV{ZODRAW_WIN64_DEPS}")
endif()
# Try-compile projects see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZODRAW_WIN64_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${_zodraw_mingw})
if(ZODRAW_WIN64_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${ZODRAW_WIN64_DEPS}")
  list(PREPEND CMAKE_PREFIX_PATH "${ZODRAW_WIN64_DEPS}")
endif()
# Prefixes named on the command line hold target files too.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only static archives are wanted: the plug-in must not bind to another copy
# of libxml2, libpng or zlib that a host may have loaded. The prefix holds
# nothing else; zlib's directory holds its DLL's import library too.
set(ZLIB_USE_STATIC_LIBS ON)

# pkg-config looks only at the target's .pc files, and gives static flags.
if(ZODRAW_WIN64_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} "${ZODRAW_WIN64_DEPS}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

# Test programs, test discovery and the tools run under wine, each build tree
# with its own wine prefix (scripts/wine-run.sh).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  get_filename_component(_zodraw_scripts "${CMAKE_CURRENT_LIST_DIR}/../../scripts" ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${_zodraw_scripts}/wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix")
endif()
