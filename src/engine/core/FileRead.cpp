/*
 * Reads a regular file from an offset to its end, making its checks on the open descriptor so that
 * the file checked is the file read. Failed system calls and refused files come back as a status
 * and a message.
 */
#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FileReadResult FileRead::Read(const std::string& path, uint64_t maxBytes, uint64_t offset) {
  FileReadResult r;
  auto fail = [&](std::string why) {
    r.status = FileReadResult::Status::Unreadable;
    r.error = fmt::format("cannot read '{}': {}", path, why);
    r.bytes.clear();
    return r;
  };
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // An absent path gets its own status, so callers can tell it from a file that exists but
    // cannot be opened.
    if (errno == ENOENT) {
      r.status = FileReadResult::Status::Missing;
      r.error = fmt::format("cannot read '{}': {}", path, std::strerror(ENOENT));
      return r;
    }
    return fail(std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
  const uint64_t size = st.st_size < 0 ? 0 : static_cast<uint64_t>(st.st_size);
  if (size > maxBytes) return fail(fmt::format("{} bytes, more than the {} a file may have", size, maxBytes));
  // An offset equal to the size passes and gives Ok with no bytes.
  if (offset > size) return fail(fmt::format("{} bytes, shorter than its {}-byte prefix", size, offset));
  if (offset > 0 && ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return fail(std::strerror(errno));
  r.bytes.reserve(static_cast<size_t>(size - offset));
  char buf[65536];
  // Reads until end of file, not to the size fstat saw, so the limit is checked per chunk: with
  // maxBytes 100 and offset 40, at most 60 bytes gather.
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    // A file that grows while it is read is still held to the limit.
    if (r.bytes.size() + static_cast<size_t>(n) > maxBytes - offset) return fail("grew past its size limit");
    r.bytes.append(buf, static_cast<size_t>(n));
  }
  r.status = FileReadResult::Status::Ok;
  return r;
}

}  // namespace engine
