# The test kit's check, pick and ids as its users reach them: the header-only
# face over the kit's shared library, with the shared drawable library (not
# the static one the other tests link).
add_executable(kit_test ${CMAKE_CURRENT_SOURCE_DIR}/kit/kit_test.cpp)
target_link_libraries(kit_test PRIVATE zokit ZoDrawStream GTest::gtest_main)
if(ZODRAW_KIT_VIEWS)
  target_compile_definitions(kit_test PRIVATE ZODRAW_KIT_VIEWS)
endif()
gtest_discover_tests(kit_test DISCOVERY_MODE PRE_TEST)
# The same face handing on a callback's exception without std::exception_ptr
# (ZODRAW_KIT_NO_EXCEPTION_PTR, for zodraw.exe on Microsoft's ABI).
add_executable(kit_relay_test ${CMAKE_CURRENT_SOURCE_DIR}/kit/kit_relay_test.cpp)
target_link_libraries(kit_relay_test PRIVATE zokit ZoDrawStream GTest::gtest_main)
target_compile_definitions(kit_relay_test PRIVATE ZODRAW_KIT_NO_EXCEPTION_PTR)
gtest_discover_tests(kit_relay_test DISCOVERY_MODE PRE_TEST)

# The kit's library exports its plain functions and nothing else.
if(CMAKE_NM AND CMAKE_SYSTEM_NAME MATCHES "Linux|BSD")
  add_test(NAME kit_exports
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:zokit>
            -P ${CMAKE_CURRENT_SOURCE_DIR}/kit/check_kit_exports.cmake)
elseif(CMAKE_OBJDUMP AND WIN32)
  add_test(NAME kit_exports
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:zokit>
            -P ${CMAKE_CURRENT_SOURCE_DIR}/kit/check_kit_exports.cmake)
endif()
