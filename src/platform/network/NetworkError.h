#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

#include "framework/json/Json.h"

namespace platform::Network::Manager {

/// How a failed request ended.
enum class ErrorState : int32_t {
  Unknown = 0,
  Error = 1,
  Aborted = 2,
  ConnectionTimedOut = 3,
  TimedOut = 4,
  DefaultError = 5,  // a response with a status outside 200-299 and 304
};

/// The name of a state ("TimedOut").
const char* ErrorStateName(ErrorState state);

/// What a failed request hands to its failure callback.
struct NetworkError {
  ErrorState state = ErrorState::Unknown;
  /// The HTTP status code; 0 without a response.
  int32_t code = 0;
  /// The server's "message" for DefaultError, a fixed text for the other states; empty when none.
  std::string message;

  /// "Request state :{state}\n Return code:{code}\n  message:{message}".
  std::string ToString() const;
};

/// The error body {"code", "message"} of a failed response.
struct ErrorMessageEntity {
  std::string code;
  std::string message;

  static constexpr auto JsonFields() {
    return std::tuple{framework::JsonField("code", &ErrorMessageEntity::code),
                      framework::JsonField("message", &ErrorMessageEntity::message)};
  }
};

/// Receives the response text of a successful request.
using OnSuccess = std::function<void(const std::string& result)>;
/// Receives the error of a failed request.
using OnFail = std::function<void(const NetworkError& error)>;

}  // namespace platform::Network::Manager
