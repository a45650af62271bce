#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// A file operation that failed; the message names the file and the system's reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Whole-file access for the files the game keeps (preferences, save lists). A write never leaves
/// a file half-written: the bytes go to "<path>.tmp", are flushed to the device, and the temporary
/// file is renamed over the old one, so a crash at any moment leaves either the old or the new file.
class AtomicFile {
 public:
  AtomicFile() = delete;

  /// Replace the file at `path` with `bytes`. On failure throws FileError; the old file is unchanged.
  static void Write(const std::string& path, std::string_view bytes);
  /// The whole content of the file; nullopt when it does not exist. Throws FileError when it
  /// exists but cannot be read.
  static std::optional<std::string> Read(const std::string& path);
  /// Delete the file if it exists. Throws FileError when it exists but cannot be deleted.
  static void Remove(const std::string& path);
  /// The temporary file a write goes through.
  static std::string TempPath(const std::string& path) { return path + ".tmp"; }
};

}  // namespace engine
