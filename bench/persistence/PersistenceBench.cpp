// The save path's costs: one typed store (digest, encryption, Base64), list files of 1,000 rocks
// written and read (encoding alone and through the file with its fsync), and a flush of 200
// preference entries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/PreferencesFile.h"
#include "engine/scene/Engine.h"
#include "persistence/CustomPrefes.h"
#include "persistence/ListFile.h"
#include "persistence/crypto/MD5Utils.h"

namespace {

// Google Benchmark cases that time the layers of saving separately, so that the cost of encoding
// can be told apart from the cost of reaching the disk. The cases that touch files first create a
// temporary directory object, which makes a unique directory, points the engine's persistent data
// path at it and deletes it at scope end. It is declared before any store, so the path is set
// before the store is constructed and the directory outlives it. Input is mostly prepared ahead of
// the timed loop.
class BenchFolder {
 public:
  BenchFolder() {
    // mkdtemp overwrites the trailing X characters in place, so the pattern must be a writable
    // string, and path_ is taken from it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "orefield-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    engine::Application::SetPersistentDataPath(path_);
  }
  ~BenchFolder() {
    // Cleared first, so the process-wide path does not go on naming a deleted directory.
    engine::Application::SetPersistentDataPath("");
    std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Fills every record from its index alone, so runs encode identical data. For i = 7: Id 3007,
// Position (2.59, 0, -7.91), Rotate (0, 7, 0), OreType 2, Step 1. The count must not be negative,
// as the cast to size_t would turn it into a huge size.
std::vector<persistence::OreInfo> Rocks(int count) {
  std::vector<persistence::OreInfo> rocks(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto& r = rocks[static_cast<size_t>(i)];
    r.Id = 3000 + i;
    r.Position = persistence::XYZ(i * 0.37, 0.0, -i * 1.13);
    r.Rotate = persistence::XYZ(0.0, i % 360, 0.0);
    r.OreType = i % 6 + 1;
    r.Step = i % 3;
  }
  return rocks;
}

void BM_TypedWriteThrough(benchmark::State& state) {
  BenchFolder folder;
  persistence::CustomPrefes store;  // game time stays 0: no flush, as between two flushes in play
  int64_t money = 40;
  // The value grows by one each pass (40, 41, ...), so no pass stores the same number as the one
  // before.
  for (auto _ : state) store.ReadyToSave("money", money++);
}
BENCHMARK(BM_TypedWriteThrough);

void BM_TypedReadUncached(benchmark::State& state) {
  BenchFolder folder;
  persistence::CustomPrefes store;
  store.ReadyToSave("money", int64_t{123456789});
  for (auto _ : state) benchmark::DoNotOptimize(store.ReadyToGetValue("money", int64_t{40}));
}
BENCHMARK(BM_TypedReadUncached);

void BM_EncodeOreList1000(benchmark::State& state) {
  const auto rocks = Rocks(1000);
  for (auto _ : state) benchmark::DoNotOptimize(persistence::EncodeListFile(rocks));
}
BENCHMARK(BM_EncodeOreList1000)->Unit(benchmark::kMicrosecond);

void BM_DecodeOreList1000(benchmark::State& state) {
  // Encoded once ahead of the loop, so only decoding is timed; throughput counts encoded bytes.
  const std::string bytes = persistence::EncodeListFile(Rocks(1000));
  for (auto _ : state) benchmark::DoNotOptimize(persistence::DecodeListFile<persistence::OreInfo>(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeOreList1000)->Unit(benchmark::kMicrosecond);

// SaveBinary as the game calls it, without an engine: file replaced atomically (fsync) and the
// preference container flushed with it.
void BM_SaveBinaryOreList1000(benchmark::State& state) {
  BenchFolder folder;
  persistence::CustomPrefes store;
  const auto rocks = Rocks(1000);
  for (auto _ : state) store.SaveBinary("OreList", rocks);
}
BENCHMARK(BM_SaveBinaryOreList1000)->Unit(benchmark::kMicrosecond);

// The list file alone, as in a frame of play where the preference flush waits for the frame's end.
void BM_WriteOreListFile1000(benchmark::State& state) {
  BenchFolder folder;
  const auto rocks = Rocks(1000);
  const std::string path = persistence::CustomPrefes::BinaryFilePath(folder.path(), "OreList");
  // Encoding is inside the timed expression, so compare with BM_EncodeOreList1000 to estimate the
  // share of the file write.
  for (auto _ : state) engine::AtomicFile::Write(path, persistence::EncodeListFile(rocks));
}
BENCHMARK(BM_WriteOreListFile1000)->Unit(benchmark::kMicrosecond);

void BM_GetBinaryOreList1000(benchmark::State& state) {
  BenchFolder folder;
  persistence::CustomPrefes store;
  store.SaveBinary("OreList", Rocks(1000));
  for (auto _ : state) benchmark::DoNotOptimize(store.GetBinary<persistence::OreInfo>("OreList", {}));
}
BENCHMARK(BM_GetBinaryOreList1000)->Unit(benchmark::kMicrosecond);

void BM_Flush200Entries(benchmark::State& state) {
  BenchFolder folder;
  engine::Preferences prefs(folder.path() + "/prefs.dat");
  for (int i = 0; i < 200; ++i)
    prefs.SetString(persistence::crypto::MD5Utils::Md5Encript("key" + std::to_string(i)),
                    std::string(44, static_cast<char>('A' + i % 26)));
  for (auto _ : state) {
    // A failed save marks the run as an error instead of letting its time pass for a flush.
    if (!prefs.Save()) state.SkipWithError("flush failed");
  }
}
BENCHMARK(BM_Flush200Entries)->Unit(benchmark::kMicrosecond);

void BM_Encode200Entries(benchmark::State& state) {
  engine::Preferences::Entries entries;
  // The same keys and values as in BM_Flush200Entries, but encoded in memory only, so the
  // difference between the two is mostly file work.
  for (int i = 0; i < 200; ++i)
    entries[persistence::crypto::MD5Utils::Md5Encript("key" + std::to_string(i))] =
        std::string(44, static_cast<char>('A' + i % 26));
  for (auto _ : state) benchmark::DoNotOptimize(engine::PreferencesFile::Encode(entries));
}
BENCHMARK(BM_Encode200Entries)->Unit(benchmark::kMicrosecond);

}  // namespace
