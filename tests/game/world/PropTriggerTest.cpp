#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/tween/TweenManager.h"
#include "framework/ui/ScreenProbes.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/ViewInfo.h"
#include "game/RegisterGameComponents.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/GameModel.h"
#include "game/models/ModelFixture.h"
#include "game/world/PropTrigger.h"

namespace game::test {
namespace {

// A shipped prop template, the worker's body as a tagged trigger contact, and "PropView" as a
// fixture screen that keeps the parameters it was asked for.
class PropTriggerTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    RegisterGameComponents();
    h.manager().AddViewConf("PropView", framework::ViewConf(14, "Resources", "UI_PropView"));
    h.AddResource("UI_PropView", framework::uitest::ScreenJson("PropView"));
    worker = te.Instantiate(R"({"name": "Player", "tag": "Player", "components": [{"type": "BoxCollider"}]})")
                 ->GetComponent<engine::Collider>();
  }

  /// Prop n of the package's templates, placed by the model's rule: Init with the life 30.
  PropTrigger* Place(int n, bool timed) {
    engine::GameObject* obj =
        te.InstantiateFile(orefield::test::SourcePath("assets/Prop/Prop" + std::to_string(n) + ".template.json"));
    auto* prop = obj->GetComponent<PropTrigger>();
    prop->Init(static_cast<PropType>(n), 30.0f, timed);
    Models().Game().Props.emplace_back(prop);
    handle = engine::Ref<PropTrigger>(prop);
    return prop;
  }
  std::string Label() const { return handle->text_time->text(); }
  bool Listed() const {
    for (const auto& p : Models().Game().Props)
      if (p == handle) return true;
    return false;
  }
  /// The parameters "PropView" was opened with, or none while it is closed.
  std::optional<std::pair<PropType, float>> Requested() {
    auto info = h.manager().GetViewInfo("PropView");
    if (!info || !info->ContextData) return std::nullopt;
    const auto& p = info->ContextData->parameters;
    return std::make_pair(std::any_cast<PropType>(p[0]), std::any_cast<float>(p[1]));
  }
  std::vector<std::string> BoosterEvents() {
    std::vector<std::string> out;
    for (const auto& line : Take())
      if (line.rfind("event booster", 0) == 0) out.push_back(line);
    return out;
  }

  engine::Collider* worker = nullptr;
  engine::Ref<PropTrigger> handle;
};

TEST_F(PropTriggerTest, ATimedPropCountsDownOnACopyAndExpiresAtThirtySeconds) {
  PropTrigger* prop = Place(2, true);
  EXPECT_TRUE(prop->timerParent->activeSelf());
  EXPECT_EQ(Label(), "30s");
  te.Seconds(10.0);
  EXPECT_EQ(Label(), "20s");
  EXPECT_EQ(handle->timer, 30.0f);
  te.Seconds(19.0);
  EXPECT_EQ(Label(), "1s");
  EXPECT_TRUE(Listed());
  Take();
  te.Seconds(1.0);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(Listed());
  EXPECT_EQ(BoosterEvents(),
            (std::vector<std::string>{"event booster {\"type\":\"over\",\"booster_id\":\"2\",\"op\":\"2\"}"}));
}

TEST_F(PropTriggerTest, APropIsNotTakenInItsFirstFifthOfASecond) {
  PropTrigger* prop = Place(3, true);
  prop->triggerStayTime = 0.1f;
  prop->canTriggerMultipleTimes = true;
  te.Frames(1);  // its first frame: the start-up and the birth time again
  const float born = prop->birthTime;
  EXPECT_FLOAT_EQ(born, engine::Time::time());
  prop->OnTriggerEnter(worker);
  while (engine::Time::time() - born < 0.18f) {
    te.Frames(1);
    ASSERT_TRUE(handle);
    ASSERT_FALSE(Requested());
  }
  te.Seconds(0.15);
  EXPECT_FALSE(handle);
  ASSERT_TRUE(Requested());
  EXPECT_EQ(Requested()->first, PropType::DrillUp);
}

TEST_F(PropTriggerTest, ATimedTakeLeavesTheMapQuietlyAndOpensTheScreenWithTypeAndLife) {
  PropTrigger* prop = Place(6, true);
  te.Seconds(11.0);
  Take();
  prop->OnTriggerEnter(worker);
  te.Seconds(prop->triggerStayTime + 0.02);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(Listed());
  EXPECT_TRUE(BoosterEvents().empty());
  ASSERT_TRUE(Requested());
  EXPECT_EQ(Requested()->first, PropType::PlayerSpeedUp);
  EXPECT_EQ(Requested()->second, 30.0f);
}

TEST_F(PropTriggerTest, TheFixedGeneratorHasNoCountdownStaysWhenTakenAndIsTakenAgainAfterAnotherVisit) {
  PropTrigger* prop = Place(11, false);
  EXPECT_FALSE(prop->timerParent->activeSelf());
  te.Frames(1);
  prop->OnTriggerEnter(worker);
  te.Seconds(prop->triggerStayTime + 0.02);
  ASSERT_TRUE(Requested());
  EXPECT_EQ(Requested()->first, PropType::OreGenFixed);
  EXPECT_TRUE(handle);
  EXPECT_TRUE(Listed());

  // Single-shot: standing on after the screen closes does not open it again; a new visit does.
  h.manager().CloseView("PropView");
  te.Seconds(3.0);
  EXPECT_FALSE(Requested());
  prop->OnTriggerExit(worker);
  prop->OnTriggerEnter(worker);
  te.Seconds(prop->triggerStayTime + 0.02);
  EXPECT_TRUE(Requested());
  te.Seconds(40.0);
  EXPECT_TRUE(handle);
  EXPECT_TRUE(Listed());
}

TEST_F(PropTriggerTest, APropTakenWhileTheScreenIsOpenStaysOnTheMap) {
  ASSERT_TRUE(h.Open("PropView", framework::ViewType::Panel, framework::ViewContextData(PropType::OreGenFixed, 30.0f)));
  PropTrigger* prop = Place(4, true);
  te.Seconds(1.0);
  prop->OnTriggerEnter(worker);
  te.Seconds(prop->triggerStayTime + 0.02);
  EXPECT_TRUE(handle);
  EXPECT_TRUE(Listed());
  EXPECT_EQ(Requested()->first, PropType::OreGenFixed);
}

// A strong guide's mask lets touches through only to its target: a booster screen opened under it
// could be neither answered nor closed, and would cover the target.
TEST_F(PropTriggerTest, APropTakenUnderAStrongGuideStaysOnTheMapAndOpensNoScreen) {
  auto* guide = te.scene().CreateGameObject("GameGuide")->AddComponent<UIGuideCtrl>();
  guide->strongMask =
      engine::Ref<StrongGuideMask>(te.scene().CreateGameObject("mask")->AddComponent<StrongGuideMask>());
  Models().Game().uiGuideCtrl = engine::Ref<UIGuideCtrl>(guide);
  for (const bool strong : {true, false}) {
    SCOPED_TRACE(strong ? "strong guide up" : "mask lowered");
    guide->strongMask->isStrongGuide = strong;
    PropTrigger* prop = Place(4, true);
    te.Seconds(1.0);
    prop->OnTriggerEnter(worker);
    te.Seconds(prop->triggerStayTime + 0.02);
    EXPECT_EQ(Requested().has_value(), !strong);
    EXPECT_EQ(static_cast<bool>(handle), strong) << "a prop taken leaves the map; one left waits";
    if (handle) prop->OnTriggerExit(worker);
  }
}

TEST_F(PropTriggerTest, TheModelBobsAndSpinsUntilThePropGoes) {
  PropTrigger* prop = Place(5, true);
  engine::Transform* model = prop->propModel.Get();
  const float rest = model->localPosition().y;
  te.Seconds(0.5);
  EXPECT_NEAR(model->localPosition().y, (rest + 0.5f) / 2.0f, 0.01f);  // in-out sine: half way at half time
  te.Seconds(0.5);
  EXPECT_NEAR(model->localPosition().y, 0.5f, 0.01f);
  te.Seconds(1.0);
  EXPECT_NEAR(model->localPosition().y, rest, 0.01f);  // and back
  // Still for 3 s, then a full turn in 1 s, again and again.
  EXPECT_NEAR(model->localEulerAngles().y, 0.0f, 0.01f);
  te.Seconds(1.5);
  EXPECT_NEAR(std::fmod(model->localEulerAngles().y + 360.0f, 360.0f), 180.0f, 1.0f);
  te.Seconds(4.0);
  EXPECT_NEAR(std::fmod(model->localEulerAngles().y + 360.0f, 360.0f), 180.0f, 1.0f);

  // Stopped without completion: the model stays where it is.
  prop->StopIdleAnim();
  const float y = model->localPosition().y;
  te.Seconds(0.5);
  EXPECT_EQ(model->localPosition().y, y);
  prop->PlayIdleAnim();
  const size_t playing = engine::TweenManager::Get().activeCount();
  te.scene().Destroy(prop->gameObject());
  te.Frames(1);
  EXPECT_EQ(engine::TweenManager::Get().activeCount(), playing - 2);  // the bob and the spin
  te.Seconds(31.0);
  EXPECT_TRUE(BoosterEvents().empty());  // no countdown left to expire
}

}  // namespace
}  // namespace game::test
