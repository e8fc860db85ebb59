# The shared library exports the public names and nothing else.
if(CMAKE_NM AND CMAKE_SYSTEM_NAME MATCHES "Linux|BSD")
  add_test(NAME exported_names
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:ZoDrawStream>
            -P ${CMAKE_CURRENT_SOURCE_DIR}/exported_names/check_exports.cmake)
elseif(CMAKE_OBJDUMP AND WIN32 AND NOT MSVC)
  # The DLL's export table, and its import table: Windows' DLLs and zohost.dll only.
  add_test(NAME exported_names
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:ZoDrawStream>
            -P ${CMAKE_CURRENT_SOURCE_DIR}/exported_names/check_exports.cmake)
  add_test(NAME imported_dlls
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:ZoDrawStream>
            -P ${CMAKE_CURRENT_SOURCE_DIR}/exported_names/check_imports.cmake)
endif()
