# Builds the release archive (cmake/Package.cmake) of this build, unpacks it
# into a clean folder and builds and runs the install consumer against it,
# under wine for the Windows archive.
if(TARGET zodraw)
  include(${PROJECT_SOURCE_DIR}/cmake/CrossConsumer.cmake)
  add_test(NAME package_consumer
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DCONFIG=$<CONFIG>
      -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/install_consumer
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/package_consumer
      -DGENERATOR=${CMAKE_GENERATOR}
      -DCXX=${CMAKE_CXX_COMPILER}
      -DCXX_FLAGS=${CMAKE_CXX_FLAGS}
      -DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
      -DVERSION=${PROJECT_VERSION}
      -DCPACK=${CMAKE_CPACK_COMMAND}
      -DOBJDUMP=${CMAKE_OBJDUMP}
      "-DCROSS=${ZODRAW_CONSUMER_CROSS}"
      -P ${CMAKE_CURRENT_SOURCE_DIR}/package_consumer/run.cmake)
  # Its own scratch folder: it runs beside the other tests.
  set_tests_properties(package_consumer PROPERTIES TIMEOUT 900)
endif()
