#pragma once

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

/// Run a call into game code; a failure is written to the engine error log and swallowed.
/// `where` builds the description of the call only when something failed.
/// Returns false when the call threw.
template <typename F, typename Where>
bool Guarded(F&& f, Where&& where) noexcept {
  try {
    std::forward<F>(f)();
    return true;
  } catch (const std::exception& e) {
    try {
      Log::Error("{}: {}", std::string(where()), e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      Log::Error("{}: unknown exception", std::string(where()));
    } catch (...) {
    }
  }
  return false;
}

}  // namespace engine
