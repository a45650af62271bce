#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/scene/Engine.h"

namespace orefield::test {

/// A fresh, empty folder made the game's persistent data folder for as long as this object lives;
/// the folder and everything in it go at the end. Names carry the process id and a counter, so
/// fixtures of parallel test processes never share one.
class ScratchSaveFolder {
 public:
  explicit ScratchSaveFolder(const std::string& prefix) {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("orefield-" + prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    engine::Application::SetPersistentDataPath(path_.string());
  }
  ~ScratchSaveFolder() {
    engine::Application::SetPersistentDataPath("");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchSaveFolder(const ScratchSaveFolder&) = delete;
  ScratchSaveFolder& operator=(const ScratchSaveFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace orefield::test
