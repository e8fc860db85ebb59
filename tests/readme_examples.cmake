# Every C++ block of README.md and docs/host-code.md, compiled against an
# installed tree (and linked where it has a main; run where it is a
# GoogleTest).
include(${PROJECT_SOURCE_DIR}/cmake/CrossConsumer.cmake)
add_test(NAME readme_examples
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DCONFIG=$<CONFIG>
    -DREADME=${PROJECT_SOURCE_DIR}/README.md
    -DHOST_CODE_DOC=${PROJECT_SOURCE_DIR}/docs/host-code.md
    -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/readme_examples
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/readme_examples
    -DGENERATOR=${CMAKE_GENERATOR}
    -DCXX=${CMAKE_CXX_COMPILER}
    -DCXX_FLAGS=${CMAKE_CXX_FLAGS}
    -DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
    "-DCROSS=${ZODRAW_CONSUMER_CROSS}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/readme_examples/run.cmake)
set_tests_properties(readme_examples PROPERTIES TIMEOUT 600)
