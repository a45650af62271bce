// A child process (helpers/CrashSaveChild.cpp) saves preferences and list files in a loop and is
// killed at random moments; after every kill each file must read back whole, as the content of one
// complete save.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "CrashSavePayload.h"
#include "SaveFolderTest.h"
#include "engine/prefs/AtomicFile.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/crypto/AESUtils.h"
#include "persistence/crypto/MD5Utils.h"

namespace persistence {
namespace {

using crash::Payload;
using crash::Rocks;
using crash::Zone;

// Owns one helper process and the read end of its pipe. The destructor kills a process that is
// still running, so an assertion that leaves the round early does not leave it saving forever.
class Child {
 public:
  // The helper executable persistence_crash_child, which saves in a loop until it is killed.
  explicit Child(const std::string& dir) {
    // fds[0] stays with the parent. fds[1] goes to the helper, which learns its number from the
    // second argument, as the descriptor stays open across execv.
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      std::string fd = std::to_string(fds[1]);
      char* argv[] = {const_cast<char*>(OREFIELD_CRASH_CHILD), const_cast<char*>(dir.c_str()), fd.data(), nullptr};
      ::execv(OREFIELD_CRASH_CHILD, argv);
      ::_exit(127);
    }
    ::close(fds[1]);
    ready_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) Kill();
    if (ready_ >= 0) ::close(ready_);
  }

  /// Waits until the child has finished its first save.
  bool WaitReady() {
    // Waits up to 30 seconds for one byte. The parent has closed its own copy of the write end, so
    // a helper that dies early gives end of file, read returns 0 and the result is false.
    pollfd p{ready_, POLLIN, 0};
    char c;
    return ::poll(&p, 1, 30000) == 1 && ::read(ready_, &c, 1) == 1;
  }
  void Kill() {
    ::kill(pid_, SIGKILL);
    // Waiting collects the process and guarantees that it is gone, so the files no longer change
    // once Kill returns.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Keeps the destructor from signalling a process number the system may have handed out again.
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int ready_ = -1;
};

TEST(CrashSafety, EveryKillLeavesWholeFiles) {
  testing::TempDir dir;
  const uint32_t seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  // With the seed in the trace, the delays of a failing run can be drawn again.
  SCOPED_TRACE("seed " + std::to_string(seed));

  const std::string prefsPath = dir.File(engine::Preferences::kFileName);
  const std::string zonePath = CustomPrefes::BinaryFilePath(dir.path(), "crash_zone");
  const std::string rocksPath = CustomPrefes::BinaryFilePath(dir.path(), "crash_rocks");
  const std::string versionName = crypto::MD5Utils::Md5Encript("crash_version");
  const std::string payloadName = crypto::MD5Utils::Md5Encript("crash_payload");
  auto decrypt = [](const std::string& entry) {
    return crypto::AESUtils::AESDecryptToStr(entry, orefield::build::kSaveKey, orefield::build::kSaveIV);
  };

  // The versions last read back, kept across rounds. A kill may leave a version where it was, but
  // it must never bring back an older one.
  int32_t lastPrefs = 0;
  int32_t lastZone = 0;
  int32_t lastRocks = 0;
  int rounds = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // Runs at least 25 rounds however slow the machine is, then goes on until 15 seconds have passed
  // or 300 rounds are done.
  while (rounds < 300 && (rounds < 25 || std::chrono::steady_clock::now() < deadline)) {
    ++rounds;
    {
      Child child(dir.path());
      ASSERT_TRUE(child.WaitReady()) << "round " << rounds << ": the child did not start";
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
      child.Kill();
    }
    SCOPED_TRACE("round " + std::to_string(rounds));

    engine::Preferences prefs(prefsPath);
    ASSERT_TRUE(prefs.Load());
    // A missing or damaged entry decrypts to the empty text, on which stoi throws, and that fails
    // the test.
    const int32_t version = std::stoi(decrypt(prefs.GetString(versionName, "")));
    // Version and payload are separate entries, so a match proves they come from the same save.
    // Version 27, for example, requires 127 times the letter "b".
    EXPECT_EQ(decrypt(prefs.GetString(payloadName, "")), Payload(version));
    EXPECT_GE(version, lastPrefs);
    lastPrefs = version;

    auto zoneBytes = engine::AtomicFile::Read(zonePath);
    ASSERT_TRUE(zoneBytes.has_value());
    auto zone = DecodeListFile<TriggerOre>(*zoneBytes).items;
    // Zone gives at least one item for a saved version, so an empty list already means a damaged
    // file. The first item tells the version from which the whole list is then rebuilt: version 5
    // means six equal items.
    ASSERT_FALSE(zone.empty());
    const int32_t zoneVersion = zone[0].OreType;
    EXPECT_EQ(zone, Zone(zoneVersion));
    EXPECT_GE(zoneVersion, lastZone);
    lastZone = zoneVersion;

    auto rocksBytes = engine::AtomicFile::Read(rocksPath);
    ASSERT_TRUE(rocksBytes.has_value());
    auto rocks = DecodeListFile<OreInfo>(*rocksBytes).items;
    ASSERT_FALSE(rocks.empty());
    // Each file is judged by its own version, because a kill between two writes leaves them at
    // different saves. Version 50 means (50 * 7) % 300 + 1 = 51 rocks.
    const int32_t rocksVersion = rocks[0].Id;
    EXPECT_EQ(rocks, Rocks(rocksVersion));
    EXPECT_GE(rocksVersion, lastRocks);
    lastRocks = rocksVersion;
    if (HasFailure()) break;
  }
  // The kills landed at different points of the save loop, and saves went on between them.
  EXPECT_GT(lastPrefs, rounds);
  std::printf("%d kills over %d saves\n", rounds, lastPrefs);
}

}  // namespace
}  // namespace persistence
