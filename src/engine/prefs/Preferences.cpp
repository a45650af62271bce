/*
 * Holds named text entries in memory and moves them to and from one file as a whole. GetString and
 * SetString touch memory alone, so a change outlasts the process only after a Save that returns
 * true. Load and Save are tied by keepFile_: Load sets it when a damaged file could not be
 * renamed, and Save then refuses until a later Load clears it. An empty file path means memory
 * only: Load succeeds with no entries and Save fails.
 */
#include "engine/prefs/Preferences.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PreferencesFile.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// An empty folder gives an empty path rather than "/prefs.dat"; "/data" and "/data/" both give
// "/data/prefs.dat".
std::string FilePathIn(const std::string& folder) {
  if (folder.empty()) return {};
  std::string path = folder;
  if (path.back() != '/') path.push_back('/');
  path += Preferences::kFileName;
  return path;
}

}  // namespace

Preferences::Preferences(std::string filePath) : filePath_(std::move(filePath)) {}

// A folder change destroys the old container, so a reference from an earlier call must not be kept
// across one.
Preferences& Preferences::Shared() {
  static std::unique_ptr<Preferences> shared;
  static std::string folder;
  const std::string& current = Application::persistentDataPath();
  if (!shared || folder != current) {
    folder = current;
    shared = std::make_unique<Preferences>(FilePathIn(folder));
    shared->Load();
  }
  return *shared;
}

bool Preferences::Load() {
  // Memory is emptied first, so unsaved entries are lost even when the file turns out to be
  // missing.
  entries_.clear();
  keepFile_ = false;
  if (filePath_.empty()) return true;
  FileReadResult read = FileRead::Read(filePath_);
  if (read.status == FileReadResult::Status::Missing) return true;
  std::string why;
  if (read.ok()) {
    // On failure Decode puts the salvaged entries straight into entries_, which is why the message
    // below can count them.
    auto decoded = PreferencesFile::Decode(read.bytes, &why, &entries_);
    if (decoded) {
      entries_ = std::move(*decoded);
      return true;
    }
    why = fmt::format("damaged ({}); {} entries read whole are kept, the rest is lost", why, entries_.size());
  } else {
    why = fmt::format("{}; no entries are kept", read.error);
  }
  // The damaged file is never written over: its bytes go aside for whoever can still use them.
  std::string aside;
  for (int n = 1; n < 1000 && aside.empty(); ++n) {
    std::string candidate = fmt::format("{}.damaged-{}", filePath_, n);
    struct stat st {};
    // Only ENOENT marks a name as free, since rename would replace an existing file. lstat also
    // sees a dangling symbolic link as taken.
    if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) aside = std::move(candidate);
  }
  if (!aside.empty() && ::rename(filePath_.c_str(), aside.c_str()) == 0) {
    Log::Error("Preferences: '{}' is {}; the file is kept as '{}'", filePath_, why, aside);
  } else {
    keepFile_ = true;
    Log::Error("Preferences: '{}' is {}; it cannot be moved aside, so it is not written over", filePath_, why);
  }
  // False reports the loss, not the state: if the rename worked, the next Save can write a new
  // file.
  return false;
}

bool Preferences::Save() {
  if (filePath_.empty()) {
    Log::Error("Preferences: no persistent data folder is set; the entries stay in memory");
    return false;
  }
  if (keepFile_) {
    Log::Error("Preferences: '{}' holds a damaged file that could not be moved aside; the entries stay in memory",
               filePath_);
    return false;
  }
  try {
    AtomicFile::Write(filePath_, PreferencesFile::Encode(entries_));
    return true;
  } catch (const FileError& e) {
    Log::Error("Preferences: {}", e.what());
    return false;
  }
}

std::string Preferences::GetString(std::string_view name, std::string_view fallback) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? std::string(fallback) : it->second;
}

void Preferences::SetString(std::string_view name, std::string text) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    entries_.emplace(std::string(name), std::move(text));
  } else {
    it->second = std::move(text);
  }
}

}  // namespace engine
