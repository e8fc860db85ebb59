# The committed table of the C library's number readings (number_table/) and
# the tool that writes it. The tool needs the GNU C library, so it is built
# only where that is the C library; the table's test runs everywhere.
add_executable(number_table_test number_table/number_table_test.cpp number_table/number_table.cpp)
target_link_libraries(number_table_test PRIVATE zodraw_test_support GTest::gtest_main)
gtest_discover_tests(number_table_test DISCOVERY_MODE PRE_TEST)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_executable(make_number_table number_table/make_number_table.cpp number_table/c_library_reading.cpp)
  target_link_libraries(make_number_table PRIVATE zodraw_test_support)
  target_sources(number_table_test PRIVATE number_table/c_library_reading.cpp)
  target_compile_definitions(number_table_test PRIVATE ZODRAW_TEST_LIVE_GLIBC=1)
endif()
