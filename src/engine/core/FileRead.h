#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The outcome of reading a whole file from disk.
struct FileReadResult {
  enum class Status { Ok, Missing, Unreadable };
  Status status = Status::Unreadable;
  std::string bytes;
  /// Names the path and the reason when the status is not Ok.
  std::string error;

  bool ok() const { return status == Status::Ok; }
};

/// Whole-file reading for every file the game and its tools take from disk. The file is opened
/// without blocking (a FIFO or a device in a file's place must never hang the reader) and must be a
/// regular file no larger than `maxBytes` before a byte is read; a folder, a FIFO, a device or an
/// oversized file is "cannot be read" with the path named.
class FileRead {
 public:
  FileRead() = delete;

  /// The largest file the game reads (bundles included).
  static constexpr uint64_t kMaxBytes = uint64_t{1} << 30;

  /// The bytes from `offset` to the end of the file at `path`.
  static FileReadResult Read(const std::string& path, uint64_t maxBytes = kMaxBytes, uint64_t offset = 0);
};

}  // namespace engine
