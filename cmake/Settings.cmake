# Settings of the build: values the product must not hard-code in its sources.
# Each is a cache variable with a development default, generated into one header.
set(OREFIELD_TEST_BUILD ON CACHE BOOL "A test build: development keys and tools are available")

if(OREFIELD_TEST_BUILD)
  set(OREFIELD_TEST_BUILD_VALUE true)
else()
  set(OREFIELD_TEST_BUILD_VALUE false)
endif()

# The cipher settings of the save store. Saves written under one pair are readable only by builds
# with the same pair, so a release build sets its own values and keeps them for every later release.
set(OREFIELD_SAVE_KEY "DB1NnfF06tKHzOfuH2BYQXCiNiBE9LwE" CACHE STRING
    "Save store cipher key: 32 ASCII characters (the default is a DEVELOPMENT-ONLY value; set your own for a release)")
set(OREFIELD_SAVE_IV "JH1NUh65ZHUVf/7+aDGIkA==" CACHE STRING
    "Save store cipher IV: 24 Base64 characters decoding to 16 bytes (the default is a DEVELOPMENT-ONLY value; set your own for a release)")
# The values themselves are never printed: a wrong setting is named, not shown.
string(LENGTH "${OREFIELD_SAVE_KEY}" _orefield_key_length)
if(NOT _orefield_key_length EQUAL 32 OR NOT OREFIELD_SAVE_KEY MATCHES "^[ -~]+$")
  message(FATAL_ERROR "OREFIELD_SAVE_KEY must be 32 printable ASCII characters (it has ${_orefield_key_length})")
endif()
string(LENGTH "${OREFIELD_SAVE_IV}" _orefield_iv_length)
if(NOT _orefield_iv_length EQUAL 24 OR NOT OREFIELD_SAVE_IV MATCHES "^[A-Za-z0-9+/]+[AQgw]==$")
  message(FATAL_ERROR "OREFIELD_SAVE_IV must be 24 Base64 characters that decode to 16 bytes")
endif()
# Escaped for a C++ string literal.
string(REPLACE "\\" "\\\\" OREFIELD_SAVE_KEY_LITERAL "${OREFIELD_SAVE_KEY}")
string(REPLACE "\"" "\\\"" OREFIELD_SAVE_KEY_LITERAL "${OREFIELD_SAVE_KEY_LITERAL}")

set(OREFIELD_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in ${OREFIELD_GENERATED_DIR}/BuildSettings.h @ONLY)
