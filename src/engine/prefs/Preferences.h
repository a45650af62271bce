#pragma once

#include <string>
#include <string_view>

#include "engine/prefs/PreferencesFile.h"

namespace engine {

/// The preference container: entry names to entry texts, kept in memory and written to one file
/// (PreferencesFile.h) by Save. The file is replaced atomically, so it always holds the entries of
/// one whole Save.
class Preferences {
 public:
  using Entries = PreferencesFile::Entries;

  static constexpr std::string_view kFileName = "prefs.dat";

  /// A container over the file at `filePath` (empty: memory only, Save fails). Nothing is read yet.
  explicit Preferences(std::string filePath);

  /// The game's container: kFileName in Application::persistentDataPath(), loaded on first use.
  /// When the folder has changed since (tests switch folders), a fresh container is loaded from
  /// the new folder and unsaved entries of the old one are dropped.
  static Preferences& Shared();

  /// Replace the entries in memory with the file's. A missing file gives no entries. A file that
  /// cannot be read whole is renamed aside ("<file>.damaged-<n>", never written over), the entries
  /// read whole before the damage are kept, and one error line names the file and the loss; returns
  /// false then.
  bool Load();
  /// Write every entry to the file. On failure writes one error line, keeps the old file and the
  /// entries in memory, and returns false.
  bool Save();

  /// The entry's text, or `fallback` when there is none.
  std::string GetString(std::string_view name, std::string_view fallback) const;
  void SetString(std::string_view name, std::string text);

  const Entries& entries() const { return entries_; }
  const std::string& filePath() const { return filePath_; }

 private:
  std::string filePath_;
  Entries entries_;
  // A damaged file that could not be moved aside: Save refuses rather than write over it.
  bool keepFile_ = false;
};

}  // namespace engine
