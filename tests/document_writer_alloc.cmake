# The document writer when memory runs out: an executable of its own, since
# it replaces operator new (see alloc_failure.cmake, whose conditions hold
# here too).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND
   ("${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize=" OR ZODRAW_FUZZ))
  return()
endif()
add_executable(document_writer_alloc_test ${CMAKE_CURRENT_SOURCE_DIR}/writer/document_writer_alloc_test.cpp
                                          ${CMAKE_CURRENT_SOURCE_DIR}/alloc_failure/counting_allocator.cpp)
target_include_directories(document_writer_alloc_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(document_writer_alloc_test PRIVATE zodraw_test_support GTest::gtest_main)
gtest_discover_tests(document_writer_alloc_test DISCOVERY_MODE PRE_TEST)
