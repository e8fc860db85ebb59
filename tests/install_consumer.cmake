# Installs the build into a scratch prefix, then builds and runs a small
# project that finds it with find_package(ZoDrawStream).
#
include(${PROJECT_SOURCE_DIR}/cmake/CrossConsumer.cmake)
add_test(NAME install_consumer
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DCONFIG=$<CONFIG>
    -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/install_consumer
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install_consumer
    -DGENERATOR=${CMAKE_GENERATOR}
    -DCXX=${CMAKE_CXX_COMPILER}
    -DCXX_FLAGS=${CMAKE_CXX_FLAGS}
    -DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
    -DVERSION=${PROJECT_VERSION}
    "-DCROSS=${ZODRAW_CONSUMER_CROSS}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/install_consumer/run.cmake)
# Its own scratch folder: it runs beside the other tests, as readme_examples does.
set_tests_properties(install_consumer PROPERTIES TIMEOUT 600)
