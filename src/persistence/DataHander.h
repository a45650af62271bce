#pragma once

#include <cstdint>
#include <string_view>

#include "framework/core/Singleton.h"

namespace persistence {

/// Two counters read and written through the store on every access (no cache).
class DataHander : public framework::Singleton<DataHander> {
 public:
  /// Launches so far ("login_count", 0 on a fresh install).
  int32_t LoginCount() const { return Get("login_count", 0); }
  void SetLoginCount(int32_t value) { Save("login_count", value); }
  /// "shown_guide"; the game does not use it.
  int32_t ShownGuide() const { return Get("shown_guide", 0); }
  void SetShownGuide(int32_t value) { Save("shown_guide", value); }

 private:
  friend class framework::Singleton<DataHander>;
  DataHander() = default;

  static int32_t Get(std::string_view key, int32_t defaultValue);
  static void Save(std::string_view key, int32_t value);
};

}  // namespace persistence
