# Release archives (`make package`, or the `package` target): what
# `cmake --install` puts in a prefix, plus what a download needs beside it:
# the manual page as text, the licence notices of the libraries linked in,
# and on Windows the DLLs that zodraw.exe loads beyond Windows' own. CPack
# writes a ZIP file for Windows and a .tar.gz elsewhere, each holding one
# folder, ZoDrawStream-VERSION-SYSTEM, that works from wherever it is
# unpacked (the CMake package, the pkg-config file and the run paths are
# relative). Windows has two: SYSTEM win64 (mingw-w64, the Itanium C++ ABI)
# and win64-msvc (the MSVC C++ ABI, for hosts built with Microsoft's
# compiler: the DLLs, their import libraries (ZoDrawStream.lib), the
# headers, the CMake package and zodraw.exe, without its view).

# The manual page as text.
find_program(ZODRAW_GROFF groff)
if(TARGET zodraw AND ZODRAW_GROFF)
  set(_zodraw_man_text "${CMAKE_CURRENT_BINARY_DIR}/zodraw.txt")
  add_custom_command(OUTPUT "${_zodraw_man_text}"
    COMMAND ${CMAKE_COMMAND} -DGROFF=${ZODRAW_GROFF} -DPAGE=${CMAKE_CURRENT_SOURCE_DIR}/tools/zodraw.1
            -DOUTPUT=${_zodraw_man_text} -P ${CMAKE_CURRENT_LIST_DIR}/ManText.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/zodraw.1 ${CMAKE_CURRENT_LIST_DIR}/ManText.cmake
    VERBATIM)
  add_custom_target(zodraw_man_text ALL DEPENDS "${_zodraw_man_text}")
  install(FILES "${_zodraw_man_text}" DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# Licence notices, as Debian ships them with each library (the Windows
# build compiles the same upstream versions from Debian's sources): NAME
# PACKAGE pairs. libxml2, libpng and zlib are in the plug-in; pixman and
# cairo in the test kit's library and zodraw; on Windows the mingw-w64
# runtime and GCC's runtime libraries (libstdc++, libgcc, winpthreads) are
# linked in statically.
set(_zodraw_notices libxml2 libxml2 libpng libpng16-16)
set(_zodraw_msvc_abi FALSE)
if(WIN32 AND (MSVC OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC"))
  set(_zodraw_msvc_abi TRUE)
endif()
if(_zodraw_msvc_abi)
  # zlib compiled from its sources; libc++ and compiler-rt's integer helpers
  # from Debian's llvm-toolchain-16, whose notice llvm-16 ships.
  list(APPEND _zodraw_notices zlib zlib1g libc++ llvm-16)
elseif(MINGW)
  list(APPEND _zodraw_notices zlib libz-mingw-w64 mingw-w64 mingw-w64-common gcc-runtime gcc-mingw-w64-base)
else()
  list(APPEND _zodraw_notices zlib zlib1g)
endif()
if(ZODRAW_KIT_VIEWS OR TARGET zodraw)
  list(APPEND _zodraw_notices pixman libpixman-1-0 cairo libcairo2)
endif()
set(ZODRAW_NOTICE_DIR "/usr/share/doc" CACHE PATH "Where PACKAGE/copyright holds each licence notice")
while(_zodraw_notices)
  list(POP_FRONT _zodraw_notices _name _package)
  set(_notice "${ZODRAW_NOTICE_DIR}/${_package}/copyright")
  if(EXISTS "${_notice}")
    install(FILES "${_notice}" DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses RENAME ${_name}.txt)
  else()
    message(WARNING "no licence notice of ${_name} at ${_notice}: the release archive will lack it")
  endif()
endwhile()

# zodraw.exe links zlib as a DLL (cairo's link line asks for it), which the
# toolchain keeps beside its libraries.
if(MINGW AND TARGET zodraw)
  find_file(ZODRAW_ZLIB_DLL zlib1.dll PATHS ${CMAKE_FIND_ROOT_PATH} PATH_SUFFIXES bin lib
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(ZODRAW_ZLIB_DLL)
    install(FILES "${ZODRAW_ZLIB_DLL}" DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endif()

set(CPACK_PACKAGE_NAME ZoDrawStream)
set(CPACK_PACKAGE_VENDOR ZoDrawStream)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A drawable whose whole appearance is a small XML document")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(_zodraw_msvc_abi)
    set(CPACK_SYSTEM_NAME win64-msvc)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
