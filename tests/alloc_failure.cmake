# The allocation tests replace operator new for their whole executable, so
# they get an executable of their own, outside the *_test.cpp glob.
#
# The sanitizer runtimes that clang links statically define operator new
# themselves, so there the replacement cannot be linked (GCC's shared
# sanitizer runtimes let it through, which the CI's sanitizer build uses).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND
   ("${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize=" OR ZODRAW_FUZZ))
  message(STATUS "alloc_failure_test left out: the sanitizer runtime defines operator new")
  return()
endif()

add_executable(alloc_failure_test ${CMAKE_CURRENT_SOURCE_DIR}/alloc_failure/alloc_failure_test.cpp
                                  ${CMAKE_CURRENT_SOURCE_DIR}/alloc_failure/counting_allocator.cpp)
target_include_directories(alloc_failure_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(alloc_failure_test PRIVATE zodraw_test_support GTest::gtest_main)
gtest_discover_tests(alloc_failure_test DISCOVERY_MODE PRE_TEST)
