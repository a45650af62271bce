/*
 * Drives an asset package through its life: initialise from the version file and manifest, load
 * assets, then request a version and switch manifests. The tests run against real files written
 * for each one, and a counting service shows how often a bundle is opened. Asynchronous calls make
 * progress only when the test advances frames, and the time limits are tested with a clock moved
 * by hand. The manager tests at the end cover the global list of packages, which must be reset
 * around each use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPackage.h"
#include "engine/core/Clock.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"

namespace engine {
namespace {

using orefield::test::HeldPackageSource;
using orefield::test::PrefixOpenService;
using orefield::test::TestEngine;
using orefield::test::TestPackage;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture for every test, so each one starts with freshly written files
// and open counters at zero, and may damage the folder freely.
class AssetPackageTest : public ::testing::Test {
 protected:
  AssetPackageTest() {
    // Two assets share the config bundle so that reuse of an open bundle can be seen. UI_Broken is
    // stored correctly but its children are a string, so it fails only when decoded. The audio
    // text is given a length of 7 because a plain C string would end at its zero byte after RIFF.
    files.AddText("config", "Config_A", "[1]")
        .AddText("config", "Config_B", "[2]")
        .Add("ui", "UI_Menu", AssetKind::Template, R"({"name":"Menu","children":[{"name":"Button"}]})")
        .Add("ui", "UI_Broken", AssetKind::Template, R"({"children":"no"})")
        .Add("sounds", "Sounds_click", AssetKind::Audio, std::string("RIFF\0\1\2", 7))
        .Add("sounds", "Icon_coin", AssetKind::Image, "\x89PNG");
    manifest = files.Write();
  }

  // Hands over the fixture's own service, so the test can read its open counts while the package
  // uses it.
  PackageOperationResult Init(AssetPackage& p) {
    return p.Initialize(OfflinePlayModeParameters{files.folder(), service});
  }

  TestPackage files;
  AssetManifest manifest;
  std::shared_ptr<PrefixOpenService> service = std::make_shared<PrefixOpenService>();
};

TEST_F(AssetPackageTest, InitialisesFromTheVersionFileAndManifest) {
  AssetPackage p("GameRes");
  EXPECT_FALSE(p.initialized());
  auto r = Init(p);
  ASSERT_TRUE(r.succeeded) << r.error;
  EXPECT_TRUE(p.initialized());
  EXPECT_EQ(p.activeVersion(), manifest.version);
  EXPECT_TRUE(p.HasLocation("UI_Menu"));
  EXPECT_FALSE(p.HasLocation("UI_None"));
}

TEST_F(AssetPackageTest, InitialisationFailuresSayWhy) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"no version file", [&] { fs::remove(files.folder() / "GameRes.version"); }, "version file"},
      {"no manifest", [&] { fs::remove(files.folder() / "GameRes.manifest.json"); }, "cannot read the manifest"},
      {"versions disagree", [&] { orefield::test::WriteFile(files.folder() / "GameRes.version", "other\n"); },
       "the version file says 'other'"},
      {"damaged manifest", [&] { orefield::test::WriteFile(files.folder() / "GameRes.manifest.json", "{\"format\""); },
       "not JSON"},
  };
  for (const auto& c : cases) {
    // Writes the whole folder again first, which undoes the damage of the case before.
    manifest = files.Write();
    c.breakIt();
    AssetPackage p("GameRes");
    auto r = Init(p);
    EXPECT_FALSE(r.succeeded) << c.name;
    EXPECT_FALSE(p.initialized()) << c.name;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
  }
  // The folder holds files for GameRes only, so a package of another name finds nothing to start
  // from.
  AssetPackage other("OtherRes");
  EXPECT_FALSE(other.Initialize(OfflinePlayModeParameters{files.folder(), service}).succeeded);
  AssetPackage noService("GameRes");
  // A missing service is reported through the result, like the file errors above, and not by an
  // exception.
  EXPECT_NE(noService.Initialize(OfflinePlayModeParameters{files.folder(), nullptr}).error.find("service"),
            std::string::npos);
}

TEST_F(AssetPackageTest, TellsNotFoundFromFailed) {
  AssetPackage p("GameRes");
  // The location exists in the files, but without a manifest the package cannot know that, so the
  // answer is failed and not "not found".
  EXPECT_TRUE(p.LoadAssetSync("Config_A").isFailed()) << "not initialised yet";
  ASSERT_TRUE(Init(p).succeeded);

  AssetHandle a = p.LoadAssetSync("Config_A");
  ASSERT_TRUE(a.isLoaded()) << a.error();
  ASSERT_NE(a.As<TextAsset>(), nullptr);
  EXPECT_EQ(a.As<TextAsset>()->text(), "[1]");
  EXPECT_EQ(a.As<TemplateAsset>(), nullptr) << "a text is no template";

  EXPECT_TRUE(p.LoadAssetSync("Config_Missing").isNotFound());

  // The bundle opens and the entry is found, so this failure comes from decoding; the error must
  // still name the location.
  AssetHandle broken = p.LoadAssetSync("UI_Broken");
  EXPECT_TRUE(broken.isFailed());
  EXPECT_NE(broken.error().find("UI_Broken"), std::string::npos) << broken.error();
}

TEST_F(AssetPackageTest, DecodesEveryKind) {
  AssetPackage p("GameRes");
  ASSERT_TRUE(Init(p).succeeded);
  // The handle is a temporary that dies at the end of the line; Share gives ownership that
  // outlives it.
  auto menu = p.LoadAssetSync("UI_Menu").Share<TemplateAsset>();
  ASSERT_NE(menu, nullptr);
  // The template tree is flattened into a list with the root first: Menu is node 0 and its child
  // Button node 1.
  ASSERT_EQ(menu->value().nodes().size(), 2u);
  EXPECT_EQ(menu->value().nodes()[1].name, "Button");
  auto clip = p.LoadAssetSync("Sounds_click").Share<AudioClipAsset>();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->bytes().size(), 7u) << "binary payloads keep their zero bytes";
  // The payload is only four bytes, so loading an image asset does not require a complete picture.
  EXPECT_NE(p.LoadAssetSync("Icon_coin").As<ImageAsset>(), nullptr);
}

TEST_F(AssetPackageTest, KeepsEveryLoadedAssetAndOpensABundleOnce) {
  AssetPackage p("GameRes");
  ASSERT_TRUE(Init(p).succeeded);
  auto first = p.LoadAssetSync("Config_A").asset();
  auto again = p.LoadAssetSync("Config_A").asset();
  EXPECT_EQ(first, again) << "the same object is handed out again";
  ASSERT_TRUE(p.LoadAssetSync("Config_B").isLoaded());
  // Three loads of two assets have run by now, and the single open covers them all.
  EXPECT_EQ(service->syncOpens, 1) << "Config_B shares the open bundle";
}

TEST_F(AssetPackageTest, DamagedOrMissingBundlesFailTheirAssetsOnly) {
  std::string file = orefield::test::ReadFile(files.BundlePath("config"));
  // The file ends in a four-byte checksum, so the fifth byte from the end is the last one of
  // payload.
  file[file.size() - 5] ^= 0x20;  // inside the last payload
  orefield::test::WriteFile(files.BundlePath("config"), file);
  fs::remove(files.BundlePath("ui"));
  AssetPackage p("GameRes");
  // Initialisation succeeds although one bundle is damaged and another is gone, because bundle
  // files are first opened when an asset in them is loaded.
  ASSERT_TRUE(Init(p).succeeded);

  AssetHandle a = p.LoadAssetSync("Config_A");
  EXPECT_TRUE(a.isFailed());
  EXPECT_NE(a.error().find("damaged"), std::string::npos) << a.error();
  AssetHandle menu = p.LoadAssetSync("UI_Menu");
  EXPECT_TRUE(menu.isFailed());
  EXPECT_NE(menu.error().find("cannot open the bundle file"), std::string::npos) << menu.error();
  EXPECT_TRUE(p.LoadAssetSync("Sounds_click").isLoaded());
}

TEST_F(AssetPackageTest, AShortBundleFileFails) {
  // The prefix is as long as the bundle name: "config" has six letters and this file has four
  // bytes.
  orefield::test::WriteFile(files.BundlePath("config"), "conf");  // shorter than its 6-byte prefix
  AssetPackage p("GameRes");
  ASSERT_TRUE(Init(p).succeeded);
  AssetHandle a = p.LoadAssetSync("Config_A");
  EXPECT_TRUE(a.isFailed());
  EXPECT_NE(a.error().find("shorter than its 6-byte prefix"), std::string::npos) << a.error();
}

TEST_F(AssetPackageTest, VersionRequestAndManifestUpdateAreLocalSteps) {
  AssetPackage p("GameRes");
  EXPECT_FALSE(p.RequestPackageVersion().succeeded) << "not initialised";
  ASSERT_TRUE(Init(p).succeeded);
  auto v = p.RequestPackageVersion(true);
  ASSERT_TRUE(v.succeeded) << v.error;
  EXPECT_EQ(v.version, manifest.version);
  EXPECT_TRUE(p.UpdatePackageManifest(v.version).succeeded);
  auto wrong = p.UpdatePackageManifest("no-such-version");
  EXPECT_FALSE(wrong.succeeded);
  EXPECT_NE(wrong.error.find("no-such-version"), std::string::npos) << wrong.error;
  EXPECT_EQ(p.activeVersion(), manifest.version) << "a failed update keeps the manifest in use";

  // A rebuilt package: the update switches to its manifest.
  files.AddText("config", "Config_C", "[3]");
  auto rebuilt = files.Write();
  // The request reads the version on disk, which has moved on; the package keeps using the old
  // manifest until the update below.
  auto next = p.RequestPackageVersion();
  ASSERT_EQ(next.version, rebuilt.version);
  ASSERT_TRUE(p.UpdatePackageManifest(next.version).succeeded);
  EXPECT_TRUE(p.LoadAssetSync("Config_C").isLoaded());
}

TEST_F(AssetPackageTest, AsyncLoadsCompleteInALaterFrame) {
  TestEngine te;
  AssetPackage p("GameRes");
  ASSERT_TRUE(Init(p).succeeded);
  Task<AssetHandle> a = p.LoadAssetAsync("Config_A");
  Task<AssetHandle> b = p.LoadAssetAsync("Config_B");
  Task<AssetHandle> missing = p.LoadAssetAsync("Config_Missing");
  EXPECT_FALSE(a.IsDone());
  EXPECT_FALSE(missing.IsDone()) << "even an answer known at once arrives in a later frame";
  // The second load finds an open already under way and joins it instead of starting another.
  EXPECT_EQ(service->asyncOpens, 1) << "both loads wait for one open of the bundle";
  // The number of frames an open takes is not fixed, so the loop waits for all three tasks; the
  // cap of 600 keeps a lost completion from hanging the test.
  for (int i = 0; i < 600 && !(a.IsDone() && b.IsDone() && missing.IsDone()); ++i) te.Frames(1);
  AssetHandle ha = a.Result();
  ASSERT_TRUE(ha.isLoaded()) << ha.error();
  EXPECT_EQ(ha.As<TextAsset>()->text(), "[1]");
  EXPECT_TRUE(b.Result().isLoaded());
  EXPECT_TRUE(missing.Result().isNotFound());
  // Both kinds of load share one store, so the synchronous call returns the object that the
  // asynchronous one made.
  EXPECT_EQ(p.LoadAssetSync("Config_A").asset(), ha.asset());
}

TEST_F(AssetPackageTest, AsyncPackageStepsAreAwaitable) {
  TestEngine te;
  AssetPackage p("GameRes");
  auto init = p.InitializeAsync(OfflinePlayModeParameters{files.folder(), service});
  EXPECT_FALSE(init.IsDone()) << "initialisation never completes inside the call";
  te.Frames(2);
  ASSERT_TRUE(init.IsDone());
  EXPECT_TRUE(init.Result().succeeded);
  auto version = p.RequestPackageVersionAsync(true, 60);
  te.Frames(2);
  auto v = version.Result();
  ASSERT_TRUE(v.succeeded) << v.error;
  auto update = p.UpdatePackageManifestAsync(v.version, 60);
  te.Frames(2);
  EXPECT_TRUE(update.Result().succeeded);
}

TEST_F(AssetPackageTest, PackageStepsGiveUpAfterTheirTimeOutOnTheWallClock) {
  TestEngine te;
  auto clock = std::make_shared<ManualWallClock>(1'700'000'000'000);
  // The current clock is global, so the test has to take this one away again at its end.
  WallClock::SetCurrent(clock);
  AssetPackage p("GameRes");
  // Runs before the source is replaced, so the package starts from the real files and has a
  // version in use.
  ASSERT_TRUE(Init(p).succeeded);
  // Keeps each request's callback instead of answering, which lets the test decide when, or
  // whether, the answer arrives.
  auto source = std::make_shared<HeldPackageSource>();
  p.SetSource(source);
  struct Case {
    const char* step;
    bool answered;   // the source answers before the limit
    int64_t waitMs;  // wall-clock time that passes before the answer or the check
    bool succeeded;
  };
  // The limit is 60 s, or 60,000 ms. Unanswered at 59,999 the step must still wait and gives up
  // one millisecond later; at 60,000 it gives up at once. An answer at 59,999 still counts.
  for (const Case c : {Case{"version", false, 59'999, false}, Case{"version", false, 60'000, false},
                       Case{"version", true, 59'999, true}, Case{"manifest", false, 60'000, false},
                       Case{"manifest", true, 30'000, true}}) {
    SCOPED_TRACE(std::string(c.step) + " after " + std::to_string(c.waitMs) + " ms");
    const bool version = std::string(c.step) == "version";
    // Only one of the two tasks is started in each round; the other stays empty and must not be
    // asked for a result.
    Task<PackageVersionResult> v;
    Task<PackageOperationResult> m;
    if (version)
      v = p.RequestPackageVersionAsync(true, 60);
    else
      m = p.UpdatePackageManifestAsync(manifest.version, 60);
    auto done = [&] { return version ? v.IsDone() : m.IsDone(); };
    te.Frames(1);  // the request goes out
    ASSERT_TRUE(version ? bool(source->heldVersion) : bool(source->heldManifest));
    clock->Advance(c.waitMs);
    // The exchange empties the stored callback before calling it, so it runs once and the late
    // answer step further down finds nothing left to send.
    if (c.answered) {
      if (version)
        std::exchange(source->heldVersion, {})(PackageVersionResult{true, {}, manifest.version});
      else
        std::exchange(source->heldManifest, {})(PackageOperationResult{true, {}});
    }
    te.Frames(1);
    if (!c.answered && c.waitMs < 60'000) {
      EXPECT_FALSE(done()) << "one millisecond before the limit the step still waits";
      clock->Advance(1);
      te.Frames(1);
    }
    ASSERT_TRUE(done());
    bool succeeded = false;
    std::string error;
    if (version) {
      const PackageVersionResult r = v.Result();
      succeeded = r.succeeded;
      error = r.error;
    } else {
      const PackageOperationResult r = m.Result();
      succeeded = r.succeeded;
      error = r.error;
    }
    // A time-out arrives as an ordinary result with an error text, so the task itself completes in
    // both outcomes.
    EXPECT_EQ(succeeded, c.succeeded) << error;
    if (!c.succeeded) {
      EXPECT_NE(error.find("timed out after 60 s"), std::string::npos) << error;
    }
    // A late answer goes nowhere.
    if (source->heldVersion) std::exchange(source->heldVersion, {})(PackageVersionResult{true, {}, "late"});
    if (source->heldManifest) std::exchange(source->heldManifest, {})(PackageOperationResult{true, {}});
    te.Frames(1);
  }
  // The successful update named the version already in use, and the answers sent after a time-out
  // must not have replaced it with "late".
  EXPECT_EQ(p.activeVersion(), manifest.version);
  WallClock::SetCurrent(nullptr);
}

TEST(AssetManagerTest, PackagesByNameAndTheDefault) {
  // Packages are registered in global state, so the test clears what earlier tests may have left
  // and cleans up after itself.
  AssetManager::Reset();
  EXPECT_EQ(AssetManager::TryGetPackage("GameRes"), nullptr);
  AssetPackage& p = AssetManager::GetOrCreatePackage("GameRes");
  EXPECT_EQ(&AssetManager::GetOrCreatePackage("GameRes"), &p);
  EXPECT_EQ(AssetManager::TryGetPackage("GameRes"), &p);
  EXPECT_THROW(AssetManager::CreatePackage("GameRes"), std::invalid_argument);
  EXPECT_EQ(AssetManager::defaultPackage(), nullptr);
  // Creating a package does not make it the default; until one is set, loads through the manager
  // fail with a handle instead of throwing.
  EXPECT_TRUE(AssetManager::LoadAssetSync("Config_A").isFailed()) << "no default package";
  AssetManager::SetDefaultPackage(p);
  EXPECT_EQ(AssetManager::defaultPackage(), &p);
  AssetManager::Reset();
}

TEST(AssetManagerTest, AsyncLoadWithoutADefaultPackageFails) {
  AssetManager::Reset();
  TestEngine te;
  auto t = AssetManager::LoadAssetAsync("Config_A");
  // With no bundle to open, one frame is enough to deliver the failure.
  te.Frames(1);
  ASSERT_TRUE(t.IsDone());
  EXPECT_TRUE(t.Result().isFailed());
}

}  // namespace
}  // namespace engine
