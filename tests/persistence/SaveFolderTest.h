#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Engine.h"

namespace persistence::testing {

/// A fresh temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orefield-save-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

inline std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, std::string_view bytes) {
  // A new file rather than a truncated one: file systems flush truncated rewrites eagerly.
  std::error_code ec;
  std::filesystem::remove(path, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A test with its own save folder as the persistent data folder, a headless engine whose game
/// time the test sets, and the log captured.
class SaveFolderTest : public ::testing::Test {
 protected:
  SaveFolderTest() { engine::Application::SetPersistentDataPath(dir_.path()); }
  ~SaveFolderTest() override { engine::Application::SetPersistentDataPath(""); }

  void SetGameTime(double seconds) { engine_.time().time = seconds; }

  /// The preference file as a new run would load it.
  engine::Preferences::Entries OnDisk() const {
    engine::Preferences disk(dir_.File(engine::Preferences::kFileName));
    disk.Load();
    return disk.entries();
  }

  TempDir dir_;
  engine::LogCapture log_;
  engine::Engine engine_;
};

}  // namespace persistence::testing
