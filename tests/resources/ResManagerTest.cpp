/*
 * Runs ResManager loads against a real package written to a temporary folder. SetUp writes the
 * bundles, initializes the package through FileOffsetDecryption and makes it the default, because
 * the loads pass a location but no package. Loading is a task, so the tests step engine frames
 * until it ends and then read its result.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetManager.h"
#include "resources/FileOffsetDecryption.h"
#include "resources/ResManager.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"

namespace resources {
namespace {

class ResManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.Add("robot", "Robot_Robot1", engine::AssetKind::Template, R"({"name":"Robot1","children":[{"name":"Body"}]})")
        .Add("robot", "Robot_Bad", engine::AssetKind::Template, R"({"name":1})")
        .AddText("robot", "Robot_Notes", "not a template");
    files.Write();
    engine::AssetManager::Reset();
    auto& p = engine::AssetManager::GetOrCreatePackage("GameRes");
    // A fatal failure here leaves SetUp before the default package is set, and gtest then skips
    // the test body.
    ASSERT_TRUE(p.Initialize({files.folder(), std::make_shared<FileOffsetDecryption>()}).succeeded);
    engine::AssetManager::SetDefaultPackage(p);
  }
  // Runs before the members are destroyed, so the asset manager is reset while the engine and the
  // bundle files still exist.
  void TearDown() override { engine::AssetManager::Reset(); }

  template <typename T>
  T Run(engine::Task<T> task) {
    // The cap keeps a stuck load from hanging the test: 600 frames at 1/60 s are 10 simulated
    // seconds.
    for (int i = 0; i < 600 && !task.IsDone(); ++i) te.Frames(1);
    return task.Result();
  }

  orefield::test::TestEngine te;
  orefield::test::TestPackage files;
};

TEST_F(ResManagerTest, EveryCallGivesANewCopyWithoutParent) {
  auto a = Run(ResManager::Instance().LoadGameobject("Robot_Robot1"));
  auto b = Run(ResManager::Instance().LoadGameobject("Robot_Robot1"));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(a->name(), "Robot1");
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_EQ(a->transform()->childCount(), 1);
}

TEST_F(ResManagerTest, NothingThereOrNoTemplateGivesNone) {
  EXPECT_FALSE(Run(ResManager::Instance().LoadGameobject("Robot_Robot9")));
  EXPECT_FALSE(Run(ResManager::Instance().LoadGameobject("Robot_Notes")));
}

TEST_F(ResManagerTest, AFailedLoadEndsTheTaskWithItsError) {
  // Run is not used here because it would call Result, which throws before IsFailed could be
  // checked.
  auto task = ResManager::Instance().LoadGameobject("Robot_Bad");
  for (int i = 0; i < 600 && !task.IsDone(); ++i) te.Frames(1);
  ASSERT_TRUE(task.IsFailed());
  EXPECT_THROW(task.Result(), std::runtime_error);
}

}  // namespace
}  // namespace resources
