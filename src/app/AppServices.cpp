#include "app/AppServices.h"

#include <string>

#include "BuildSettings.h"
#include "app/GameMgr.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Joystick.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UIRoot.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/UIServices.h"
#include "game/RegisterGameComponents.h"
#include "localization/LocalizationMgr.h"
#include "localization/RegisterComponents.h"
#include "engine/render/ImageDecoder.h"
#include "platform/AnalyticsLog.h"
#include "platform/FrameworkServices.h"
#include "platform/RegisterComponents.h"
#include "resources/ObjectPoolMgr.h"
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
  engine::AudioSystem::RegisterComponentTypes();
  platform::RegisterComponentTypes();
  localization::RegisterComponentTypes();
  resources::RegisterComponentTypes();
  game::RegisterGameComponents();
  return true;
}

void CreatePlayScene(engine::Scene& scene) {
  engine::UIRoot::Create(scene);
  scene.CreateGameObject("Game");
  scene.CreateGameObject("ObjectPoolMgr")->AddComponent<resources::ObjectPoolMgr>();
  scene.CreateGameObject("GameMgr")->AddComponent<GameMgr>();
}

}  // namespace orefield
