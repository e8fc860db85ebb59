# Loading the shared library registers the class; unloading removes it.
add_executable(module_load_test ${CMAKE_CURRENT_SOURCE_DIR}/module_load/module_load_test.cpp)
target_link_libraries(module_load_test PRIVATE zohost GTest::gtest_main ${CMAKE_DL_LIBS})
# module_load/member_names.h: the exported names in this build's C++ ABI.
target_include_directories(module_load_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
if(WIN32)
  # Beside the program in bin/, where Windows looks first.
  set(_zodraw_library_path "$<TARGET_FILE_NAME:ZoDrawStream>")
else()
  set(_zodraw_library_path "$<TARGET_FILE:ZoDrawStream>")
endif()
target_compile_definitions(module_load_test PRIVATE ZODRAW_LIBRARY_PATH="${_zodraw_library_path}")
add_dependencies(module_load_test ZoDrawStream)
gtest_discover_tests(module_load_test DISCOVERY_MODE PRE_TEST)

# Threads that drew end after the library is unloaded; threads by the thousand.
add_executable(threads_outlive_library_test ${CMAKE_CURRENT_SOURCE_DIR}/module_load/threads_outlive_library_test.cpp)
target_include_directories(threads_outlive_library_test PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(threads_outlive_library_test PRIVATE zohost GTest::gtest_main ${CMAKE_DL_LIBS})
target_compile_definitions(threads_outlive_library_test PRIVATE ZODRAW_LIBRARY_PATH="${_zodraw_library_path}")
add_dependencies(threads_outlive_library_test ZoDrawStream)
gtest_discover_tests(threads_outlive_library_test DISCOVERY_MODE PRE_TEST)
