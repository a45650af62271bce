#pragma once

#include <string>
#include <string_view>

#include "framework/core/Singleton.h"
#include "platform/StringDictionary.h"

namespace platform {

class IPlatform;

/// The one way analytics leave the game: an event is a category (the host's event name, such as
/// "game_basic") and a dictionary of texts, sent as a compact JSON object with the keys in
/// insertion order on the platform's channel 2 (IPlatform::SendOursEvent). Needs the platform of
/// PlatformHelper::Init. Main thread only; events go out synchronously in call order.
class LogMgr : public framework::Singleton<LogMgr> {
 public:
  /// Send the event with exactly the caller's keys. For the debug line only, a dictionary without
  /// "ver" gains "ver" = the app version, after the text was made: the caller's dictionary keeps it.
  void AddLog(std::string_view action, StringDictionary& dic);
  /// The same for a dictionary nobody keeps.
  void AddLog(std::string_view action, StringDictionary&& dic);
  /// An event without parameters: sends {}.
  void AddLog(std::string_view action);

  /// The 26 common log parameters of a platform, in order: the device record's fields, "pf"
  /// "android", "did" = Did(), "abslot" = bucket, "idfa" "1", "idfv" "0", "logtime" = now in Unix
  /// milliseconds and "log_id" = a new random UUID (lowercase, with hyphens).
  static StringDictionary CommonLogParamDic(const IPlatform& platform);

 private:
  friend class framework::Singleton<LogMgr>;
  LogMgr() = default;
};

}  // namespace platform
