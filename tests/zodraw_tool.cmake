# Tests of the zodraw command. They run the real executable, as a user
# would, and read back what it writes (PNG images through cairo).
if(TARGET zodraw)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZODRAW_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-png)

  add_library(zodraw_tool_test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/zodraw/tool_runner.cpp)
  target_include_directories(zodraw_tool_test_support PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(zodraw_tool_test_support PUBLIC zodraw_test_support GTest::gtest PkgConfig::ZODRAW_TEST_CAIRO)
  if(WIN32)
    # Found beside the test program at run time (tests/zodraw/tool_runner.cpp).
    set(_zodraw_executable "$<TARGET_FILE_NAME:zodraw>")
  else()
    set(_zodraw_executable "$<TARGET_FILE:zodraw>")
  endif()
  target_compile_definitions(zodraw_tool_test_support PUBLIC
    ZODRAW_EXECUTABLE="${_zodraw_executable}"
    ZODRAW_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    # Whether the tool has view, the live page.
    ZODRAW_LIVE_VIEW=$<BOOL:${ZODRAW_LIVE_VIEW}>)

  foreach(_name render_test check_test trace_output_test command_line_test ids_test manual_test encodings_test
                encode_image_test kitchen_test)
    add_executable(${_name} ${CMAKE_CURRENT_SOURCE_DIR}/zodraw/${_name}.cpp)
    target_link_libraries(${_name} PRIVATE zodraw_tool_test_support GTest::gtest_main)
    add_dependencies(${_name} zodraw)
    gtest_discover_tests(${_name} DISCOVERY_MODE PRE_TEST)
  endforeach()
  # pick_test also runs pick's own steps in its process, pixel by pixel: it
  # links the tool's code and the shared library as zodraw does, and only the
  # runner and the scratch directory of the tests' support.
  add_executable(pick_test ${CMAKE_CURRENT_SOURCE_DIR}/zodraw/pick_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/zodraw/tool_runner.cpp
                           ${CMAKE_CURRENT_SOURCE_DIR}/support/scratch_directory.cpp)
  target_include_directories(pick_test PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(pick_test PRIVATE ZODRAW_EXECUTABLE="${_zodraw_executable}" ZODRAW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(pick_test PRIVATE zodraw_tool zorecord ZoDrawStream GTest::gtest_main PkgConfig::ZODRAW_TEST_CAIRO)
  add_dependencies(pick_test zodraw)
  gtest_discover_tests(pick_test DISCOVERY_MODE PRE_TEST)
endif()
