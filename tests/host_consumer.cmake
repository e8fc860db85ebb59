# The MSVC-ABI build only: a host built apart from the plug-in loads it, draws
# it through the base class and deletes it through the base class, as a host
# built with Microsoft's compiler does (tests/host_consumer/host.cpp).
if(WIN32 AND (MSVC OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC"))
  include(${PROJECT_SOURCE_DIR}/cmake/CrossConsumer.cmake)
  add_test(NAME host_consumer
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DCONFIG=$<CONFIG>
      -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/host_consumer
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/host_consumer
      -DGENERATOR=${CMAKE_GENERATOR}
      -DCXX=${CMAKE_CXX_COMPILER}
      -DCXX_FLAGS=${CMAKE_CXX_FLAGS}
      -DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
      "-DCROSS=${ZODRAW_CONSUMER_CROSS}"
      -P ${CMAKE_CURRENT_SOURCE_DIR}/host_consumer/run.cmake)
  set_tests_properties(host_consumer PROPERTIES TIMEOUT 600)
endif()
