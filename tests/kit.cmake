# The test kit's check, pick and ids as its users reach them: the header-only
# face over the kit's shared library, with the shared drawable library (not
# the static one the other tests link).
add_executable(kit_test ${CMAKE_CURRENT_SOURCE_DIR}/kit/kit_test.cpp)
target_link_libraries(kit_test PRIVATE zokit ZoDrawStream GTest::gtest_main)
gtest_discover_tests(kit_test DISCOVERY_MODE PRE_TEST)
