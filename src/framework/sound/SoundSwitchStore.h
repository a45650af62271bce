#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace framework {

/// Where the sound manager keeps its two switches. The game installs one over the store facade
/// (persistence sits above this library, so the manager cannot reach it directly).
class SoundSwitchStore {
 public:
  virtual ~SoundSwitchStore() = default;
  /// The saved value of a key, or the default when nothing is saved.
  virtual int32_t GetCommonData(std::string_view key, int32_t defaultValue) = 0;
  virtual void SaveCommonData(std::string_view key, int32_t value) = 0;
};

/// A store that keeps the values for the life of the process only (tests, and the fallback while
/// no real store is installed).
class MemorySoundSwitchStore final : public SoundSwitchStore {
 public:
  int32_t GetCommonData(std::string_view key, int32_t defaultValue) override {
    auto it = values_.find(std::string(key));
    return it == values_.end() ? defaultValue : it->second;
  }
  void SaveCommonData(std::string_view key, int32_t value) override { values_[std::string(key)] = value; }
  /// Every value saved, by key.
  const std::map<std::string, int32_t>& values() const { return values_; }

 private:
  std::map<std::string, int32_t> values_;
};

}  // namespace framework
