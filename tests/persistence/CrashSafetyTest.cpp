// A child process saves preferences and list files in a loop and is killed at random moments;
// after every kill each file must read back whole, as the content of one complete save.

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
#include "SaveFolderTest.h"
#include "engine/prefs/AtomicFile.h"
#include "persistence/AESUtils.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/MD5Utils.h"

namespace persistence {
namespace {

constexpr const char* kChildDirEnv = "OREFIELD_CRASH_CHILD_DIR";
constexpr const char* kChildReadyEnv = "OREFIELD_CRASH_CHILD_READY_FD";

// Save number v writes these; a reader can tell from the content alone whether a file is whole.
std::string Payload(int32_t v) {
  return std::string(static_cast<size_t>(100 + v % 700), static_cast<char>('a' + v % 26));
}
std::vector<TriggerOre> Zone(int32_t v) {
  return std::vector<TriggerOre>(static_cast<size_t>(1 + v % 40), TriggerOre(v));
}
std::vector<OreInfo> Rocks(int32_t v) {
  std::vector<OreInfo> rocks(static_cast<size_t>(1 + (v * 7) % 300));
  for (size_t i = 0; i < rocks.size(); ++i) {
    rocks[i].Id = v;
    rocks[i].Position = XYZ(v, static_cast<double>(i), 0.5);
    rocks[i].Rotate = XYZ(0, v % 360, 0);
  }
  return rocks;
}

TEST(CrashSafetyChild, SavesUntilKilled) {
  const char* dir = std::getenv(kChildDirEnv);
  if (!dir) GTEST_SKIP() << "runs only as the child of CrashSafety.EveryKillLeavesWholeFiles";
  const int ready = std::atoi(std::getenv(kChildReadyEnv));
  engine::Application::SetPersistentDataPath(dir);
  int32_t v = CustomPrefesUtil::GetCommonData("crash_version", int32_t{0});
  for (bool first = true;; first = false) {
    ++v;
    CustomPrefesUtil::SaveCommonData("crash_version", v);
    CustomPrefesUtil::SaveCommonData("crash_payload", Payload(v));
    CustomPrefesUtil::SaveBinary("crash_zone", Zone(v));
    CustomPrefesUtil::SaveBinary("crash_rocks", Rocks(v));
    CustomPrefesUtil::ForceSave();
    if (first) {
      (void)!::write(ready, "r", 1);
      ::close(ready);
    }
  }
}

class Child {
 public:
  explicit Child(const std::string& dir) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    ::setenv(kChildDirEnv, dir.c_str(), 1);
    ::setenv(kChildReadyEnv, std::to_string(fds[1]).c_str(), 1);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      char name[] = "persistence_tests";
      char filter[] = "--gtest_filter=CrashSafetyChild.SavesUntilKilled";
      char* argv[] = {name, filter, nullptr};
      ::execv("/proc/self/exe", argv);
      ::_exit(127);
    }
    ::unsetenv(kChildDirEnv);
    ::unsetenv(kChildReadyEnv);
    ::close(fds[1]);
    ready_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) Kill();
    if (ready_ >= 0) ::close(ready_);
  }

  /// Waits until the child has finished its first save.
  bool WaitReady() {
    pollfd p{ready_, POLLIN, 0};
    char c;
    return ::poll(&p, 1, 30000) == 1 && ::read(ready_, &c, 1) == 1;
  }
  void Kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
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
  SCOPED_TRACE("seed " + std::to_string(seed));

  const std::string prefsPath = dir.File(engine::Preferences::kFileName);
  const std::string zonePath = CustomPrefes::BinaryFilePath(dir.path(), "crash_zone");
  const std::string rocksPath = CustomPrefes::BinaryFilePath(dir.path(), "crash_rocks");
  const std::string versionName = MD5Utils::Md5Encript("crash_version");
  const std::string payloadName = MD5Utils::Md5Encript("crash_payload");
  auto decrypt = [](const std::string& entry) {
    return AESUtils::AESDecryptToStr(entry, orefield::build::kSaveKey, orefield::build::kSaveIV);
  };

  int32_t lastPrefs = 0;
  int32_t lastZone = 0;
  int32_t lastRocks = 0;
  int rounds = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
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
    const int32_t version = std::stoi(decrypt(prefs.GetString(versionName, "")));
    EXPECT_EQ(decrypt(prefs.GetString(payloadName, "")), Payload(version));
    EXPECT_GE(version, lastPrefs);
    lastPrefs = version;

    auto zoneBytes = engine::AtomicFile::Read(zonePath);
    ASSERT_TRUE(zoneBytes.has_value());
    auto zone = DecodeListFile<TriggerOre>(*zoneBytes).items;
    ASSERT_FALSE(zone.empty());
    const int32_t zoneVersion = zone[0].OreType;
    EXPECT_EQ(zone, Zone(zoneVersion));
    EXPECT_GE(zoneVersion, lastZone);
    lastZone = zoneVersion;

    auto rocksBytes = engine::AtomicFile::Read(rocksPath);
    ASSERT_TRUE(rocksBytes.has_value());
    auto rocks = DecodeListFile<OreInfo>(*rocksBytes).items;
    ASSERT_FALSE(rocks.empty());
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
