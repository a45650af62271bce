# Settings of the build: values the product must not hard-code in its sources.
# Each is a cache variable with a development default, generated into one header.
set(OREFIELD_TEST_BUILD ON CACHE BOOL "A test build: development keys and tools are available")
set(OREFIELD_PLAYER_PACKAGE OFF CACHE BOOL "A package build for players: refuses a test build and the development save key")

if(OREFIELD_TEST_BUILD)
  set(OREFIELD_TEST_BUILD_VALUE true)
else()
  set(OREFIELD_TEST_BUILD_VALUE false)
endif()

# The cipher settings of the save store. Saves written under one pair are readable only by builds
# with the same pair, so a release build sets its own values and keeps them for every later release.
include(${CMAKE_CURRENT_LIST_DIR}/SaveKeyCheck.cmake)
set(OREFIELD_SAVE_KEY "${OREFIELD_DEV_SAVE_KEY}" CACHE STRING
    "Save store cipher key: 32 ASCII characters (the default is a DEVELOPMENT-ONLY value; set your own for a release)")
set(OREFIELD_SAVE_IV "${OREFIELD_DEV_SAVE_IV}" CACHE STRING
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
orefield_check_save_key()
# Escaped for a C++ string literal.
string(REPLACE "\\" "\\\\" OREFIELD_SAVE_KEY_LITERAL "${OREFIELD_SAVE_KEY}")
string(REPLACE "\"" "\\\"" OREFIELD_SAVE_KEY_LITERAL "${OREFIELD_SAVE_KEY_LITERAL}")

# The backend: API and log roots (scheme and host, the test log root may add a port, no trailing
# slash) and the ping path of the connectivity check. The roots are empty by default: a build without
# a backend sends no request, and its connectivity check counts as online.
set(OREFIELD_DEV_SERVER_DOMAIN "" CACHE STRING "Test API root, such as https://api-test.example.com (empty: no backend)")
set(OREFIELD_PROD_SERVER_DOMAIN "" CACHE STRING "Production API root (empty: no backend)")
set(OREFIELD_LOG_DEV_DOMAIN "" CACHE STRING "Test log root (empty: none)")
set(OREFIELD_LOG_PROD_DOMAIN "" CACHE STRING "Production log root (empty: none)")
set(OREFIELD_PING_PATH "/api/com-api/ping" CACHE STRING "Path of the connectivity check on the API root")
foreach(_orefield_root OREFIELD_DEV_SERVER_DOMAIN OREFIELD_PROD_SERVER_DOMAIN OREFIELD_LOG_DEV_DOMAIN OREFIELD_LOG_PROD_DOMAIN)
  if(NOT "${${_orefield_root}}" STREQUAL "" AND NOT "${${_orefield_root}}" MATCHES "^https?://[A-Za-z0-9.:-]+$")
    message(FATAL_ERROR "${_orefield_root} must be empty or http(s)://host[:port] without a path or trailing slash")
  endif()
endforeach()
if(NOT OREFIELD_PING_PATH MATCHES "^/[A-Za-z0-9/._~-]*$")
  message(FATAL_ERROR "OREFIELD_PING_PATH must be a path starting with '/'")
endif()
# Keys and salt of the (unused) encrypted request framework: 16, 16 and 3 printable ASCII characters,
# or empty (the default: nothing is committed; an encrypted request then fails without sending).
set(OREFIELD_NET_REQUEST_KEY "" CACHE STRING "Request body key: 16 printable ASCII characters, or empty")
set(OREFIELD_NET_RESPONSE_KEY "" CACHE STRING "Response body key: 16 printable ASCII characters, or empty")
set(OREFIELD_NET_SALT "" CACHE STRING "Salt of the access-key digest: 3 printable ASCII characters, or empty")
foreach(_orefield_secret OREFIELD_NET_REQUEST_KEY:16 OREFIELD_NET_RESPONSE_KEY:16 OREFIELD_NET_SALT:3)
  string(REPLACE ":" ";" _orefield_secret "${_orefield_secret}")
  list(GET _orefield_secret 0 _orefield_name)
  list(GET _orefield_secret 1 _orefield_want)
  string(LENGTH "${${_orefield_name}}" _orefield_length)
  if(NOT _orefield_length EQUAL 0 AND (NOT _orefield_length EQUAL _orefield_want OR NOT "${${_orefield_name}}" MATCHES "^[ -~]+$"))
    message(FATAL_ERROR "${_orefield_name} must be empty or ${_orefield_want} printable ASCII characters (it has ${_orefield_length})")
  endif()
  string(REPLACE "\\" "\\\\" ${_orefield_name}_LITERAL "${${_orefield_name}}")
  string(REPLACE "\"" "\\\"" ${_orefield_name}_LITERAL "${${_orefield_name}_LITERAL}")
endforeach()

set(OREFIELD_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in ${OREFIELD_GENERATED_DIR}/BuildSettings.h @ONLY)
