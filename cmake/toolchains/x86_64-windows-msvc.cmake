# Cross build for 64-bit Windows with the MSVC C++ ABI: Microsoft's name
# mangling, virtual table layout, exception handling and RTTI, which a host
# built with Microsoft's compiler expects of a plug-in.
#
# clang and lld-link 16 targeting x86_64-pc-windows-msvc; the C runtime is
# wine's universal C runtime (its headers, and import libraries generated
# from its ucrtbase.dll, vcruntime140.dll and msvcp140.dll); the C++
# standard library is libc++, linked statically; msvcrt_start/ is the
# start-up code Microsoft's static runtime would otherwise add to every
# module.
#
# ZODRAW_WIN64_DEPS names the prefix that scripts/win64-msvc-deps.sh fills
# with those import libraries, the start-up library, libc++ and libxml2,
# libpng, zlib, pixman, cairo and GoogleTest built with this file (the mingw-w64 build's
# prefix is another, under the same variable of its own toolchain file).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_zodraw_llvm /usr/lib/llvm-16/bin)
set(_zodraw_target x86_64-pc-windows-msvc)
set(CMAKE_C_COMPILER ${_zodraw_llvm}/clang)
set(CMAKE_CXX_COMPILER ${_zodraw_llvm}/clang++)
set(CMAKE_C_COMPILER_TARGET ${_zodraw_target})
set(CMAKE_CXX_COMPILER_TARGET ${_zodraw_target})
set(CMAKE_RC_COMPILER ${_zodraw_llvm}/llvm-rc)
set(CMAKE_AR ${_zodraw_llvm}/llvm-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_zodraw_llvm}/llvm-ranlib CACHE FILEPATH "")
set(CMAKE_LINKER ${_zodraw_llvm}/lld-link CACHE FILEPATH "")
set(CMAKE_MT ${_zodraw_llvm}/llvm-mt CACHE FILEPATH "")
# The export and import tests read the DLL's tables with this objdump.
set(CMAKE_OBJDUMP ${_zodraw_llvm}/llvm-objdump CACHE FILEPATH "")
set(CMAKE_NM ${_zodraw_llvm}/llvm-nm CACHE FILEPATH "")

if(NOT ZODRAW_WIN64_DEPS AND DEFINED ENV{ZODRAW_WIN64_DEPS})
  set(ZODRAW_WIN64_DEPS "$ENV{ZODRAW_WIN64_DEPS}")
endif()
if(NOT ZODRAW_WIN64_DEPS)
  message(FATAL_ERROR "ZODRAW_WIN64_DEPS must name the prefix of scripts/win64-msvc-deps.sh")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZODRAW_WIN64_DEPS ZODRAW_MSVC_NO_LIBCXX)

get_filename_component(_zodraw_source "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(_zodraw_wine_include /usr/include/wine/wine)
set(_zodraw_deps "${ZODRAW_WIN64_DEPS}")

# Headers: libc++ first (its C headers wrap the C runtime's), then what
# msvcrt_start/include adds where wine's headers fall short, then the
# compiler's own headers (stddef.h, intrin.h and the like, before wine's
# copies of them), then wine's C runtime and Windows headers. wine's
# headers want to be told that the universal C runtime is meant, that
# wchar_t is Windows' 16-bit character, and that the compiler's own
# exceptions are used; winnt.h defines _InterlockedCompareExchange128,
# which is a builtin of clang's, so its definition is renamed out of the way.
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-resource-dir
  OUTPUT_VARIABLE _zodraw_resource_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
set(_zodraw_c_flags
  "-nostdlibinc -isystem ${_zodraw_source}/msvcrt_start/include -isystem ${_zodraw_resource_dir}/include"
  "-isystem ${_zodraw_wine_include}/msvcrt -isystem ${_zodraw_wine_include}/windows"
  "-D_UCRT -DWINE_UNICODE_NATIVE -DUSE_COMPILER_EXCEPTIONS"
  "-D_InterlockedCompareExchange128=zodraw_wine_InterlockedCompareExchange128")
list(JOIN _zodraw_c_flags " " _zodraw_c_flags)
set(CMAKE_C_FLAGS_INIT "${_zodraw_c_flags}")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${_zodraw_deps}/include/c++/v1 ${_zodraw_c_flags}")
# Resource scripts (libxml2's version resource) include winver.h.
set(CMAKE_RC_FLAGS_INIT "-I${_zodraw_wine_include}/windows -I${_zodraw_wine_include}/msvcrt")

# Linking: CMake links through the clang driver with lld-link. Default
# libraries that objects ask for (Microsoft's msvcrt.lib, say) do not exist
# here and are ignored; every module links the libraries named here instead,
# found in the prefix's lib/, where the deps script puts wine's import
# libraries of the system DLLs under their Windows names.
#
# Unreferenced code is dropped (/opt:ref) in every configuration, and with it
# imports nothing uses: libc++'s exception_ptr would otherwise bring in
# msvcp140.dll, whose functions it calls. The compile flags, which CMake
# hands the driver when it links too, are no warning's matter there.
set(_zodraw_link_flags "-L${_zodraw_deps}/lib -Xlinker /nodefaultlib -Xlinker /opt:ref -Wno-unused-command-line-argument")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_zodraw_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_zodraw_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_zodraw_link_flags}")
set(_zodraw_libraries "${_zodraw_deps}/lib/zodraw_crt_start.lib")
# libc++ is built before it exists (ZODRAW_MSVC_NO_LIBCXX).
if(NOT (ZODRAW_MSVC_NO_LIBCXX OR "$ENV{ZODRAW_MSVC_NO_LIBCXX}"))
  list(APPEND _zodraw_libraries "${_zodraw_deps}/lib/c++.lib")
endif()
# vcruntime140 before ucrtbase, whose copies of the compiler support wine
# exports too: a module built by Microsoft's tools takes it from vcruntime140.
foreach(_library zodraw_builtins vcruntime140 ucrtbase msvcp140 oldnames kernel32 ntdll user32 advapi32
                 gdi32 shell32 ole32 oleaut32 uuid)
  list(APPEND _zodraw_libraries "${_zodraw_deps}/lib/${_library}.lib")
endforeach()
list(JOIN _zodraw_libraries " " _zodraw_libraries)
# In the cache, before the platform's defaults would be put there.
set(CMAKE_C_STANDARD_LIBRARIES "${_zodraw_libraries}" CACHE STRING "Libraries every C module links" FORCE)
set(CMAKE_CXX_STANDARD_LIBRARIES "${_zodraw_libraries}" CACHE STRING "Libraries every C++ module links" FORCE)

set(CMAKE_FIND_ROOT_PATH "${_zodraw_deps}")
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
list(PREPEND CMAKE_PREFIX_PATH "${_zodraw_deps}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ZLIB_USE_STATIC_LIBS ON)
set(ENV{PKG_CONFIG_LIBDIR} "${_zodraw_deps}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_PATH} "")
# The libraries are static: pkg-config gives what they need themselves too.
set(PKG_CONFIG_ARGN --static)

# Programs run under wine, each build tree with its own prefix.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${_zodraw_source}/scripts/wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix")
endif()
