#include "app/AppServices.h"

#include <cmath>
#include <string>

#include "BuildSettings.h"
#include "app/GameMgr.h"
#include "config/ConfigManager.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Scene.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UIRoot.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/UIServices.h"
#include "game/RegisterGameComponents.h"
#include "game/models/ModelMgr.h"
#include "localization/LocalizationMgr.h"
#include "localization/RegisterComponents.h"
#include "localization/UILocalize.h"
#include "platform/AnalyticsLog.h"
#include "platform/FrameworkServices.h"
#include "platform/PlatformHelper.h"
#include "platform/RegisterComponents.h"
#include "resources/RegisterComponents.h"

namespace orefield {

bool PrepareServices(const CommandLine& cl) {
  if (!cl.analyticsLog.empty() && !platform::AnalyticsLog::Enable(cl.analyticsLog)) return false;
  platform::ConnectFrameworkServices();
  localization::LocalizationMgr::Instance().SetRunLanguage(cl.language);
  // Buttons give their click sound through the sound manager.
  framework::UIServices::SetPlaySound([](const std::string& clip, float interval) {
    framework::SoundManager::Instance().PlaySound(clip, interval).Forget("click sound " + clip);
  });

  // Pictures named by templates and screens are decoded from the package on first use.
  engine::ImageDecoder::InstallSpriteLoader();
  // W, A, S and D are development keys in test builds; elsewhere they steer like the arrows.
  engine::Joystick::SetLetterKeysDrive(!build::kTestBuild);

  // Every component type a template may name, registered once before anything is parsed.
  engine::RegisterPhysicsComponents();
  engine::RegisterUIComponents();
  engine::RegisterRenderComponents();
  // Localized texts reach the world's labels too.
  localization::UILocalize::BindWorldLabel<engine::TextMesh>();
  engine::AudioSystem::RegisterComponentTypes();
  platform::RegisterComponentTypes();
  localization::RegisterComponentTypes();
  resources::RegisterComponentTypes();
  game::RegisterGameComponents();
  engine::ComponentRegistry::Register<GameMgr>("GameMgr");
  // The 3D previews of the screens live under "StartUp" on a layer of their own.
  engine::LayerMask::SetLayerName(kPreviewLayer, "Preview");
  return true;
}

void ReleaseServices() {
  if (game::Models().IsInited()) game::Models().Reset();
  platform::PlatformHelper::SetPlatform(nullptr);
  auto& tables = config::ConfigManager::Instance();
  tables.AccountLevelConfig.clear();
  tables.MainTaskConfig.clear();
  tables.DailyQuestConfigItems.clear();
}

namespace {

class FrameWallClock final : public engine::WallClock {
 public:
  FrameWallClock(const engine::TimeState& time, int64_t startMs) : time_(time), startMs_(startMs) {}
  int64_t UnixMilliseconds() const override {
    return startMs_ + static_cast<int64_t>(std::llround(time_.realtimeSinceStartup * 1000.0));
  }

 private:
  const engine::TimeState& time_;
  int64_t startMs_;
};

}  // namespace

std::shared_ptr<engine::WallClock> MakeFrameWallClock(engine::Engine& engine, int64_t startMs) {
  return std::make_shared<FrameWallClock>(engine.time(), startMs);
}

bool CreatePlayScene(engine::Scene& scene) {
  auto play = engine::Resources::LoadTemplate(kPlaySceneResource);
  if (!play) {
    engine::Log::Error("The play scene '{}' is missing from the built-in resources ({})", kPlaySceneResource,
                       engine::Resources::folder().string());
    return false;
  }
  CreatePlayScene(scene, play->value());
  return true;
}

std::vector<engine::GameObject*> CreatePlayScene(engine::Scene& scene, const engine::Template& play) {
  return play.InstantiateScene(scene);
}

}  // namespace orefield
