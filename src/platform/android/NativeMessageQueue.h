#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace platform::android {

/// Messages of the native host, which may arrive on any thread, held until the main thread takes
/// them. Thread-safe; one queue per process.
class NativeMessageQueue {
 public:
  /// Queue a message (any thread).
  static void Post(std::string msg);
  /// Take every queued message, oldest first (main thread).
  static std::vector<std::string> TakeAll();

 private:
  static std::mutex& mutex();
  static std::vector<std::string>& pending();
};

/// The scene component that hands queued native messages to PlatformMsg.MsgFromNative on the main
/// thread, once per frame in its Update. Messages wait in the queue while no PlatformMsg exists.
class NativeMessagePump : public engine::Component {
 public:
  void Update() override;
};

}  // namespace platform::android
