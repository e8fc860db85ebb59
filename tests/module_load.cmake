# Loading the shared library registers the class; unloading removes it.
add_executable(module_load_test ${CMAKE_CURRENT_SOURCE_DIR}/module_load/module_load_test.cpp)
target_link_libraries(module_load_test PRIVATE zohost GTest::gtest_main ${CMAKE_DL_LIBS})
if(WIN32)
  # Beside the program in bin/, where Windows looks first.
  target_compile_definitions(module_load_test PRIVATE ZODRAW_LIBRARY_PATH="$<TARGET_FILE_NAME:ZoDrawStream>")
else()
  target_compile_definitions(module_load_test PRIVATE ZODRAW_LIBRARY_PATH="$<TARGET_FILE:ZoDrawStream>")
endif()
add_dependencies(module_load_test ZoDrawStream)
gtest_discover_tests(module_load_test DISCOVERY_MODE PRE_TEST)
