/*
 * Lets a test see what game code sends to the platform. InstalledPlatform creates a
 * RecordingPlatform, hands it to PlatformHelper and keeps a plain pointer, through which the test
 * sets prod and reads the recorded lists. Calls that reach the installed object append to those
 * lists in call order.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/EditorPlatform.h"
#include "platform/PlatformHelper.h"

namespace platform::testing {

/// The editor implementation that also records what it would hand to the host, and whose
/// production flag a test sets.
class RecordingPlatform : public EditorPlatform {
 public:
  struct Event {
    // Tells which method was called: 2 for SendOursEvent, 3 for SendAdjustEvent, 4 for
    // SendFirebaseEvent.
    int channel;
    std::string name;
    std::string json;
    bool operator==(const Event&) const = default;
  };
  struct Vibration {
    int32_t duration;
    int32_t amplitude;
    bool operator==(const Vibration&) const = default;
  };

  bool prod = false;
  std::vector<Event> events;
  std::vector<Vibration> vibrations;

  bool IsProd() const override { return prod; }
  // Only records; unlike the event methods it does not go on to the base class.
  void Vibrate(int32_t duration, int32_t amplitude) override { vibrations.push_back({duration, amplitude}); }
  void SendOursEvent(std::string_view eventName, std::string_view jsonStr) override {
    // The views are copied into strings because the caller's text may be gone when the test looks.
    events.push_back({2, std::string(eventName), std::string(jsonStr)});
    EditorPlatform::SendOursEvent(eventName, jsonStr);
  }
  void SendAdjustEvent(std::string_view eventName, std::string_view jsonStr) override {
    events.push_back({3, std::string(eventName), std::string(jsonStr)});
    EditorPlatform::SendAdjustEvent(eventName, jsonStr);
  }
  void SendFirebaseEvent(std::string_view eventName, std::string_view jsonStr) override {
    events.push_back({4, std::string(eventName), std::string(jsonStr)});
    EditorPlatform::SendFirebaseEvent(eventName, jsonStr);
  }
};

/// Installs a RecordingPlatform as the device interface for the test's life, and removes it after.
class InstalledPlatform {
 public:
  InstalledPlatform() {
    auto p = std::make_unique<RecordingPlatform>();
    // Taken before the move empties p; the object itself stays at the same address.
    platform_ = p.get();
    PlatformHelper::SetPlatform(std::move(p));
  }
  ~InstalledPlatform() { PlatformHelper::SetPlatform(nullptr); }
  // A copy's destructor would remove the platform while the first holder still used it.
  InstalledPlatform(const InstalledPlatform&) = delete;
  InstalledPlatform& operator=(const InstalledPlatform&) = delete;

  RecordingPlatform& operator*() const { return *platform_; }
  RecordingPlatform* operator->() const { return platform_; }

 private:
  RecordingPlatform* platform_;
};

}  // namespace platform::testing
