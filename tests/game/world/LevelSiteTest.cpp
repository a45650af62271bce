/*
 * Checks that the built level offers what the game code looks for: nodes and tags, board
 * references, the looks of each building, the ore fields, clear birth points and robot targets
 * that can be walked to. The fixture builds the level anew for each test and keeps its board;
 * tests reach the rest through the board's references or by node path. Questions of place are
 * answered on the ground plane, with box colliders flattened to Area rectangles. The navigation
 * and building-look tests also run frames, because agents walk and looks start listening only
 * then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "game/world/BuildingItem.h"
#include "game/world/LevelFixture.h"
#include "game/world/LevelOres.h"
#include "game/world/Ore.h"
#include "game/zones/BuilderTrigger.h"
#include "game/zones/PlayerUpgradeTrigger.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

using engine::Vector3;

/// A box collider's world box on the ground plane (the site turns nothing about x or z).
struct Area {
  // The lower bound comes first on each axis; Holds finds nothing inside a rectangle whose bounds
  // are swapped.
  float x0, x1, z0, z1;
  // Edges count as inside and the height is ignored, so a point above or below the box is held
  // too.
  bool Holds(Vector3 p) const { return p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1; }
};
// The size is multiplied by the world scale, so scaled parents count. A box of size 2 under a
// scale of 3, on a node at x 5 with no offset of its own, reaches from x 2 to x 8.
Area AreaOf(const engine::BoxCollider& box) {
  const engine::Transform* t = box.transform();
  const Vector3 c = t->position() + box.center();
  const Vector3 s = box.size();
  const Vector3 k = t->lossyScale();
  return {c.x - s.x * k.x / 2, c.x + s.x * k.x / 2, c.z - s.z * k.z / 2, c.z + s.z * k.z / 2};
}

class LevelSiteTest : public LevelTest {
 protected:
  // The base fixture is set up first because Build relies on it. A fatal failure in SetUp keeps
  // gtest from running the test body, which is why the tests use `board` without checking it.
  void SetUp() override {
    LevelTest::SetUp();
    board = Build();
    ASSERT_NE(board, nullptr);
  }
  template <typename T>
  T* On(const std::string& path) {
    // A missing node and a missing component end the same way: a recorded failure that names the
    // path, and a null result. The test itself goes on.
    engine::Transform* t = At(path);
    T* c = t ? t->gameObject()->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  GameBoard* board = nullptr;
};

TEST_F(LevelSiteTest, TheWorkerTheVehicleAndTheCameraHaveTheirParts) {
  struct Node {
    const char* path;
    // Null where the tag is not compared.
    const char* tag;
  };
  const Node nodes[] = {
      {"Player", "Player"},
      {"Player/follow", nullptr},
      {"Player/carry", nullptr},
      {"Player/model_buff7/oreParent", nullptr},
      {"Player/buff_speed", nullptr},
      {"Player/eft_walk", nullptr},
      {"PlayerCar", "PlayerCar"},
      {"PlayerCar/seat", nullptr},
      {"PlayerCar/model/heads/drillHead/drillHeadAnim", nullptr},
      {"PlayerCar/model/heads/collectHead/collect", nullptr},
      {"PlayerCar/model/heads/collectHead/model", nullptr},
      {"PlayerCar/model/heads/collectHead/model_buff", nullptr},
      {"PlayerCar/model/heads/crystalHead/crystalHeadAnim/model_buff", nullptr},
      {"PlayerCar/Drill", "Drill"},
      {"PlayerCar/ef_attack", nullptr},
      {"CameraRig/Main Camera", "MainCamera"},
  };
  for (const Node& n : nodes) {
    engine::Transform* t = At(n.path);
    if (t && n.tag) {
      EXPECT_EQ(t->gameObject()->tag(), n.tag) << n.path;
    }
  }
  EXPECT_EQ(board->PlayerCtrl->transform()->parent(), board->transform()) << "the worker is a child of the root";
  EXPECT_NE(board->PlayerCtrl->gameObject()->GetComponent<engine::Collider>(), nullptr);
  // Compared with the node found by path, so a reference that is set but leads to some other node
  // fails as well.
  EXPECT_EQ(board->PlayerCtrl->carryOreParent.Get(), At("Player/carry"));
  EXPECT_EQ(board->PlayerCar->playerParent.Get(), At("PlayerCar/seat"));
  EXPECT_NE(On<engine::Collider>("PlayerCar/Drill"), nullptr);
  for (int w = 1; w <= 4; ++w) EXPECT_EQ(At("PlayerCar/CarWheel" + std::to_string(w))->childCount(), 2) << w;
  EXPECT_EQ(At("PlayerCar/model/heads/drillHead/drillHeadAnim")->childCount(), 2);
  EXPECT_NE(board->CameraCtrl.Get(), nullptr);
  EXPECT_NE(On<engine::Camera>("CameraRig/Main Camera"), nullptr);
  EXPECT_NE(board->GuideCtrl.Get(), nullptr);
}

TEST_F(LevelSiteTest, EveryBoardReferenceIsSet) {
  // Each reference is turned into a bool at once, and the loop uses EXPECT, so a single run names
  // all the unset ones.
  const std::vector<std::pair<const char*, bool>> refs = {
      {"PlayerCtrl", bool(board->PlayerCtrl)},
      {"CameraCtrl", bool(board->CameraCtrl)},
      {"PlayerCar", bool(board->PlayerCar)},
      {"OreItemParent", bool(board->OreItemParent)},
      {"robotsParent", bool(board->robotsParent)},
      {"robotsBirths", bool(board->robotsBirths)},
      {"oreLevels", bool(board->oreLevels)},
      {"oresParent", bool(board->oresParent)},
      {"buildingParent", bool(board->buildingParent)},
      {"propParent", bool(board->propParent)},
      {"prop1Birth", bool(board->prop1Birth)},
      {"prop9Birth", bool(board->prop9Birth)},
      {"prop10Birth", bool(board->prop10Birth)},
      {"CarInTrigger", bool(board->CarInTrigger)},
      {"CarOutTrigger", bool(board->CarOutTrigger)},
      {"CollectArea", bool(board->CollectArea)},
      {"SaleTrigger", bool(board->SaleTrigger)},
      {"ProcessCollider", bool(board->ProcessCollider)},
      {"ProcessSaleTrigger", bool(board->ProcessSaleTrigger)},
      {"SaleMoneyTrigger", bool(board->SaleMoneyTrigger)},
      {"ProcessMoneyTrigger", bool(board->ProcessMoneyTrigger)},
      {"PlayerUpgradeTrigger", bool(board->PlayerUpgradeTrigger)},
      {"GuideCtrl", bool(board->GuideCtrl)},
      {"eftParent", bool(board->eftParent)},
  };
  for (const auto& [name, set] : refs) EXPECT_TRUE(set) << name;
  // One point for each of the robot ids 1 to 4, since robot n starts at child n - 1.
  EXPECT_EQ(board->robotsBirths->childCount(), 4);
  // The money piles are descendants of their sale points.
  EXPECT_TRUE(board->SaleMoneyTrigger->transform()->IsChildOf(board->SaleTrigger->transform()));
  EXPECT_TRUE(board->ProcessMoneyTrigger->transform()->IsChildOf(board->ProcessSaleTrigger->transform()));
  // Two piles swapped with each other would still pass as set; their trigger types tell them
  // apart.
  EXPECT_EQ(board->SaleMoneyTrigger->triggerType, TriggerType::SaleMoneyCollect);
  EXPECT_EQ(board->ProcessMoneyTrigger->triggerType, TriggerType::ProcessMoneyCollect);
  // Each zone's item parents and robot work point.
  EXPECT_TRUE(board->CollectArea->node_collects && board->CollectArea->robotTarget);
  // Both sale points are read through their common base, so the same demands hold for plain and
  // processed goods.
  for (SalePoint* sale :
       {static_cast<SalePoint*>(board->SaleTrigger.Get()), static_cast<SalePoint*>(board->ProcessSaleTrigger.Get())}) {
    EXPECT_TRUE(sale->saleOreParent && sale->saleRemainParent && sale->node_car && sale->robotTarget);
    EXPECT_TRUE(sale->saleOreParent->IsChildOf(sale->node_car.Get())) << "the load rides on the truck";
  }
  EXPECT_NEAR(board->SaleTrigger->node_car->localPosition().x, -20.0f, 1e-4f);
  EXPECT_NEAR(board->SaleTrigger->node_car->localPosition().z, -3.0f, 1e-4f);
  auto& converter = *board->ProcessCollider;
  EXPECT_TRUE(converter.ProcessInputTrigger && converter.ProcessOutTrigger && converter.ef_process);
  EXPECT_TRUE(converter.ProcessInputTrigger->oresParent && converter.ProcessInputTrigger->robotTarget);
  EXPECT_TRUE(converter.ProcessOutTrigger->oresParent && converter.ProcessOutTrigger->robotTarget);
}

// Ties three things together for every building: the board's reference, the building type, and the
// zones that sit inside its looks. The rest of the game finds a building by any of these, so they
// have to agree.
TEST_F(LevelSiteTest, EveryBuildingHasFourLooksWithItsZonesInside) {
  struct Building {
    const char* field;
    BuildingItem* look;
    BuildType type;
    const char* zone;  // inside the finished look
  };
  const Building buildings[] = {
      {"BuildCollect", board->BuildCollect.Get(), BuildType::Collect, "CollectArea"},
      {"BuildSale", board->BuildSale.Get(), BuildType::Sale, "SaleTrigger"},
      {"BuildCarUpgrade", board->BuildCarUpgrade.Get(), BuildType::CarUpgrade, "CarUpgradeTrigger"},
      {"BuildAssistant", board->BuildAssistant.Get(), BuildType::Assistant, "AssistantTrigger"},
      {"BuildPlayerUpgrade", board->BuildPlayerUpgrade.Get(), BuildType::PlayerUpgrade, "PlayerUpgradeTrigger"},
      {"BuildProcess", board->BuildProcess.Get(), BuildType::Process, "Converter"},
      {"BuildProcessSale", board->BuildProcessSale.Get(), BuildType::ProcessSale, "ProcessSaleTrigger"},
      {"BuildNewLevel", board->BuildNewLevel.Get(), BuildType::NewLevel, "NewLevelTrigger"},
  };
  for (const Building& b : buildings) {
    SCOPED_TRACE(b.field);
    ASSERT_NE(b.look, nullptr);
    EXPECT_EQ(b.look->buildType, b.type);
    EXPECT_EQ(b.look->transform()->parent(), board->buildingParent.Get());
    // Fatal, because the lookups that follow count on all four looks being there.
    ASSERT_EQ(b.look->transform()->childCount(), 4);
    // GetStateTransform counts from 1: 3 is the third child, shown for CanBuild, and 4 is the
    // fourth, shown for Finish.
    engine::Transform* purchase = b.look->GetStateTransform(3)->Find("BuilderTrigger");
    ASSERT_NE(purchase, nullptr) << "the purchase zone shows while buyable";
    const auto* buyer = purchase->gameObject()->GetComponent<BuilderTrigger>();
    ASSERT_NE(buyer, nullptr) << "every purchase zone sells its building";
    // The zone carries a type of its own. If it differed from the building's, paying here would
    // concern a building other than the one the player stands at.
    EXPECT_EQ(buyer->buildType, b.type);
    EXPECT_TRUE(buyer->text_money && buyer->moneyFillSpriteTrans);
    EXPECT_NE(b.look->GetStateTransform(4)->Find(b.zone), nullptr) << "the zone shows once finished";
  }
  // The lookup by name proves only that some node of that name is there; this proves that the
  // board's reference is the zone inside the finished look.
  EXPECT_EQ(board->PlayerUpgradeTrigger->transform()->parent(), board->BuildPlayerUpgrade->GetStateTransform(4));
}

TEST_F(LevelSiteTest, TheFieldsMatchTheDepthTableAndTheirRocksLieWellInsideTheMiningGround) {
  // The highest Level among the Depth rows of the shipped table. The number of fields must equal
  // it, so that a depth level without a field, or a field beyond the last depth, shows up here.
  int32_t depthTop = 0;
  for (const auto& row : nlohmann::json::parse(ShippedTable("VehicleUpgradeConfig")))
    if (row["VehicleAttribute"] == static_cast<int>(VehicleAttributeType::Depth))
      depthTop = std::max(depthTop, row["Level"].get<int32_t>());
  ASSERT_EQ(board->oreLevels->childCount(), depthTop);
  // The order west, east, south, north matters, because the walls are read back by index.
  std::vector<engine::BoxCollider*> walls;
  for (const char* wall : {"WallWest", "WallEast", "WallSouth", "WallNorth"})
    walls.push_back(On<engine::BoxCollider>(std::string("Ground/Walls/") + wall));
  // Both start far too large, so the first rock replaces them; they then keep the smallest
  // distance over all fields and are judged once at the end. Fields without rocks would leave them
  // at 1e9 and pass, which the check for an empty layout prevents.
  float nearestLine = 1e9f, nearestWall = 1e9f;
  for (int i = 0; i < depthTop; ++i) {
    SCOPED_TRACE(i);
    engine::Transform* fieldNode = board->oreLevels->GetChild(i);
    auto* field = fieldNode->gameObject()->GetComponent<LevelOres>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->id, i + 1);
    // Every field holds rocks; a field that can be locked has a cover, a mask and one unlock zone.
    const std::vector<persistence::OreInfo>& layout = game().OreLevelsOrigin[field->id];
    ASSERT_FALSE(layout.empty());
    // Works in both directions: fields 2 and up need an unlock zone, and field 1, which is open
    // from the start, must not have one.
    EXPECT_EQ(field->unlockTrigger.Get() != nullptr, field->id > 1);
    if (field->id > 1) {
      EXPECT_TRUE(field->TLock && field->TMask);
      std::vector<Area> covers;
      for (int k = 0; k < field->TLock->childCount(); ++k) {
        // Every child of the lock node has to be a box, since the cover is measured from these
        // boxes alone.
        auto* box = field->TLock->GetChild(k)->gameObject()->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger()) << "a cover blocks";
        covers.push_back(AreaOf(*box));
      }
      // A cover may consist of several boxes; a rock has to lie under at least one of them, or it
      // could be reached while its field is locked.
      for (const auto& rock : layout) {
        const Vector3 p{static_cast<float>(rock.Position->X), 0, static_cast<float>(rock.Position->Z)};
        EXPECT_TRUE(std::any_of(covers.begin(), covers.end(), [&](const Area& a) { return a.Holds(p); })) << rock.Id;
      }
    }
    for (const auto& rock : layout) {
      const float x = static_cast<float>(rock.Position->X), z = static_cast<float>(rock.Position->Z);
      // The line is the z of 2.3 at which loose items are kept or dropped on a restore. A rock at
      // z 12 is 9.7 away from it.
      nearestLine = std::min(nearestLine, z - 2.3f);
      // The inner faces of the walls: the east side of the west wall, the west side of the east
      // wall, and so on. Measuring from wall centres would count half a wall's thickness as free
      // ground.
      const Area inside{AreaOf(*walls[0]).x1, AreaOf(*walls[1]).x0, AreaOf(*walls[2]).z1, AreaOf(*walls[3]).z0};
      // Three sides only; toward smaller z the distance that counts is the one to the line.
      nearestWall = std::min({nearestWall, x - inside.x0, inside.x1 - x, inside.z1 - z});
    }
  }
  // Bursts fly some 7 units: rocks keep 9 from the line and the walls.
  EXPECT_GE(nearestLine, 9.0f - 1e-3f);
  // The 1e-3 of slack lets a rock at exactly 9 pass in spite of float rounding.
  EXPECT_GE(nearestWall, 9.0f - 1e-3f);
}

TEST_F(LevelSiteTest, TheBirthPointsStandClearOfEveryZoneAndPile) {
  std::vector<std::pair<std::string, Area>> zones;
  // Inactive nodes are asked for too, because many zones sit in looks that are hidden in a new
  // game and appear later around whoever stands there.
  for (auto* box : level->GetComponentsInChildren<engine::BoxCollider>(true)) {
    // Solid boxes are no zones. The drill's box rides on the vehicle, which itself starts at one
    // of the tested points, and rocks with a trigger are not zones either.
    if (!box->isTrigger() || box->gameObject()->tag() == "Drill" || box->GetComponent<Ore>()) continue;
    zones.emplace_back(box->gameObject()->name(), AreaOf(*box));
  }
  // Guards the loops below, which would pass without testing anything if the filter let nothing
  // through.
  ASSERT_GT(zones.size(), 10u);
  std::vector<std::string> points = {"playerBirth", "playerCarBirth"};
  for (int k = 0; k < 4; ++k) points.push_back("Robots/Births/Birth" + std::to_string(k + 1));
  for (const std::string& point : points) {
    const Vector3 p = At(point)->position();
    for (const auto& [name, area] : zones) EXPECT_FALSE(area.Holds(p)) << point << " stands in " << name;
  }
  // Nor on a pile: the stacks' parents keep a unit away.
  for (engine::Transform* pile :
       {board->SaleTrigger->saleRemainParent.Get(), board->CollectArea->node_collects.Get()}) {
    // Measured between the pile's parent node and the worker's birth point, not from the edge of
    // the stacked ores.
    EXPECT_GT(engine::Vector3::Distance(pile->position(), At("playerBirth")->position()), 1.0f);
  }
}

// One agent walks from target to target, each leg starting where the last one ended. As the four
// birth points are among the targets, a full round shows that all these places lie on one
// connected piece of the mesh.
TEST_F(LevelSiteTest, EveryRobotTargetIsReachedFromTheBirthPointsOnTheNavigationMesh) {
  auto* surface = On<engine::NavMeshSurface>("Ground");
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(surface->navMesh(), nullptr);
  std::vector<engine::Transform*> targets = {
      board->CollectArea->robotTarget.Get(), board->SaleTrigger->robotTarget.Get(),
      board->ProcessSaleTrigger->robotTarget.Get(), board->ProcessCollider->ProcessInputTrigger->robotTarget.Get(),
      board->ProcessCollider->ProcessOutTrigger->robotTarget.Get()};
  for (int k = 0; k < 4; ++k) targets.push_back(board->robotsBirths->GetChild(k));
  auto* walker = engine::GameObject::Create("Walker")->AddComponent<engine::NavMeshAgent>();
  // Fast and quick to turn, so that each leg fits into its limit of frames.
  walker->SetSpeed(12.0f);
  walker->SetAcceleration(100.0f);
  // Puts the agent onto the mesh at the first birth point; without a place on the mesh it could
  // not take a destination.
  ASSERT_TRUE(walker->Warp(board->robotsBirths->GetChild(0)->position()));
  for (engine::Transform* target : targets) {
    SCOPED_TRACE(target->gameObject()->name() + " of " + target->parent()->gameObject()->name());
    ASSERT_TRUE(walker->SetDestination(target->position()));
    // Leaves the loop on arrival or after 600 frames. The same distance is checked once more
    // afterwards, so a leg that ran out of frames fails instead of passing unseen.
    for (int i = 0; i < 600 && engine::Vector3::Distance(walker->transform()->position(), target->position()) > 0.6f;
         ++i)
      te.Frames(1);
    EXPECT_LT(engine::Vector3::Distance(walker->transform()->position(), target->position()), 0.6f);
  }
}

TEST_F(LevelSiteTest, ABuildingShowsTheLookOfItsStoredState) {
  BuildingItem* look = board->BuildCarUpgrade.Get();
  te.Frames(1);  // first frame: the looks listen and show their state
  // Collects all active looks and not just the first, so two looks shown at once fail the
  // comparison.
  auto shown = [&] {
    std::vector<int> on;
    for (int i = 0; i < look->transform()->childCount(); ++i)
      if (look->transform()->GetChild(i)->gameObject()->activeSelf()) on.push_back(i);
    return on;
  };
  // A new game: the vehicle upgrade station is hidden, the collect area finished.
  EXPECT_EQ(look->curSate, BuildState::Hide);
  EXPECT_EQ(shown(), std::vector<int>{0});
  EXPECT_EQ(board->BuildCollect->curSate, BuildState::Finish);
  struct Case {
    BuildState state;
    std::vector<int> shown;
  };
  // Starting from Hide, each case is a real change. Hide comes last because the check after the
  // loop expects the building to be hidden again.
  for (const Case& c : {Case{BuildState::Lock, {1}}, Case{BuildState::CanBuild, {2}}, Case{BuildState::Finish, {3}},
                        Case{BuildState::Hide, {0}}}) {
    SCOPED_TRACE(static_cast<int>(c.state));
    // No frame runs between this call and the checks, so the look has to switch within the call
    // itself.
    game().SetBuildingState(8003, static_cast<int32_t>(c.state));
    EXPECT_EQ(look->curSate, c.state);
    EXPECT_EQ(shown(), c.shown);
  }
  // Another building's change leaves it alone; GetStateTransform reaches a hidden look.
  game().SetBuildingState(8005, static_cast<int32_t>(BuildState::Finish));
  EXPECT_EQ(shown(), std::vector<int>{0});
  // State 3 is child 2, and it is found although it is switched off. States 0 and 5 fall outside
  // the four looks and give null.
  EXPECT_EQ(look->GetStateTransform(3), look->transform()->GetChild(2));
  EXPECT_FALSE(look->GetStateTransform(3)->gameObject()->activeSelf());
  EXPECT_EQ(look->GetStateTransform(0), nullptr);
  EXPECT_EQ(look->GetStateTransform(5), nullptr);
}

TEST_F(LevelSiteTest, ABuildingWithoutAStoredEntryShowsNoLook) {
  auto* node = engine::GameObject::Create("Money");
  // Five children, one more than the buildings of the level have, so the hiding cannot stop at the
  // fourth.
  for (const char* name : {"a", "b", "c", "d", "e"})
    engine::GameObject::Create(name)->transform()->SetParent(node->transform());
  auto* look = node->AddComponent<BuildingItem>();
  // Set before the first frame, because that is when the look reads the stored state for its type.
  look->buildType = BuildType::Money;
  te.Frames(1);
  EXPECT_EQ(look->curSate, BuildState::None);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(node->transform()->GetChild(i)->gameObject()->activeSelf()) << i;
  // The message names this very type, so the look cannot pass it over as another building's; it
  // looks again, finds no entry and stays at None.
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::Update_Build_State,
                                                    {std::any(BuildType::Money)});
  EXPECT_EQ(look->curSate, BuildState::None);
}

}  // namespace
}  // namespace game::test
