#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/ListFile.h"
#include "persistence/ValueText.h"

namespace persistence {

/// The encrypted save store. An entry of the preference container is named by the MD5 digest of
/// the game key and holds the Base64 text of the AES-256-CBC encryption of the value's text
/// (ValueText.h). The container reaches the disk at most once per 60 seconds of game time through
/// ordinary saves, or at once through SaveToDisk(true). List files are written beside it, one file
/// per key, named by the same digest with ".bin".
///
/// Main thread only.
class CustomPrefes {
 public:
  /// Uses the build's cipher settings; throws std::runtime_error naming a setting that is wrong.
  CustomPrefes();
  /// Flushes at once if an end-of-frame flush is still pending.
  ~CustomPrefes();
  CustomPrefes(const CustomPrefes&) = delete;
  CustomPrefes& operator=(const CustomPrefes&) = delete;

  /// Checks the build's cipher settings: a key of 32 ASCII characters, an IV of 24 Base64
  /// characters decoding to 16 bytes. Throws std::runtime_error with a message that names the
  /// setting and never shows its value.
  static void ValidateSettings();
  /// The reason a key and IV pair is unusable, or nullopt when it is usable.
  static std::optional<std::string> CheckSettings(std::string_view keyStr, std::string_view ivStr);

  /// Store the value's text under `key`. A cipher failure propagates.
  template <typename T>
  void ReadyToSave(std::string_view key, const T& value) {
    Save(key, ToValueText(value));
  }
  /// A null value stores nothing and flushes nothing.
  template <typename T>
  void ReadyToSave(std::string_view key, const T* value) {
    if (value) ReadyToSave(key, *value);
  }
  /// A text given as a C string (null: nothing stored).
  void ReadyToSave(std::string_view key, const char* value) {
    if (value) Save(key, std::string(value));
  }

  /// The value stored under `key` read as T; `defaultValue` when nothing is stored or the entry
  /// cannot be decrypted or parsed.
  template <typename T>
  T ReadyToGetValue(std::string_view key, const T& defaultValue) {
    std::string defaultText;
    if constexpr (kIsComplexValue<T>) {
      defaultText = kNotJson;
    } else {
      defaultText = ToValueText(defaultValue);
    }
    std::string text = GetValue(key, defaultText);
    if (text == defaultText) return defaultValue;
    auto parsed = ParseValueText<T>(text);
    return parsed ? std::move(*parsed) : defaultValue;
  }

  /// Flush the preference container when `forceSave` or when more than 60 seconds of game time
  /// have passed since the last flush.
  void SaveToDisk(bool forceSave = false);

  /// Store `value` unencrypted under the digest of `key` (the same entry name as the encrypted
  /// form, so a key uses one form only), then SaveToDisk(false).
  void NormalSave(std::string_view key, std::string_view value);
  /// The unencrypted entry of `key`, or `defaultValue` when it is missing or empty.
  std::string NoramlGet(std::string_view key, std::string_view defaultValue);

  /// Replace the key's list file with `value`. On failure writes the error line "SaveBinary 失败
  /// (Key: <key>): <reason>" and leaves the old file as it was. The preference container is
  /// flushed in the same frame, so the two stay consistent after a crash. True when the file was
  /// replaced.
  template <typename T>
  bool SaveBinary(std::string_view key, const std::vector<T>& value) {
    return WriteBinary(key, [&] { return EncodeListFile(value); });
  }
  /// A null value writes nothing and leaves any existing file unchanged.
  template <typename T>
  void SaveBinary(std::string_view key, const std::vector<T>* value) {
    if (value) SaveBinary(key, *value);
  }

  /// The key's list file read back; `defaultValue` when there is no file (silently) or it cannot
  /// be read (with the error line "GetBinary 失败 (Key: <key>): <reason>"). Records that a damaged
  /// writer left without a Position, and null list slots, are dropped with one error line; a
  /// missing Rotate reads as (0, 0, 0).
  template <typename T>
  std::vector<T> GetBinary(std::string_view key, const std::vector<T>& defaultValue) {
    std::optional<std::string> bytes = ReadBinary(key);
    if (!bytes) return defaultValue;
    ListFileContent<T> content;
    try {
      content = DecodeListFile<T>(*bytes);
    } catch (const nrbf::NrbfError& e) {
      ReportUnreadable(key, e.what());
      return defaultValue;
    }
    size_t dropped = content.nullItems;
    if constexpr (requires(T t) {
                    t.Position;
                    t.Rotate;
                  }) {
      std::erase_if(content.items, [&](T& item) {
        if (!item.Position) {
          ++dropped;
          return true;
        }
        if (!item.Rotate) item.Rotate = XYZ();
        return false;
      });
    }
    if (dropped) ReportDropped(key, dropped);
    return std::move(content.items);
  }

  /// Delete the key's list file if there is one.
  void DeleteBinary(std::string_view key);

  /// Game time of the last flush (0 before the first).
  float lastSaveTime() const { return lastSaveTime_; }

  /// The list file of `key` in `folder`: the digest of the key followed by ".bin".
  static std::string BinaryFilePath(std::string_view folder, std::string_view key);

 private:
  // Never the text of a JSON value, so a missing record or list falls back to its default.
  static constexpr std::string_view kNotJson = "<no value>";

  void Save(std::string_view key, std::string valueText);
  std::string GetValue(std::string_view key, std::string_view strDefaultValue);
  std::string GetBinaryFilePath(std::string_view key) const;

  template <typename Encode>
  bool WriteBinary(std::string_view key, Encode&& encode) {
    std::string bytes;
    try {
      bytes = encode();
    } catch (const nrbf::NrbfError& e) {
      ReportWriteFailure(key, e.what());
      return false;
    }
    return WriteBinaryBytes(key, bytes);
  }
  bool WriteBinaryBytes(std::string_view key, std::string_view bytes);
  std::optional<std::string> ReadBinary(std::string_view key);
  static void ReportWriteFailure(std::string_view key, std::string_view reason);
  static void ReportUnreadable(std::string_view key, std::string_view reason);
  static void ReportDropped(std::string_view key, size_t count);
  void FlushThisFrame();
  void Flush();

  struct PendingFlush;

  std::vector<uint8_t> key_;
  std::vector<uint8_t> iv_;
  float lastSaveTime_ = 0.0f;
  // Alive while an end-of-frame flush is registered with an engine: the hook owns it, so it
  // expires when the hook has run or when the engine is destroyed first.
  std::weak_ptr<PendingFlush> pendingFlush_;
};

}  // namespace persistence
