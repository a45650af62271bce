/*
 * Tests the object pools from the template package up to the end of the manager's life. The
 * fixture writes a package with one template per kind, makes it the default, creates an
 * ObjectPoolMgr in a test scene and runs frames until its Init task is done. The tests then take
 * and release copies and compare the free lists with the scene hierarchy. The last ones cover
 * templates that fail to load, kinds without a pool, clearing, and a manager destroyed during or
 * after its fill.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetManager.h"
#include "engine/template/ComponentRegistry.h"
#include "resources/FileOffsetDecryption.h"
#include "resources/ObjectPoolMgr.h"
#include "resources/PoolKinds.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"

namespace resources {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// The pooled kinds and their template locations, written out independently of the code's table.
struct ExpectedKind {
  // A type_index can be stored and compared, which lets the tests loop over kinds instead of
  // naming each as a template argument.
  std::type_index type;
  std::string_view name;
  std::string_view location;
};
// The order matters, because tests compare it by index with PooledKinds() and with the manager's
// children. Locations are spelled out since they do not follow from the names: EftLGSmoke is at
// "Eft_EfLGSmoke" and MoneyItem has the prefix "Item_".
const std::array<ExpectedKind, 25> kExpected = {{
    {typeid(OreGoldItem), "OreGoldItem", "Ore_OreGoldItem"},
    {typeid(OreGold), "OreGold", "Ore_OreGold"},
    {typeid(OreIronItem), "OreIronItem", "Ore_OreIronItem"},
    {typeid(OreIron), "OreIron", "Ore_OreIron"},
    {typeid(OreCopperItem), "OreCopperItem", "Ore_OreCopperItem"},
    {typeid(OreCopper), "OreCopper", "Ore_OreCopper"},
    {typeid(Stone4Item), "Stone4Item", "Ore_Stone4Item"},
    {typeid(Stone4), "Stone4", "Ore_Stone4"},
    {typeid(Stone5Item), "Stone5Item", "Ore_Stone5Item"},
    {typeid(Stone5), "Stone5", "Ore_Stone5"},
    {typeid(Stone6Item), "Stone6Item", "Ore_Stone6Item"},
    {typeid(Stone6), "Stone6", "Ore_Stone6"},
    {typeid(Stone7Item), "Stone7Item", "Ore_Stone7Item"},
    {typeid(Stone7), "Stone7", "Ore_Stone7"},
    {typeid(Stone8Item), "Stone8Item", "Ore_Stone8Item"},
    {typeid(Stone8), "Stone8", "Ore_Stone8"},
    {typeid(Stone9Item), "Stone9Item", "Ore_Stone9Item"},
    {typeid(Stone9), "Stone9", "Ore_Stone9"},
    {typeid(IronProcessItem), "IronProcessItem", "Ore_IronProcessItem"},
    {typeid(CopperProcessItem), "CopperProcessItem", "Ore_CopperProcessItem"},
    {typeid(GoldProcessItem), "GoldProcessItem", "Ore_GoldProcessItem"},
    {typeid(MoneyItem), "MoneyItem", "Item_MoneyItem"},
    {typeid(EftLGSmoke), "EftLGSmoke", "Eft_EfLGSmoke"},
    {typeid(EftGetMoney), "EftGetMoney", "Eft_EftGetMoney"},
    {typeid(EftOreBroken), "EftOreBroken", "Eft_EftOreBroken"},
}};

// A kind that has no pool.
struct NotPooled {};

// Destroys the pool manager from a copy's Awake: a hook that ends the manager in the middle of a fill.
class DestroyPoolMgrOnAwake : public engine::Component {
 public:
  void Awake() override {
    // Once the manager is destroyed Instance() is null, so a later copy's Awake does nothing.
    if (ObjectPoolMgr* mgr = ObjectPoolMgr::Instance()) mgr->gameObject()->scene()->Destroy(mgr->gameObject());
  }
};

std::string TemplateNamed(std::string_view name) {
  // For "Ore_OreGold" this gives {"name":"Ore_OreGold","children":[{"name":"Body"}]}.
  return R"({"name":")" + std::string(name) + R"(","children":[{"name":"Body"}]})";
}

class ObjectPoolMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Template text refers to the component by this string, so it has to be registered before such
    // a template is instantiated.
    engine::ComponentRegistry::Register<DestroyPoolMgrOnAwake>("PoolTestDestroyPoolMgrOnAwake");
    engine::AssetManager::Reset();
  }
  void TearDown() override { engine::AssetManager::Reset(); }

  // Every kind's template is a small tree whose root is named after its location, so each copy
  // tells where it came from. `skip` leaves one location out; `replace` puts other content there.
  void UsePackage(std::string_view skip = {}, std::string_view replaceAt = {},
                  std::optional<std::pair<engine::AssetKind, std::string>> replacement = std::nullopt) {
    // Tests that loop over cases call this again, so the earlier package is reset before its files
    // are replaced.
    engine::AssetManager::Reset();
    files = std::make_unique<orefield::test::TestPackage>();
    for (const ExpectedKind& k : kExpected) {
      // The default skip is empty and equals no location, so nothing is left out.
      if (k.location == skip) continue;
      // One bundle per group, named in lower case as the packer does: "ore", "item", "eft".
      std::string bundle(k.location.substr(0, k.location.find('_')));
      for (char& ch : bundle) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (k.location == replaceAt && replacement) {
        files->Add(bundle, std::string(k.location), replacement->first, replacement->second);
      } else {
        files->Add(bundle, std::string(k.location), engine::AssetKind::Template, TemplateNamed(k.location));
      }
    }
    files->Write();
    auto& p = engine::AssetManager::GetOrCreatePackage("GameRes");
    auto r = p.Initialize({files->folder(), std::make_shared<FileOffsetDecryption>()});
    ASSERT_TRUE(r.succeeded) << r.error;
    engine::AssetManager::SetDefaultPackage(p);
  }

  ObjectPoolMgr* MakeManager(Vector3 at = {}) {
    GameObject* go = te.scene().CreateGameObject("ObjectPoolMgr");
    go->transform()->SetPosition(at);
    return go->AddComponent<ObjectPoolMgr>();
  }

  void RunUntilDone(engine::Task<>& task) {
    // Stops after 600 frames so that a stuck task cannot hang the run. It does not report that, so
    // callers check the task's state themselves.
    for (int i = 0; i < 600 && !task.IsDone(); ++i) te.Frames(1);
  }

  // A manager whose pools are filled from the test package.
  ObjectPoolMgr* Ready(Vector3 at = {}) {
    UsePackage();
    ObjectPoolMgr* mgr = MakeManager(at);
    engine::Task<> init = mgr->Init();
    RunUntilDone(init);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_TRUE(init.IsSucceeded());
    return mgr;
  }

  template <typename T>
  std::vector<GameObject*> Free(const ObjectPoolMgr& mgr) const {
    std::vector<GameObject*> out;
    // A kind without a pool gives the same empty vector as an empty pool; tests that must tell
    // them apart call FreeObjects directly.
    if (const auto* list = mgr.FreeObjects<T>()) {
      for (const Ref<GameObject>& r : *list) out.push_back(r.Get());
    }
    return out;
  }

  orefield::test::TestEngine te;
  std::unique_ptr<orefield::test::TestPackage> files;
};

TEST_F(ObjectPoolMgrTest, TheKindsAreTheTwentyFiveInTheirInitOrder) {
  auto kinds = PooledKinds();
  ASSERT_EQ(kinds.size(), kExpected.size());
  // Compared position by position, so reordering the kinds fails here even when the set is
  // unchanged.
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(kinds[i].type, kExpected[i].type) << i;
    EXPECT_EQ(kinds[i].name, kExpected[i].name) << i;
    EXPECT_EQ(kinds[i].location, kExpected[i].location) << i;
  }
}

TEST_F(ObjectPoolMgrTest, InitFillsEveryPoolWithFiveInactiveCopiesUnderTheManager) {
  ObjectPoolMgr* mgr = Ready();
  engine::Transform* root = mgr->transform();
  // 25 kinds with 5 copies each.
  EXPECT_EQ(root->childCount(), 125);
  for (size_t k = 0; k < kExpected.size(); ++k) {
    const ExpectedKind& kind = kExpected[k];
    const ObjectPoolMgr::FreeList* list = mgr->FreeObjects(kind.type);
    ASSERT_NE(list, nullptr) << kind.name;
    ASSERT_EQ(list->size(), 5u) << kind.name;
    for (const Ref<GameObject>& obj : *list) {
      ASSERT_TRUE(obj) << kind.name;
      EXPECT_FALSE(obj->activeSelf()) << kind.name;
      EXPECT_EQ(obj->transform()->parent(), root) << kind.name;
      EXPECT_EQ(obj->name(), kind.location) << kind.name;
    }
    ASSERT_NE(mgr->TemplateOf(kind.type), nullptr) << kind.name;
    // Children are checked by index: kind 2, OreIronItem, must own children 10 to 14.
    EXPECT_EQ(mgr->TemplateOf(kind.type)->location(), kind.location);
    // The fills ran in the table's order: the manager's children come in runs of five per kind.
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(root->GetChild(static_cast<int>(k) * 5 + i)->gameObject()->name(), kind.location);
  }
  EXPECT_TRUE(te.Errors().empty());
}

TEST_F(ObjectPoolMgrTest, InstanceIsPublishedWhenTheManagerIsCreated) {
  // Init is not called here, so creating the component must be enough to publish the instance.
  UsePackage();
  ObjectPoolMgr* mgr = MakeManager();
  EXPECT_EQ(ObjectPoolMgr::Instance(), mgr);
}

TEST_F(ObjectPoolMgrTest, GetTakesTheNewestCopyAndReleaseGivesItBackLastInFirstOut) {
  ObjectPoolMgr* mgr = Ready();
  std::vector<GameObject*> before = Free<OreGold>(*mgr);

  GameObject* a = mgr->Get<OreGold>();
  // The free list works as a stack. From copies 0 to 4 the first Get takes 4 and the second takes
  // 3.
  EXPECT_EQ(a, before.back());
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(Free<OreGold>(*mgr).size(), 4u);
  GameObject* b = mgr->Get<OreGold>();
  EXPECT_EQ(b, before[3]);

  // Released in the reverse order of taking, so a is on top again and the next two Gets return a
  // and then b.
  mgr->Release<OreGold>(b);
  mgr->Release<OreGold>(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), mgr->transform());
  EXPECT_EQ(Free<OreGold>(*mgr).back(), a);
  EXPECT_EQ(mgr->Get<OreGold>(), a);
  EXPECT_EQ(mgr->Get<OreGold>(), b);
}

TEST_F(ObjectPoolMgrTest, AnEmptyPoolMakesASixthCopyAndKeepsItWhenReleased) {
  ObjectPoolMgr* mgr = Ready();
  std::vector<GameObject*> five = Free<Stone7>(*mgr);
  std::vector<GameObject*> out;
  // Five Gets empty the pool, and the sixth has to make a new copy from the template.
  for (int i = 0; i < 6; ++i) out.push_back(mgr->Get<Stone7>());

  GameObject* sixth = out.back();
  ASSERT_NE(sixth, nullptr);
  EXPECT_EQ(std::find(five.begin(), five.end(), sixth), five.end());
  EXPECT_EQ(sixth->name(), "Ore_Stone7");
  EXPECT_TRUE(sixth->activeSelf());
  EXPECT_EQ(sixth->transform()->parent(), mgr->transform());

  for (GameObject* o : out) mgr->Release<Stone7>(o);
  // The pool grows to six and is not cut back to the five it was filled with.
  EXPECT_EQ(Free<Stone7>(*mgr).size(), 6u);
}

TEST_F(ObjectPoolMgrTest, AnObjectReleasedTwiceIsListedOnce) {
  ObjectPoolMgr* mgr = Ready();
  GameObject* a = mgr->Get<MoneyItem>();
  mgr->Release<MoneyItem>(a);
  // With a listed twice, two later Gets could hand the same object to two users. The size is 4 + 1
  // = 5, not 6.
  mgr->Release<MoneyItem>(a);
  std::vector<GameObject*> list = Free<MoneyItem>(*mgr);
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(std::count(list.begin(), list.end(), a), 1);
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(ObjectPoolMgrTest, ReleasingNothingChangesNothing) {
  ObjectPoolMgr* mgr = Ready();
  mgr->Release<MoneyItem>(nullptr);
  EXPECT_EQ(Free<MoneyItem>(*mgr).size(), 5u);
}

TEST_F(ObjectPoolMgrTest, GetWithAParentKeepsTheWorldPositionAndAPositionPlacesIt) {
  // The manager is away from the origin, so its copies start at world (10, 0, 0) and a lost world
  // position would show.
  ObjectPoolMgr* mgr = Ready(Vector3{10, 0, 0});
  GameObject* holder = te.scene().CreateGameObject("Holder");
  holder->transform()->SetPosition({0, 5, 0});

  struct Case {
    const char* name;
    bool withParent;
    std::optional<Vector3> pos;
    Vector3 world;
  };
  // "parent only" has to come first. Each case gets the copy the case before it released, still at
  // its last world position, and this case expects the untouched (10, 0, 0).
  const Case cases[] = {
      {"parent only", true, std::nullopt, {10, 0, 0}},
      {"position only", false, Vector3{3, 4, 5}, {3, 4, 5}},
      {"parent and position", true, Vector3{-1, 2, 7}, {-1, 2, 7}},
  };
  for (const Case& c : cases) {
    // A null parent leaves the copy under the manager. With the holder at (0, 5, 0), a copy that
    // kept its local position instead would end up at y 5, not 0.
    GameObject* obj = mgr->Get<EftGetMoney>(c.withParent ? holder->transform() : nullptr, c.pos);
    ASSERT_NE(obj, nullptr) << c.name;
    EXPECT_EQ(obj->transform()->parent(), c.withParent ? holder->transform() : mgr->transform()) << c.name;
    EXPECT_TRUE(obj->activeInHierarchy()) << c.name;
    Vector3 p = obj->transform()->position();
    EXPECT_NEAR(p.x, c.world.x, 1e-5) << c.name;
    EXPECT_NEAR(p.y, c.world.y, 1e-5) << c.name;
    EXPECT_NEAR(p.z, c.world.z, 1e-5) << c.name;

    // Back under the manager, where it was left in the world.
    mgr->Release<EftGetMoney>(obj);
    EXPECT_EQ(obj->transform()->parent(), mgr->transform()) << c.name;
    EXPECT_NEAR(obj->transform()->position().x, c.world.x, 1e-5) << c.name;
    EXPECT_NEAR(obj->transform()->position().y, c.world.y, 1e-5) << c.name;
  }
}

TEST_F(ObjectPoolMgrTest, DestroyedEntriesAreDroppedAndActiveOnesSkipped) {
  ObjectPoolMgr* mgr = Ready();
  std::vector<GameObject*> list = Free<OreIronItem>(*mgr);
  te.scene().Destroy(list[4]);  // destroyed while pooled
  list[3]->SetActive(true);     // someone else turned it on: not free to hand out

  // Searching from the top, Get drops the destroyed entry 4, passes over the active entry 3 and
  // returns entry 2. Entry 3 stays listed, which leaves 0, 1 and 3.
  EXPECT_EQ(mgr->Get<OreIronItem>(), list[2]);
  std::vector<GameObject*> after = Free<OreIronItem>(*mgr);
  EXPECT_EQ(after, (std::vector<GameObject*>{list[0], list[1], list[3]}));
}

TEST_F(ObjectPoolMgrTest, ASecondInitFailsAndChangesNothing) {
  ObjectPoolMgr* mgr = Ready();
  std::vector<GameObject*> gold = Free<OreGold>(*mgr);

  engine::Task<> again = mgr->Init();
  RunUntilDone(again);
  ASSERT_TRUE(again.IsFailed());
  // The error is stored in the task and only thrown when Result is read.
  EXPECT_THROW(again.Result(), std::logic_error);
  // Extra frames give a wrongly started second fill time to show up in the counts below.
  te.Frames(3);
  EXPECT_EQ(mgr->transform()->childCount(), 125);
  EXPECT_EQ(Free<OreGold>(*mgr), gold);
  for (const ExpectedKind& k : kExpected) EXPECT_EQ(mgr->FreeObjects(k.type)->size(), 5u) << k.name;
}

TEST_F(ObjectPoolMgrTest, ATemplateThatCannotBeLoadedFailsInitWhileTheOtherPoolsFill) {
  struct Case {
    const char* name;
    std::string_view skip;
    std::optional<std::pair<engine::AssetKind, std::string>> replacement;
  };
  const Case cases[] = {
      {"nothing at the location", "Ore_Stone6", std::nullopt},
      {"a text, not a template", {}, std::make_pair(engine::AssetKind::Text, std::string("just text"))},
      {"a template that does not parse", {}, std::make_pair(engine::AssetKind::Template, std::string(R"({"name":1})"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case either leaves out Ore_Stone6 or replaces its content, never both.
    UsePackage(c.skip, c.replacement ? "Ore_Stone6" : "", c.replacement);
    ObjectPoolMgr* mgr = MakeManager();
    engine::Task<> init = mgr->Init();
    RunUntilDone(init);
    ASSERT_TRUE(init.IsFailed());
    try {
      init.Result();
    } catch (const std::runtime_error& e) {
      // The message must name the location that failed; an exception of another type would escape
      // and fail the test.
      EXPECT_NE(std::string(e.what()).find("Ore_Stone6"), std::string::npos) << e.what();
    }
    // The pool exists but is empty and has no template, so Get returns null here instead of
    // raising the error for a kind without a pool.
    ASSERT_NE(mgr->FreeObjects<Stone6>(), nullptr);
    EXPECT_TRUE(mgr->FreeObjects<Stone6>()->empty());
    EXPECT_EQ(mgr->TemplateOf(typeid(Stone6)), nullptr);
    EXPECT_EQ(mgr->Get<Stone6>(), nullptr);
    for (const ExpectedKind& k : kExpected) {
      if (k.type != typeid(Stone6)) {
        EXPECT_EQ(mgr->FreeObjects(k.type)->size(), 5u) << k.name;
      }
    }
    // Removed together with its copies, so the next case starts with only its own manager in the
    // scene.
    te.scene().Destroy(mgr->gameObject());
    te.Frames(1);
  }
}

TEST_F(ObjectPoolMgrTest, GetOfAKindWithoutAPoolRaisesItsName) {
  UsePackage();
  ObjectPoolMgr* mgr = MakeManager();
  auto message = [](auto get) {
    try {
      get();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    // Returned when nothing was thrown, so a missing error shows up as a mismatch in the
    // comparison.
    return std::string("no error");
  };
  // Before Init no kind has a pool.
  EXPECT_EQ(message([&] { mgr->Get<OreGold>(); }), "OreGold Pool Not Initialized");
  EXPECT_EQ(message([&] { mgr->Get<EftLGSmoke>(); }), "EftLGSmoke Pool Not Initialized");
  engine::Task<> init = mgr->Init();
  RunUntilDone(init);
  // Init creates pools only for the listed kinds, so this one still raises afterwards.
  EXPECT_EQ(message([&] { mgr->Get<NotPooled>(); }), "NotPooled Pool Not Initialized");
}

TEST_F(ObjectPoolMgrTest, ReleaseOfAKindWithoutAPoolDestroysTheObject) {
  ObjectPoolMgr* mgr = Ready();
  Ref<GameObject> stray(te.scene().CreateGameObject("Stray"));
  mgr->Release<NotPooled>(stray.Get());
  // The reference turns false at once, without a frame having to pass.
  EXPECT_FALSE(stray);
}

TEST_F(ObjectPoolMgrTest, ClearDestroysTheFreeObjectsButKeepsTheTemplates) {
  ObjectPoolMgr* mgr = Ready();
  Ref<GameObject> pooled(Free<OreCopper>(*mgr).front());
  mgr->Clear();
  // The objects count as destroyed straight away, but the manager's child count is only checked
  // after a frame.
  EXPECT_FALSE(pooled);
  for (const ExpectedKind& k : kExpected) EXPECT_TRUE(mgr->FreeObjects(k.type)->empty()) << k.name;
  te.Frames(1);
  EXPECT_EQ(mgr->transform()->childCount(), 0);
  // The list is empty, so a non-null result proves that the template survived Clear.
  GameObject* fresh = mgr->Get<OreCopper>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->name(), "Ore_OreCopper");
}

TEST_F(ObjectPoolMgrTest, ClearPoolForgetsTheFreeObjectsWithoutDestroyingThem) {
  ObjectPoolMgr* mgr = Ready();
  std::vector<GameObject*> kept = Free<EftOreBroken>(*mgr);
  mgr->ClearPool<EftOreBroken>();
  EXPECT_TRUE(mgr->FreeObjects<EftOreBroken>()->empty());
  te.Frames(1);
  for (GameObject* o : kept) {
    EXPECT_FALSE(o->IsDestroyed());
    EXPECT_FALSE(o->activeSelf());
  }
  GameObject* fresh = mgr->Get<EftOreBroken>();
  EXPECT_EQ(std::find(kept.begin(), kept.end(), fresh), kept.end());
  // The five forgotten copies remain children of the manager: 125 plus the new one makes 126.
  EXPECT_EQ(mgr->transform()->childCount(), 126);
}

TEST_F(ObjectPoolMgrTest, AfterTheManagerIsDestroyedGetGivesNothingAndReleaseDestroys) {
  ObjectPoolMgr* mgr = Ready();
  Ref<GameObject> out(mgr->Get<OreIron>(nullptr, Vector3{0, 0, 0}));
  GameObject* holder = te.scene().CreateGameObject("Holder");
  // Moved out from under the manager, so destroying the manager's object does not take this one
  // with it.
  out->transform()->SetParent(holder->transform());
  te.scene().Destroy(mgr->gameObject());

  // The manager's memory lives until the end of the frame; it already hands out nothing.
  EXPECT_EQ(ObjectPoolMgr::Instance(), nullptr);
  // These calls on mgr have to come before the next frame, which frees it.
  EXPECT_EQ(mgr->Get<OreIron>(), nullptr);
  mgr->Release<OreIron>(out.Get());
  EXPECT_FALSE(out);
  te.Frames(1);
  EXPECT_EQ(te.scene().Find("ObjectPoolMgr"), nullptr);
  EXPECT_EQ(holder->transform()->childCount(), 0);
}

TEST_F(ObjectPoolMgrTest, AManagerDestroyedDuringItsFillIsLeftAlone) {
  struct Case {
    const char* name;
    bool destroyBeforeLoads;  // gone before any template arrived
    bool destroyFromACopy;    // a copy's Awake destroys it in the middle of the fills
  };
  const Case cases[] = {{"destroyed before the loads complete", true, false},
                        {"destroyed by a copy's hook", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.destroyFromACopy) {
      // Ore_OreCopper is sixth in the table, so five pools are already filled when this copy's
      // Awake destroys the manager.
      UsePackage({}, "Ore_OreCopper",
                 std::make_pair(
                     engine::AssetKind::Template,
                     std::string(R"({"name":"Saboteur","components":[{"type":"PoolTestDestroyPoolMgrOnAwake"}]})")));
    } else {
      UsePackage();
    }
    ObjectPoolMgr* mgr = MakeManager();
    engine::Task<> init = mgr->Init();
    // No frame has run since Init was called, so the manager goes before the loads are pumped.
    if (c.destroyBeforeLoads) te.scene().Destroy(mgr->gameObject());
    RunUntilDone(init);
    te.Frames(2);
    EXPECT_TRUE(init.IsDone());
    // Losing the manager ends the task quietly: it must finish, and without an error.
    EXPECT_FALSE(init.IsFailed());
    // Nothing was made for the dead manager, nor left lying at the scene root.
    EXPECT_EQ(te.scene().roots().size(), 0u);
    // gtest evaluates the message only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
  }
}

}  // namespace
}  // namespace resources
