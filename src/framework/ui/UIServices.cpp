/*
 * Forwards sound, vibration and analytics calls to callbacks held in one shared set, so callers
 * need not know who implements them or whether anyone does.
 */
#include "framework/ui/UIServices.h"

namespace framework {
namespace {
struct Services {
  UIServices::PlaySoundFn playSound;
  UIServices::VibrateFn vibrate;
  UIServices::AddLogFn addLog;
};
// Built on first use, so a call during another file's static initialisation still finds it.
Services& The() {
  static Services s;
  return s;
}
}  // namespace

void UIServices::SetPlaySound(PlaySoundFn fn) { The().playSound = std::move(fn); }
void UIServices::SetVibrate(VibrateFn fn) { The().vibrate = std::move(fn); }
void UIServices::SetAddLog(AddLogFn fn) { The().addLog = std::move(fn); }
void UIServices::Reset() { The() = Services{}; }

void UIServices::PlaySound(const std::string& clipName, float interval) {
  // Calling an empty std::function would throw std::bad_function_call, hence the test.
  if (The().playSound) The().playSound(clipName, interval);
}
void UIServices::Vibrate(int64_t milliseconds, int32_t amplitude) {
  if (The().vibrate) The().vibrate(milliseconds, amplitude);
}
void UIServices::AddLog(const std::string& category, const LogParams& params) {
  if (The().addLog) The().addLog(category, params);
}

}  // namespace framework
