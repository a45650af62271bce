/*
 * Carries host messages from any thread to the main thread: Post appends under a lock, and the
 * pump drains the queue each frame.
 */
#include "platform/android/NativeMessageQueue.h"

#include <utility>

#include "platform/PlatformMsg.h"

namespace platform::android {

std::mutex& NativeMessageQueue::mutex() {
  static std::mutex m;
  return m;
}

std::vector<std::string>& NativeMessageQueue::pending() {
  static std::vector<std::string> messages;
  return messages;
}

void NativeMessageQueue::Post(std::string msg) {
  std::lock_guard lock(mutex());
  pending().push_back(std::move(msg));
}

std::vector<std::string> NativeMessageQueue::TakeAll() {
  std::lock_guard lock(mutex());
  // Swapping keeps the lock short; messages posted while the batch is handled wait for the next
  // Update.
  return std::exchange(pending(), {});
}

void NativeMessagePump::Update() {
  PlatformMsg* msg = PlatformMsg::Instance().Get();
  if (!msg) return;
  // MsgFromNative never throws; a message that changes the scene cannot disturb this batch.
  for (const std::string& m : NativeMessageQueue::TakeAll()) {
    // Looked up again because an earlier message may have removed the component.
    if (PlatformMsg* current = PlatformMsg::Instance().Get()) current->MsgFromNative(m);
  }
}

}  // namespace platform::android
