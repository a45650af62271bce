#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/CustomPrefes.h"

namespace persistence {

/// The single door to saved data: static operations over the one shared CustomPrefes.
/// Values go through the ...CommonData pair, list files through SaveBinary/GetBinary; ForceSave
/// flushes the preference container at once (the game calls it when the application pauses).
class CustomPrefesUtil {
 public:
  CustomPrefesUtil() = delete;

  /// Set to 1 when the class is first used; nothing reads it.
  static inline int32_t PlayLevel = 1;

  template <typename T>
  static void SaveCommonData(std::string_view key, const T& value) {
    SaveValue(key, value);
  }
  /// The stored value; `defaultValue` (by default the type's empty value) when nothing usable is
  /// stored.
  template <typename T>
  static T GetCommonData(std::string_view key, const T& defaultValue = T{}) {
    return GetValue(key, defaultValue);
  }

  template <typename T>
  static void SaveValue(std::string_view key, const T& value) {
    playPrefes().ReadyToSave(key, value);
  }
  template <typename T>
  static T GetValue(std::string_view key, const T& defaultValue) {
    return playPrefes().ReadyToGetValue(key, defaultValue);
  }

  /// True when the file was replaced; a failure is logged by the store.
  template <typename T>
  static bool SaveBinary(std::string_view key, const std::vector<T>& value) {
    return playPrefes().SaveBinary(key, value);
  }
  template <typename T>
  static void SaveBinary(std::string_view key, const std::vector<T>* value) {
    playPrefes().SaveBinary(key, value);
  }
  template <typename T>
  static std::vector<T> GetBinary(std::string_view key, const std::vector<T>& defaultValue = {}) {
    return playPrefes().GetBinary(key, defaultValue);
  }
  static void DeleteBinary(std::string_view key) { playPrefes().DeleteBinary(key); }

  static void NormalSave(std::string_view key, std::string_view value) { playPrefes().NormalSave(key, value); }
  static std::string NoramlGet(std::string_view key, std::string_view defaultValue) {
    return playPrefes().NoramlGet(key, defaultValue);
  }

  /// Flush the preference container now; the 60-second clock starts again from this moment.
  static void ForceSave() { playPrefes().SaveToDisk(true); }

 private:
  static CustomPrefes& playPrefes();
};

}  // namespace persistence
