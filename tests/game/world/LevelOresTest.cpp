/*
 * Checks how ore fields open, lock, save and hand back their rocks, and how a locked field opens
 * when the depth is raised. Small fields made from JSON cover the decisions taken on
 * initialisation, while the built site is used for the cover's geometry and the timed unlock.
 * Results are compared as rock numbers, once from the saved list and once from the live rocks,
 * since the two can disagree. The unlock tests raise the depth with or without the upgrade screen
 * open, then follow the camera, mask, smoke and cover, or stop midway by destroying the level or
 * relaunching from copied files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/ScreenProbes.h"
#include "framework/ui/UIManager.h"
#include "game/models/GameEnums.h"
#include "game/world/CameraCtrl.h"
#include "game/world/LevelFixture.h"
#include "game/world/LevelOres.h"
#include "game/world/Ore.h"
#include "persistence/StorageModel.h"
#include "resources/ObjectPoolMgr.h"
#include "support/ScratchSaveFolder.h"

namespace game::test {
namespace {

using engine::Vector3;
using persistence::OreInfo;
using persistence::XYZ;

// Keeps the order of the list, so comparisons also check that new rocks are appended after those
// already saved.
std::vector<int32_t> SavedIds() {
  std::vector<int32_t> ids;
  for (const OreInfo& o : Models().Storage().OreList()) ids.push_back(o.Id);
  return ids;
}

// Sorted, because the order of the live rocks does not matter here. A reference whose rock is gone
// becomes -1, which makes the comparison fail instead of crashing.
std::vector<int32_t> LiveIds() {
  std::vector<int32_t> ids;
  for (const auto& o : Models().Game().Ores) ids.push_back(o ? o->id : -1);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// A field of two rocks with a plain node between them (numbering counts every child), a cover of
// one piece, a mask and a zone. The field stands at z 30.
std::string FieldJson(int32_t id) {
  // A rock's number is the field id times 1000 plus its child index. For id 1 the rocks get 1000
  // and 1002, as Marker uses up index 1. With the field at z 30, Rock0 stands at world z 32.675.
  return R"({"name": "Field", "position": [0, 0, 30],
    "components": [{"type": "LevelOres", "fields": {"id": )" +
         std::to_string(id) + R"(, "TMask": {"ref": "Mask"}, "unlockTrigger": {"ref": "Zone"}}}],
    "children": [
      {"name": "Ores", "children": [
        {"name": "Rock0", "position": [1.125, 0, 2.675], "rotation": [0, -90, 0],
         "components": [{"type": "Ore", "fields": {"oreType": 1}}]},
        {"name": "Marker"},
        {"name": "Rock2", "position": [-3, 0, 0], "components": [{"type": "Ore", "fields": {"oreType": 2}}]}]},
      {"name": "Lock", "children": [{"name": "Piece"}]},
      {"name": "Mask"},
      {"name": "Zone"}]})";
}

using LevelOresTest = LevelTest;

// A field deeper than the current depth stays locked if none of its rocks is saved. An open one
// saves its rocks and makes them live only while the first-save flag is set and the list holds
// none of them; otherwise its authored rocks are handed back, as in the second, third and fifth
// rows.
TEST_F(LevelOresTest, InitLocksOpensSavesOrHandsBackByDepthFlagAndSave) {
  struct Row {
    int32_t field;
    int32_t depth;
    bool firstSaveOre;
    bool savedAlready;  // the list holds one of the field's numbers
    bool coverShown;
    std::vector<int32_t> live;
    std::vector<int32_t> appended;
    bool released;
  };
  const Row rows[] = {
      {1, 1, true, false, false, {1000, 1002}, {1000, 1002}, false},
      {1, 1, false, false, false, {}, {}, true},
      {1, 1, true, true, false, {}, {}, true},
      {2, 1, true, false, true, {}, {}, false},
      {2, 3, false, true, false, {}, {}, true},
      {3, 3, true, false, false, {3000, 3002}, {3000, 3002}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("field " + std::to_string(row.field) + " depth " + std::to_string(row.depth) + " first " +
                 std::to_string(row.firstSaveOre) + " saved " + std::to_string(row.savedAlready));
    auto& storage = Models().Storage();
    storage.Setores_level(row.depth);
    storage.SetfirstSaveOre(row.firstSaveOre);
    // This is the number of Rock2 alone, so one saved rock is enough for the whole field to count
    // as saved.
    const OreInfo earlier{row.field * 1000 + 2, XYZ(0, 0, 0), XYZ(0, 0, 0), 2, 1};
    const std::vector<OreInfo> before = row.savedAlready ? std::vector<OreInfo>{earlier} : std::vector<OreInfo>{};
    storage.SetOreList(before);
    // The live rocks, the saved list, the depth and the flag outlast a row, so all four are set
    // again before the next field is made.
    game().Ores.clear();

    engine::GameObject* obj = te.Instantiate(FieldJson(row.field));
    auto* field = obj->GetComponent<LevelOres>();
    // Taken before Init, because a field that hands its rocks back moves them out of "Ores" and
    // the path would no longer find this one.
    engine::Ref<Ore> rock0(obj->transform()->Find("Ores/Rock0")->gameObject()->GetComponent<Ore>());
    // A value other than zero, so that the zero expected after Init proves a reset.
    rock0->curTriggerTimes = 3;
    field->Init();

    EXPECT_EQ(field->isLock, row.coverShown);
    EXPECT_EQ(obj->transform()->Find("Lock")->gameObject()->activeSelf(), row.coverShown);
    EXPECT_EQ(obj->transform()->Find("Mask")->gameObject()->activeSelf(), row.coverShown);
    EXPECT_EQ(obj->transform()->Find("Zone")->gameObject()->activeSelf(), row.coverShown);
    EXPECT_EQ(LiveIds(), row.live);
    std::vector<int32_t> want;
    if (row.savedAlready) want.push_back(earlier.Id);
    want.insert(want.end(), row.appended.begin(), row.appended.end());
    EXPECT_EQ(SavedIds(), want);
    // Saving a field's rocks uses the flag up. It stays set in the third and fourth rows, where
    // nothing was appended, and it was already off in the second and fifth.
    EXPECT_EQ(storage.firstSaveOre(), row.firstSaveOre && row.appended.empty());
    // Handed back rocks leave the field for their pool; the others carry their numbers at step 0.
    EXPECT_EQ(obj->transform()->Find("Ores")->childCount(), row.released ? 1 : 3);
    if (!row.released) {
      EXPECT_EQ(rock0->id, row.field * 1000);
      EXPECT_EQ(rock0->curTriggerTimes, 0);
    }
    // Every field records its authored layout, rounded, angles in [0, 360).
    const auto& origin = game().OreLevelsOrigin[row.field];
    ASSERT_EQ(origin.size(), 2u);
    EXPECT_EQ(origin[0].Id, row.field * 1000);
    EXPECT_EQ(origin[1].Id, row.field * 1000 + 2);
    // The position is in world space: x 1.125 is recorded as 1.12 and z 30 + 2.675 as 32.67. The
    // authored turn of -90 becomes 270.
    EXPECT_EQ(*origin[0].Position, XYZ(1.12, 0, 32.67));
    EXPECT_EQ(*origin[0].Rotate, XYZ(0, 270, 0));
    EXPECT_EQ(origin[0].OreType, 1);
    EXPECT_EQ(origin[0].Step, 0);
    te.scene().Destroy(obj);
    te.Frames(1);
  }
}

// The xz rectangle a box covers in the world (the site's boxes are not turned).
struct Rect {
  float x0, x1, z0, z1;
};
// The centre goes through the transform but the size does not, so the result holds for boxes at
// unit scale.
Rect RectOf(const engine::BoxCollider& box) {
  const Vector3 c = box.transform()->TransformPoint(box.center());
  const Vector3 h = box.size() * 0.5f;
  return {c.x - h.x, c.x + h.x, c.z - h.z, c.z + h.z};
}

// The vehicle's body is stopped by the cover, but its drill sticks out further. If the cover's
// edge is at least that overhang away from each rock's trigger on all four sides, the drill cannot
// touch a rock from outside.
TEST_F(LevelOresTest, ALockedFieldsCoverKeepsTheVehiclesDrillOffEveryRock) {
  Build();
  // How far the drill reaches past the body, whichever way the vehicle turns: its farthest
  // corner from the vehicle's centre, less the nearest the body's side lets the centre come.
  engine::Transform* car = At("PlayerCar");
  const auto* body = car->gameObject()->GetComponent<engine::BoxCollider>();
  const auto* drill = At("PlayerCar/Drill")->gameObject()->GetComponent<engine::BoxCollider>();
  float farthest = 0.0f;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      // Works out the four corners in the vehicle's own space, ignoring height. The drill's local
      // position is enough here because it sits directly under the vehicle.
      const Vector3 corner = drill->transform()->localPosition() + drill->center() +
                             Vector3{sx * drill->size().x, 0, sz * drill->size().z} * 0.5f;
      farthest = std::max(farthest, std::sqrt(corner.x * corner.x + corner.z * corner.z));
    }
  // With a farthest corner at 3 and body sides of 2 and 4, for example, the centre can come within
  // 1 of the cover and the drill would reach 3 - 1 = 2 past its edge.
  const float reach = farthest - std::min(body->size().x, body->size().z) * 0.5f;
  // Without a real overhang the margin checks below would prove next to nothing.
  ASSERT_GT(reach, 1.0f);

  for (int field = 2; field <= 4; ++field) {
    SCOPED_TRACE(field);
    const std::string path = "OreLevels/Field" + std::to_string(field);
    // The cover pieces join into one block.
    Rect cover{1e9f, -1e9f, 1e9f, -1e9f};
    float width = 0.0f;
    engine::Transform* lock = At(path + "/Lock");
    for (int k = 0; k < lock->childCount(); ++k) {
      const auto* box = lock->GetChild(k)->gameObject()->GetComponent<engine::BoxCollider>();
      ASSERT_NE(box, nullptr);
      const Rect r = RectOf(*box);
      width += r.x1 - r.x0;
      cover = {std::min(cover.x0, r.x0), std::max(cover.x1, r.x1), std::min(cover.z0, r.z0), std::max(cover.z1, r.z1)};
    }
    // The widths add up to the full span only if the pieces stand side by side along x: a gap
    // makes the sum smaller, an overlap makes it larger. Without this the joint rectangle could
    // hide a way through.
    EXPECT_NEAR(width, cover.x1 - cover.x0, 1e-3f);
    engine::Transform* rocks = At(path + "/Ores");
    for (int i = 0; i < rocks->childCount(); ++i) {
      const auto* trigger = rocks->GetChild(i)->gameObject()->GetComponent<engine::BoxCollider>();
      ASSERT_NE(trigger, nullptr);
      const Rect r = RectOf(*trigger);
      EXPECT_GE(r.x0 - cover.x0, reach) << i;
      EXPECT_GE(cover.x1 - r.x1, reach) << i;
      EXPECT_GE(r.z0 - cover.z0, reach) << i;
      EXPECT_GE(cover.z1 - r.z1, reach) << i;
    }
  }
}

// The unlock of field 2 on the shipped site while the upgrade screen is open.
class FieldUnlockTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // The view is registered before the build so that a test can open it at any time later.
    h.manager().AddViewConf("UpgradeView", framework::ViewConf(6, "Resources", "UI_UpgradeView"));
    h.AddResource("UI_UpgradeView", framework::uitest::ScreenJson("UpgradeView"));
    board = Build();
    ASSERT_NE(board, nullptr);
    te.Frames(2);
    // The list counts from 0, so index 1 is field 2.
    field2 = game().LevelOres[1].Get();
    ASSERT_TRUE(field2->isLock);
    cover = At("OreLevels/Field2/Lock");
    mask = At("OreLevels/Field2/Mask");
  }

  /// The depth raised as the upgrade screen does it, with the screen open.
  void RaiseDepthFromTheUpgradeScreen() {
    // The screen is opened before the depth is raised, because the unlock has to find it showing
    // in order to wait for it.
    ASSERT_TRUE(h.Open("UpgradeView", framework::ViewType::Panel));
    game().UpgradeVehicleAttrLevel(static_cast<int32_t>(VehicleAttributeType::Depth), 0, 0);
    ASSERT_EQ(Models().Storage().ores_level(), 2);
  }

  /// Smoke effects out of their pool under field 2.
  std::vector<engine::GameObject*> Smokes() const {
    // Looks at the field's direct children and counts the active ones with a particle system in
    // them. An effect that was switched off or moved elsewhere drops out, so an empty result means
    // that none is running here.
    std::vector<engine::GameObject*> out;
    engine::Transform* f = field2->transform();
    for (int i = 0; i < f->childCount(); ++i) {
      engine::GameObject* c = f->GetChild(i)->gameObject();
      if (c->activeSelf() && c->GetComponentInChildren<engine::ParticleSystem>()) out.push_back(c);
    }
    return out;
  }

  /// Frames until the real time since `t0` reaches `seconds`.
  void RunUntilReal(double t0, double seconds) {
    while (engine::Time::unscaledTime() - t0 < seconds - 1e-6) te.Frames(1);
  }

  GameBoard* board = nullptr;
  LevelOres* field2 = nullptr;
  engine::Transform* cover = nullptr;
  engine::Transform* mask = nullptr;
};

// Saving and showing are separate: the rocks are stored and live as soon as the depth rises, while
// the camera move and the cover's removal wait for the screen. A player who quits in between loses
// no rocks.
TEST_F(FieldUnlockTest, RocksAreSavedAtOnceAndTheCoverGoesOnItsRealTimeAfterTheScreenCloses) {
  const std::vector<int32_t> field1 = Range(1000, 15);
  RaiseDepthFromTheUpgradeScreen();
  // At once: the rocks in the list and live, the zone gone, the cover and mask still up.
  std::vector<int32_t> want = field1;
  for (int32_t n : Range(2000, 15)) want.push_back(n);
  EXPECT_EQ(SavedIds(), want);
  EXPECT_EQ(LiveIds(), want);
  for (const OreInfo& o : Models().Storage().OreList()) EXPECT_EQ(o.Step, 0);
  EXPECT_FALSE(field2->isLock);
  EXPECT_FALSE(At("OreLevels/Field2/UnlockAreaTrigger")->gameObject()->activeSelf());

  // Nothing moves while the screen shows.
  te.Seconds(3.0);
  // Three seconds cover many checks of the screen, so a sequence that did not wait would have been
  // seen by now.
  EXPECT_FALSE(board->CameraCtrl->IsAniming());
  EXPECT_TRUE(cover->gameObject()->activeSelf());
  EXPECT_TRUE(mask->gameObject()->activeSelf());

  h.manager().CloseView("UpgradeView");
  ASSERT_TRUE(PumpUntil([&] { return board->CameraCtrl->IsAniming(); }, 1.0));
  // Polled every 0.1 s of game time; the rest counts real time, so a slowed game does not hold it.
  const double t0 = engine::Time::unscaledTime();
  // At a quarter of the speed, a step timed by game time would come four times too late and miss
  // its window. The windows are 0.95 to 1.05 s for mask and smoke, 1.25 to 1.35 s for the cover
  // and 3.25 to 3.35 s for the end of the smoke.
  engine::Time::SetTimeScale(0.25f);
  te.Frames(1);
  engine::FollowCamera* cam = board->CameraCtrl->camera.Get();
  EXPECT_EQ(cam->follow(), cover);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 90.0f);

  RunUntilReal(t0, 0.95);
  EXPECT_TRUE(mask->gameObject()->activeSelf());
  EXPECT_TRUE(Smokes().empty());
  RunUntilReal(t0, 1.05);
  EXPECT_FALSE(mask->gameObject()->activeSelf());
  // The objects are kept, because once the smoke ends they are no longer found under the field and
  // must be looked up in the pool.
  const auto smokes = Smokes();
  ASSERT_EQ(smokes.size(), static_cast<size_t>(cover->childCount()));
  for (int i = 0; i < cover->childCount(); ++i) {
    const Vector3 piece = cover->GetChild(i)->position();
    const Vector3 at = smokes[static_cast<size_t>(i)]->transform()->position();
    EXPECT_NEAR(at.x, piece.x, 1e-4f);
    EXPECT_NEAR(at.y, 0.5f, 1e-4f);
    EXPECT_NEAR(at.z, piece.z, 1e-4f);
    EXPECT_TRUE(smokes[static_cast<size_t>(i)]->GetComponentInChildren<engine::ParticleSystem>()->isPlaying());
    EXPECT_LT(cover->GetChild(i)->localScale().x, 1.0f);  // shrinking
  }
  RunUntilReal(t0, 1.25);
  EXPECT_TRUE(cover->gameObject()->activeSelf());
  RunUntilReal(t0, 1.35);
  EXPECT_FALSE(cover->gameObject()->activeSelf());
  RunUntilReal(t0, 3.25);
  EXPECT_EQ(Smokes().size(), smokes.size());
  RunUntilReal(t0, 3.35);
  EXPECT_TRUE(Smokes().empty());
  // The effects must be back in the free list; vanishing from the field alone could also mean that
  // they were destroyed.
  const auto* free = pools->FreeObjects<resources::EftLGSmoke>();
  for (engine::GameObject* s : smokes)
    EXPECT_NE(std::find(free->begin(), free->end(), engine::Ref<engine::GameObject>(s)), free->end());
  // The time scale is global, so it is restored before the next wait and before other tests run.
  engine::Time::SetTimeScale(1.0f);

  // Another upgrade message changes nothing.
  framework::MessageManager::Instance().SendMessage("upgrade_attr", {});
  te.Seconds(1.0);
  EXPECT_EQ(SavedIds(), want);
  EXPECT_TRUE(Smokes().empty());
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

TEST_F(FieldUnlockTest, ARaiseFromAnotherScreenStartsAtOnceAndALevelDestroyedOnTheWayEndsQuietly) {
  game().UpgradeVehicleAttrLevel(static_cast<int32_t>(VehicleAttributeType::Depth), 0, 0);
  te.Frames(1);
  EXPECT_TRUE(board->CameraCtrl->IsAniming());
  // Just after the one-second step, so the smoke is out and the cover's removal still lies ahead
  // when the level is destroyed. The 3 s that follow run past the remaining steps, which must not
  // touch the destroyed objects.
  te.Seconds(1.1);
  EXPECT_FALSE(Smokes().empty());
  te.scene().Destroy(level);
  te.Seconds(3.0);
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

TEST_F(FieldUnlockTest, AProcessKilledBeforeTheScreenClosesComesBackWithEveryRockOfTheNewField) {
  RaiseDepthFromTheUpgradeScreen();
  te.Frames(30);  // the upgrade screen still open
  ASSERT_TRUE(h.manager().IsShowing("UpgradeView"));
  // The kill: the files as they are on disk now are all the next launch gets.
  orefield::test::ScratchSaveFolder disk{"killed"};
  // Copied while the first session is still running, so nothing that its teardown writes can get
  // into the copy.
  for (const auto& file : std::filesystem::directory_iterator(dir_))
    std::filesystem::copy(file.path(), disk.path() / file.path().filename());
  // The old session is ended against its own folder before the path changes. Pointing it at the
  // copy first would let a late write alter the state being tested.
  engine::Application::SetPersistentDataPath(dir_.string());
  te.scene().Destroy(level);
  te.Frames(1);
  Models().Reset();

  // The relaunch over those files.
  engine::Application::SetPersistentDataPath(disk.path().string());
  // The path has to be set before Init, which loads the models from it.
  Models().Init();
  board = Build();
  ASSERT_NE(board, nullptr);
  te.Frames(2);
  EXPECT_EQ(Models().Storage().ores_level(), 2);
  EXPECT_FALSE(game().LevelOres[1]->isLock);
  std::vector<int32_t> want = Range(1000, 15);
  for (int32_t n : Range(2000, 15)) want.push_back(n);
  EXPECT_EQ(SavedIds(), want);
  EXPECT_EQ(LiveIds(), want);
  // The restored rocks hang under the common parent and not under their fields, so they were made
  // from the saved list and are not the authored ones.
  for (const auto& rock : game().Ores) EXPECT_EQ(rock->transform()->parent(), board->oresParent.Get());
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
  // The level and the models are shut down here, while `disk` is still in scope, so the folder
  // outlives the session that uses it.
  te.scene().Destroy(level);
  te.Frames(1);
  Models().Reset();
}

}  // namespace
}  // namespace game::test
