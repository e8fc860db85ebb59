# Installation: the plug-in and the stand-in host library, the public header
# with the host and platform headers it includes, the test kit (the
# header-only recording host, and check, pick and ids in the kit's library),
# zodraw, the schema, a CMake package (find_package(ZoDrawStream) gives
# ZoDrawStream::ZoDrawStream and ZoDrawStream::Recording) and pkg-config
# files (ZoDrawStream, ZoDrawStreamRecording). Both libraries are shared and
# keep what they are built with (libxml2, libpng, zlib, cairo) inside: no
# header they install includes one, so no package asks a consumer for them.
include(CMakePackageConfigHelpers)

set(ZODRAW_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/ZoDrawStream"
    CACHE STRING "Where the CMake package files are installed")
set(ZODRAW_INSTALL_SCHEMADIR "${CMAKE_INSTALL_DATADIR}/ZoDrawStream"
    CACHE STRING "Where the RELAX NG schema is installed")
set(_zodraw_header_dir "${CMAKE_INSTALL_INCLUDEDIR}/ZoDrawStream")

# The plug-in needs libzohost, installed beside it: a run path relative to the
# library itself finds it under any prefix, and after the tree is moved,
# whether or not the program that loads the plug-in links libzohost itself.
if(APPLE)
  set_target_properties(ZoDrawStream zohost zokit PROPERTIES INSTALL_RPATH "@loader_path")
elseif(UNIX)
  set_target_properties(ZoDrawStream zohost zokit PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

install(TARGETS ZoDrawStream zohost zorecord zokit
  EXPORT ZoDrawStreamTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${_zodraw_header_dir})

# Includes are written from the root ("drawable/ZoGiXmlDrawStream.h",
# "host/zo_gi.h"), so the headers keep their directories.
install(FILES drawable/ZoGiXmlDrawStream.h DESTINATION ${_zodraw_header_dir}/drawable)
install(FILES writer/ZoDrawDocument.h writer/ZoDrawDocumentCalls.h DESTINATION ${_zodraw_header_dir}/writer)
install(FILES platform/export.h DESTINATION ${_zodraw_header_dir}/platform)
install(FILES vocabulary/ZoDrawVocabulary.h DESTINATION ${_zodraw_header_dir}/vocabulary)
install(FILES host/zo_cm.h host/zo_db.h host/zo_ge.h host/zo_gi.h host/zo_host_api.h host/zo_rx.h host/zo_windows.h
  DESTINATION ${_zodraw_header_dir}/host)
install(FILES testkit/recording_host.h DESTINATION ${_zodraw_header_dir}/testkit)
install(FILES inspect/ZoDrawKit.h inspect/ZoDrawKitPlain.h DESTINATION ${_zodraw_header_dir}/inspect)

install(FILES schema/zodraw.rng DESTINATION ${ZODRAW_INSTALL_SCHEMADIR})

if(TARGET zodraw)
  # The installed tool finds the installed libraries next to it.
  file(RELATIVE_PATH _zodraw_bin_to_lib "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
  if(APPLE)
    set_target_properties(zodraw PROPERTIES INSTALL_RPATH "@loader_path/${_zodraw_bin_to_lib}")
  elseif(UNIX)
    set_target_properties(zodraw PROPERTIES INSTALL_RPATH "$ORIGIN/${_zodraw_bin_to_lib}")
  endif()
  install(TARGETS zodraw RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT ZoDrawStreamTargets
  NAMESPACE ZoDrawStream::
  FILE ZoDrawStreamTargets.cmake
  DESTINATION ${ZODRAW_INSTALL_CMAKEDIR})

configure_package_config_file(
  "${CMAKE_CURRENT_LIST_DIR}/ZoDrawStreamConfig.cmake.in"
  "${CMAKE_CURRENT_BINARY_DIR}/ZoDrawStreamConfig.cmake"
  INSTALL_DESTINATION ${ZODRAW_INSTALL_CMAKEDIR}
  PATH_VARS ZODRAW_INSTALL_SCHEMADIR)
write_basic_package_version_file(
  "${CMAKE_CURRENT_BINARY_DIR}/ZoDrawStreamConfigVersion.cmake"
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${CMAKE_CURRENT_BINARY_DIR}/ZoDrawStreamConfig.cmake"
  "${CMAKE_CURRENT_BINARY_DIR}/ZoDrawStreamConfigVersion.cmake"
  DESTINATION ${ZODRAW_INSTALL_CMAKEDIR})

# The pkg-config file finds the prefix from its own place, so that an
# installation moved elsewhere (or made with --prefix) still works.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ZODRAW_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _zodraw_pc_to_prefix "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" _zodraw_pc_to_prefix "${_zodraw_pc_to_prefix}")
  set(ZODRAW_PC_PREFIX "\${pcfiledir}/${_zodraw_pc_to_prefix}")
endif()
foreach(_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    set(ZODRAW_PC_${_dir} "${CMAKE_INSTALL_${_dir}}")
  else()
    set(ZODRAW_PC_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
# The test kit has a module of its own, which brings the library after it.
foreach(_pc ZoDrawStream ZoDrawStreamRecording)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/${_pc}.pc.in" "${CMAKE_CURRENT_BINARY_DIR}/${_pc}.pc" @ONLY)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${_pc}.pc" DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
