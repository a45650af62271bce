#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine::rendertest {

// Selects SDL's offscreen driver for the test's lifetime, so a window opens without a display.
class OffscreenDriver {
 public:
  OffscreenDriver() {
    if (const char* v = std::getenv("SDL_VIDEODRIVER")) old_ = v;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  ~OffscreenDriver() {
    if (old_) {
      setenv("SDL_VIDEODRIVER", old_->c_str(), 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
  }
  OffscreenDriver(const OffscreenDriver&) = delete;
  OffscreenDriver& operator=(const OffscreenDriver&) = delete;

 private:
  std::optional<std::string> old_;
};

// The GL driver keeps allocations it never frees and is unloaded before the leak check, so those
// leaks have no stack to suppress by name; what the driver allocates while a window is open is not
// counted. Memory errors are still caught.
class DriverLeakPause {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler disabler_;
#endif
};

}  // namespace engine::rendertest
