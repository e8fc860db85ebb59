# Builds the release archive (cmake/Package.cmake) of this build, unpacks it
# into a clean folder and builds and runs the install consumer against it,
# under wine for the Windows archive; for the MSVC-ABI archive also the host
# consumer.
if(WIN32 AND (MSVC OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC"))
  set(_zodraw_package_abi msvc)
else()
  set(_zodraw_package_abi itanium)
endif()
if(TARGET zodraw OR _zodraw_package_abi STREQUAL "msvc")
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
      -DABI=${_zodraw_package_abi}
      -DTOOL=$<TARGET_EXISTS:zodraw>
      -DHOST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/host_consumer
      "-DCROSS=${ZODRAW_CONSUMER_CROSS}"
      -P ${CMAKE_CURRENT_SOURCE_DIR}/package_consumer/run.cmake)
  # Its own scratch folder: it runs beside the other tests.
  set_tests_properties(package_consumer PROPERTIES TIMEOUT 900)
endif()
