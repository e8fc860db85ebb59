cmake_minimum_required(VERSION 3.16)
# Run by CTest: makes the release archive with CPack, unpacks it into a
# clean folder, checks that it holds what a download needs, then builds the
# install consumer (tests/install_consumer) against the unpacked folder and
# runs its programs and the archive's zodraw. In a cross build the programs
# run under wine, and every DLL that the archive's programs and DLLs import
# must be in the archive or be Windows' own.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ConsumerRun.cmake)

unset(ENV{LD_LIBRARY_PATH})
file(REMOVE_RECURSE "${WORK_DIR}")
set(_packages "${WORK_DIR}/packages")
set(_unpacked "${WORK_DIR}/unpacked")
set(_build "${WORK_DIR}/build")
file(MAKE_DIRECTORY "${_unpacked}")

set(_config_args "")
if(CONFIG)
  set(_config_args -C "${CONFIG}")
endif()
run("${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -B "${_packages}" ${_config_args})
file(GLOB _archives "${_packages}/ZoDrawStream-${VERSION}-*.zip" "${_packages}/ZoDrawStream-${VERSION}-*.tar.gz")
list(LENGTH _archives _count)
if(NOT _count EQUAL 1)
  message(FATAL_ERROR "expected one archive in ${_packages}, found: ${_archives}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${_archives}" WORKING_DIRECTORY "${_unpacked}"
                RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${_archives}")
endif()
file(GLOB _top LIST_DIRECTORIES true "${_unpacked}/*")
list(LENGTH _top _count)
if(NOT _count EQUAL 1 OR NOT IS_DIRECTORY "${_top}")
  message(FATAL_ERROR "the archive does not hold one folder: ${_top}")
endif()
set(_prefix "${_top}")

# What a download needs, beside what the consumers below use.
set(_expected
  include/ZoDrawStream/drawable/ZoGiXmlDrawStream.h include/ZoDrawStream/writer/ZoDrawDocument.h
  include/ZoDrawStream/testkit/recording_host.h include/ZoDrawStream/vocabulary/ZoDrawVocabulary.h
  include/ZoDrawStream/inspect/ZoDrawKit.h include/ZoDrawStream/inspect/ZoDrawKitPlain.h
  lib/cmake/ZoDrawStream/ZoDrawStreamConfig.cmake lib/pkgconfig/ZoDrawStream.pc
  share/ZoDrawStream/zodraw.rng
  share/doc/ZoDrawStream/licenses/libxml2.txt share/doc/ZoDrawStream/licenses/libpng.txt
  share/doc/ZoDrawStream/licenses/zlib.txt)
# TOOL: the build has zodraw (its manual, and cairo's and pixman's notices).
# ABI msvc, the MSVC-ABI archive: the DLLs with their MSVC-style import
# libraries and libc++'s notice, and zodraw.exe, which it always carries.
set(_tool "${TOOL}")
if(ABI STREQUAL "msvc" AND NOT _tool)
  message(FATAL_ERROR "the MSVC-ABI build has no zodraw.exe: its archive must carry it")
endif()
if(_tool)
  list(APPEND _expected share/doc/ZoDrawStream/zodraw.txt
       share/doc/ZoDrawStream/licenses/pixman.txt share/doc/ZoDrawStream/licenses/cairo.txt)
endif()
if(ABI STREQUAL "msvc")
  list(APPEND _expected bin/ZoDrawStream.dll bin/zohost.dll bin/zokit.dll lib/ZoDrawStream.lib lib/zohost.lib
       lib/zokit.lib share/doc/ZoDrawStream/licenses/libc++.txt)
  list(APPEND _expected bin/zodraw.exe)
elseif(CROSS)
  list(APPEND _expected bin/ZoDrawStream.dll bin/zohost.dll bin/zokit.dll bin/zodraw.exe lib/ZoDrawStream.dll.a
       lib/zokit.dll.a share/doc/ZoDrawStream/licenses/mingw-w64.txt share/doc/ZoDrawStream/licenses/gcc-runtime.txt)
else()
  list(APPEND _expected lib/libZoDrawStream.so lib/libzokit.so bin/zodraw)
endif()
foreach(_file IN LISTS _expected)
  if(NOT EXISTS "${_prefix}/${_file}")
    message(FATAL_ERROR "the archive lacks ${_file}")
  endif()
endforeach()
if(_tool)
  file(READ "${_prefix}/share/doc/ZoDrawStream/zodraw.txt" _manual)
  # Neither terminal escapes nor backspace overstrikes.
  string(ASCII 27 _escape)
  string(ASCII 8 _backspace)
  string(FIND "${_manual}" "${_escape}" _escape_at)
  string(FIND "${_manual}" "${_backspace}" _backspace_at)
  if(NOT _manual MATCHES "SYNOPSIS" OR NOT _escape_at EQUAL -1 OR NOT _backspace_at EQUAL -1)
    message(FATAL_ERROR "zodraw.txt is not the manual page as plain text")
  endif()
endif()

if(CROSS)
  # Windows finds a program's DLLs beside it; the rest must be its own.
  set(_system kernel32.dll msvcrt.dll user32.dll advapi32.dll gdi32.dll msimg32.dll ws2_32.dll bcrypt.dll
              ntdll.dll ole32.dll shell32.dll)
  if(ABI STREQUAL "msvc")
    # The universal C runtime and the compiler support, which every
    # Windows 10 and later has; not the older msvcrt.dll.
    list(REMOVE_ITEM _system msvcrt.dll)
    list(APPEND _system ucrtbase.dll vcruntime140.dll vcruntime140_1.dll)
  endif()
  file(GLOB _binaries "${_prefix}/bin/*.exe" "${_prefix}/bin/*.dll")
  foreach(_binary IN LISTS _binaries)
    run("${OBJDUMP}" -p "${_binary}")
    string(REGEX MATCHALL "DLL Name: [^\n]+" _entries "${RUN_OUTPUT}")
    foreach(_entry IN LISTS _entries)
      string(REGEX REPLACE "^DLL Name: *" "" _dll "${_entry}")
      string(STRIP "${_dll}" _dll)
      string(TOLOWER "${_dll}" _lower)
      if(NOT _lower IN_LIST _system AND NOT _lower MATCHES "^api-ms-win-" AND NOT EXISTS "${_prefix}/bin/${_dll}")
        message(FATAL_ERROR "${_binary} imports ${_dll}, which the archive lacks")
      endif()
    endforeach()
  endforeach()
endif()

# The consumers, built against the unpacked folder as a user would.
consumer_cross_settings("${_prefix}")
build_consumer("${_prefix}" "${_build}" "-DEXPECTED_VERSION=${VERSION}")

foreach(_name consumer writer_consumer recording_test)
  find_consumer_program(${_name} "${_build}")
  run(${CONSUMER_EMULATOR} "${BUILT}")
  if(NOT RUN_OUTPUT MATCHES "(: ok|\\[  PASSED  \\])")
    message(FATAL_ERROR "unexpected ${_name} output: ${RUN_OUTPUT}")
  endif()
endforeach()

# The pkg-config modules of the unpacked folder, with none of the build
# machine's modules in sight (no libxml-2.0, libpng or zlib): the test kit's
# module alone gives a working link line.
find_program(_pkg_config pkg-config)
if(_pkg_config AND NOT CROSS AND CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
  unset(ENV{PKG_CONFIG_PATH})
  set(ENV{PKG_CONFIG_LIBDIR} "${_prefix}/lib/pkgconfig")
  run("${_pkg_config}" --cflags --libs ZoDrawStreamRecording)
  string(STRIP "${RUN_OUTPUT}" _pc_flags)
  separate_arguments(_pc_flags UNIX_COMMAND "${_pc_flags}")
  separate_arguments(_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
  set(_pc_consumer "${WORK_DIR}/pc_recording")
  run("${CXX}" ${_flags} -std=c++17 "${SOURCE_DIR}/pc_recording.cpp" -o "${_pc_consumer}" ${_pc_flags}
      "-Wl,-rpath,${_prefix}/lib")
  run("${_pc_consumer}")
  if(NOT RUN_OUTPUT STREQUAL "pc_recording: ok\n")
    message(FATAL_ERROR "unexpected pkg-config test kit consumer output: ${RUN_OUTPUT}")
  endif()
endif()

if(ABI STREQUAL "msvc")
  # A host built apart against the unpacked folder loads the archive's DLL.
  set(SOURCE_DIR "${HOST_SOURCE_DIR}")
  build_consumer("${_prefix}" "${WORK_DIR}/host-build")
  find_consumer_program(host "${WORK_DIR}/host-build")
  run(${CONSUMER_EMULATOR} "${BUILT}")
  if(NOT RUN_OUTPUT STREQUAL "host: ok\n")
    message(FATAL_ERROR "unexpected host output: ${RUN_OUTPUT}")
  endif()
endif()
if(NOT _tool)
  message(STATUS "${_archives} unpacks and builds")
  return()
endif()

# The archive's own zodraw, with nothing on its search path but its folder.
set(ENV{WINEPATH} "")
run(${CONSUMER_EMULATOR} "${_prefix}/bin/zodraw${CONSUMER_SUFFIX}" --version)
if(NOT RUN_OUTPUT STREQUAL "zodraw ${VERSION}\n")
  message(FATAL_ERROR "unexpected zodraw --version: ${RUN_OUTPUT}")
endif()
file(WRITE "${WORK_DIR}/doc.xml" "<drawable><graphics><line start='0,0,0' end='1,0,0'/></graphics></drawable>\n")
run(${CONSUMER_EMULATOR} "${_prefix}/bin/zodraw${CONSUMER_SUFFIX}" check "${WORK_DIR}/doc.xml")
message(STATUS "${_archives} unpacks and builds")
