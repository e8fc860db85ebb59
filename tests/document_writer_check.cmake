# Documents from the document writer, and damaged images the writer refuses,
# judged by the real `zodraw check`
# (tests/zodraw/tool_runner.* runs the tool). Deferred to the end of this
# directory, where the tool tests' support library is defined.
function(zodraw_add_document_writer_check_test)
  if(TARGET zodraw AND TARGET zodraw_tool_test_support)
    add_executable(document_writer_check_test ${CMAKE_CURRENT_SOURCE_DIR}/writer/document_writer_check_test.cpp)
    target_link_libraries(document_writer_check_test PRIVATE zodraw_tool_test_support GTest::gtest_main)
    add_dependencies(document_writer_check_test zodraw)
    gtest_discover_tests(document_writer_check_test DISCOVERY_MODE PRE_TEST)
    add_executable(damaged_image_test ${CMAKE_CURRENT_SOURCE_DIR}/writer/damaged_image_test.cpp)
    target_link_libraries(damaged_image_test PRIVATE zodraw_tool_test_support GTest::gtest_main)
    add_dependencies(damaged_image_test zodraw)
    gtest_discover_tests(damaged_image_test DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
cmake_language(DEFER CALL zodraw_add_document_writer_check_test)
