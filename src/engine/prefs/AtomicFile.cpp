#include "engine/prefs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/FileRead.h"

namespace engine {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  throw FileError(what + " '" + path + "': " + std::strerror(err));
}

std::string ParentDir(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Closes the descriptor on every path out, keeping errno of the failure that caused the exit.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) {
      int saved = errno;
      ::close(fd);
      errno = saved;
    }
  }
};

}  // namespace

void AtomicFile::Write(const std::string& path, std::string_view bytes) {
  const std::string temp = TempPath(path);
  {
    Fd out{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (out.fd < 0) Fail("cannot create", temp, errno);
    auto fail = [&](const char* what) {
      int err = errno;
      ::close(out.fd);
      out.fd = -1;
      ::unlink(temp.c_str());
      Fail(what, temp, err);
    };
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("cannot write");
      }
      done += static_cast<size_t>(n);
    }
    // The data must be on the device before the rename makes it the file; otherwise a power loss
    // could leave the new name pointing at an empty file.
    if (::fsync(out.fd) != 0) fail("cannot flush");
    int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0) {
      int err = errno;
      ::unlink(temp.c_str());
      Fail("cannot close", temp, err);
    }
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    Fail("cannot replace", path, err);
  }
  // Make the rename itself durable. A failure here loses nothing that a crash would not: the file
  // holds the old or the new bytes either way.
  Fd dir{::open(ParentDir(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

std::optional<std::string> AtomicFile::Read(const std::string& path) {
  FileReadResult r = FileRead::Read(path);
  if (r.status == FileReadResult::Status::Missing) return std::nullopt;
  if (!r.ok()) throw FileError(r.error);
  return std::move(r.bytes);
}

void AtomicFile::Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail("cannot delete", path, errno);
}

}  // namespace engine
