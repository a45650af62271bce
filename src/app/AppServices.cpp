#include "app/AppServices.h"

#include <memory>
#include <string>

#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPackage.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/UIRoot.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundSwitchStore.h"
#include "framework/ui/UIServices.h"
#include "game/RegisterGameComponents.h"
#include "localization/RegisterComponents.h"
#include "persistence/CustomPrefesUtil.h"
#include "platform/AnalyticsLog.h"
#include "platform/FrameworkServices.h"
#include "platform/PlatformHelper.h"
#include "platform/RegisterComponents.h"
#include "resources/FileOffsetDecryption.h"
#include "resources/RegisterComponents.h"

namespace orefield {
namespace {

/// The sound switches ("music_open", "sound_open") live in the encrypted save store.
class SavedSoundSwitches final : public framework::SoundSwitchStore {
 public:
  int32_t GetCommonData(std::string_view key, int32_t defaultValue) override {
    return persistence::CustomPrefesUtil::GetCommonData<int32_t>(key, defaultValue);
  }
  void SaveCommonData(std::string_view key, int32_t value) override {
    persistence::CustomPrefesUtil::SaveCommonData<int32_t>(key, value);
  }
};

// The production package id the device interface reports.
constexpr const char* kProductionPackage = "com.vornik";

}  // namespace

bool StartServices(const CommandLine& cl, engine::Engine& /*engine*/) {
  platform::PlatformHelper::Init(kProductionPackage);
  platform::ConnectFrameworkServices();
  if (!cl.analyticsLog.empty() && !platform::AnalyticsLog::Enable(cl.analyticsLog)) return false;

  // Every component type a template may name, registered once before anything is parsed.
  engine::RegisterPhysicsComponents();
  engine::RegisterUIComponents();
  engine::AudioSystem::RegisterComponentTypes();
  platform::RegisterComponentTypes();
  localization::RegisterComponentTypes();
  resources::RegisterComponentTypes();
  game::RegisterGameComponents();

  engine::AssetManager::Initialize();
  engine::AssetPackage& package = engine::AssetManager::GetOrCreatePackage("GameRes");
  engine::AssetManager::SetDefaultPackage(package);
  engine::OfflinePlayModeParameters parameters;
  parameters.bundleOpenService = std::make_shared<resources::FileOffsetDecryption>();
  auto opened = package.Initialize(parameters);
  if (!opened.succeeded) {
    engine::Log::Error("The package GameRes could not be opened: {}", opened.error);
    return false;
  }

  auto& sound = framework::SoundManager::Instance();
  sound.SetSwitchStore(std::make_shared<SavedSoundSwitches>());
  sound.Init();
  // Buttons give their click sound through the sound manager.
  framework::UIServices::SetPlaySound([](const std::string& clip, float interval) {
    framework::SoundManager::Instance().PlaySound(clip, interval).Forget("click sound " + clip);
  });
  return true;
}

void StartMusic() { framework::SoundManager::Instance().PlayMusic("Sounds_bgm").Forget("music Sounds_bgm"); }

}  // namespace orefield
