# Settings of the build: values the product must not hard-code in its sources.
# Each is a cache variable with a development default, generated into one header.
set(OREFIELD_TEST_BUILD ON CACHE BOOL "A test build: development keys and tools are available")

if(OREFIELD_TEST_BUILD)
  set(OREFIELD_TEST_BUILD_VALUE true)
else()
  set(OREFIELD_TEST_BUILD_VALUE false)
endif()

set(OREFIELD_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in ${OREFIELD_GENERATED_DIR}/BuildSettings.h @ONLY)
