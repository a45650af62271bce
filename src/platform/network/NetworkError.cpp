/*
 * Turns a failure's state, code and message into one readable text, naming the state through a
 * switch.
 */
#include "platform/network/NetworkError.h"

#include <fmt/format.h>

namespace platform::Network::Manager {

const char* ErrorStateName(ErrorState state) {
  switch (state) {
    case ErrorState::Unknown: return "Unknown";
    case ErrorState::Error: return "Error";
    case ErrorState::Aborted: return "Aborted";
    case ErrorState::ConnectionTimedOut: return "ConnectionTimedOut";
    case ErrorState::TimedOut: return "TimedOut";
    case ErrorState::DefaultError: return "DefaultError";
  }
  // Reached only by a value that matches no enumerator, such as 9 cast to ErrorState; a null name
  // is never returned.
  return "Unknown";
}

std::string NetworkError::ToString() const {
  return fmt::format("Request state :{}\n Return code:{}\n  message:{}", ErrorStateName(state), code, message);
}

}  // namespace platform::Network::Manager
