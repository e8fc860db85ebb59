# The shared library exports the public names and nothing else, and none of
# them holds a standard-library type. The C++ ABI decides how the names are
# spelt: Microsoft's where the compiler follows MSVC's ABI (clang targeting
# *-windows-msvc reports it as the ABI it simulates), Itanium's elsewhere.
if(MSVC OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC")
  set(_zodraw_abi msvc)
else()
  set(_zodraw_abi itanium)
endif()
if(CMAKE_OBJDUMP)
  get_filename_component(_zodraw_tool_dir "${CMAKE_OBJDUMP}" DIRECTORY)
endif()
if(_zodraw_abi STREQUAL "msvc")
  find_program(ZODRAW_DEMANGLER NAMES llvm-undname llvm-undname-16 HINTS "${_zodraw_tool_dir}")
else()
  # A cross build's own c++filt; the host's reads Itanium names as well.
  string(REGEX REPLACE "objdump$" "c++filt" _zodraw_cross_filt "${CMAKE_OBJDUMP}")
  find_program(ZODRAW_DEMANGLER NAMES "${_zodraw_cross_filt}" c++filt llvm-cxxfilt HINTS "${_zodraw_tool_dir}")
endif()
set(_zodraw_demangler "")
if(ZODRAW_DEMANGLER)
  set(_zodraw_demangler "-DDEMANGLER=${ZODRAW_DEMANGLER}")
endif()

# The test kit's shared library, where the build has one, is held to the
# same rule: none of its exported names may hold a standard-library type.
set(_zodraw_std_scanned "")
if(TARGET zokit)
  list(APPEND _zodraw_std_scanned zokit)
endif()

if(CMAKE_NM AND CMAKE_SYSTEM_NAME MATCHES "Linux|BSD")
  add_test(NAME exported_names
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:ZoDrawStream> ${_zodraw_demangler}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/exported_names/check_exports.cmake)
  foreach(_target IN LISTS _zodraw_std_scanned)
    add_test(NAME exported_names_${_target}
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${_target}> ${_zodraw_demangler}
              -DSTANDARD_LIBRARY_ONLY=ON -P ${CMAKE_CURRENT_SOURCE_DIR}/exported_names/check_exports.cmake)
  endforeach()
elseif(CMAKE_OBJDUMP AND WIN32 AND NOT MSVC)
  # The DLL's export table, and its import table: Windows' DLLs, the C
  # runtime the ABI comes with and zohost.dll only.
  add_test(NAME exported_names
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:ZoDrawStream>
            -DABI=${_zodraw_abi} ${_zodraw_demangler}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/exported_names/check_exports.cmake)
  foreach(_target IN LISTS _zodraw_std_scanned)
    add_test(NAME exported_names_${_target}
      COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:${_target}>
              -DABI=${_zodraw_abi} ${_zodraw_demangler} -DSTANDARD_LIBRARY_ONLY=ON
              -P ${CMAKE_CURRENT_SOURCE_DIR}/exported_names/check_exports.cmake)
  endforeach()
  add_test(NAME imported_dlls
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:ZoDrawStream>
            -DABI=${_zodraw_abi}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/exported_names/check_imports.cmake)
  if(_zodraw_abi STREQUAL "msvc" AND TARGET zodraw)
    # zodraw.exe ships in the same archive: no msvcp140.dll either; beside
    # the DLL's imports only the archive's own DLLs and gdi32.dll (Windows'
    # own, for cairo's fonts).
    add_test(NAME imported_dlls_zodraw
      COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:zodraw>
              -DABI=${_zodraw_abi} "-DALSO_ALLOWED=$<TARGET_FILE_NAME:ZoDrawStream>$<SEMICOLON>gdi32.dll"
              -P ${CMAKE_CURRENT_SOURCE_DIR}/exported_names/check_imports.cmake)
  endif()
endif()
