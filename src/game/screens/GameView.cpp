#include "game/screens/GameView.h"

#include <memory>

#include "engine/assets/AssetManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/UIManager.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/ViewPath.h"

namespace game {

void GameView::RegisterFields(engine::FieldRegistry<GameView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("btn_pause", &GameView::btn_pause).Field("btn_audio", &GameView::btn_audio);
}

void GameView::OnViewAwake() {
  ViewBase::OnViewAwake();
  Models().Game().gameView = this;
  init();
  refreshAudio().Forget("GameView.refreshAudio");
}

void GameView::OnViewDestroy() {
  ViewBase::OnViewDestroy();
  if (btn_pause) btn_pause->onClick().RemoveListener(pauseListener_);
  if (btn_audio) btn_audio->onClick().RemoveListener(audioListener_);
}

void GameView::init() {
  if (btn_pause) pauseListener_ = btn_pause->onClick().AddListener(this, [this] { onPauseClick(); });
  if (btn_audio) audioListener_ = btn_audio->onClick().AddListener(this, [this] { onAudioClick().Forget("GameView.onAudioClick"); });
}

void GameView::onPauseClick() {
  framework::UIManager::Instance().LoadPanel(screens::ViewId::GamePause).Forget("open GamePause");
}

engine::Task<> GameView::onAudioClick() {
  auto& sound = framework::SoundManager::Instance();
  sound.ChangeSoundState();
  sound.ChangeMusicState();
  co_await refreshAudio();
}

engine::Task<> GameView::refreshAudio() {
  const std::string location = framework::SoundManager::Instance().SoundOpen() ? "GameImg_btnSoundOn" : "GameImg_btnSoundOff";
  const engine::Ref<engine::Button> button = btn_audio;
  const engine::AssetHandle handle = co_await engine::AssetManager::LoadAssetAsync(location);
  // The screen (and its button) may be gone by the time the picture arrives.
  if (!handle.isLoaded() || !button) co_return;
  auto* image = button->GetComponent<engine::Image>();
  if (!image) co_return;
  std::shared_ptr<const engine::Sprite> sprite = engine::Sprite::Load(location);
  if (!sprite) sprite = std::make_shared<const engine::Sprite>(engine::Sprite{location, {}, nullptr});
  image->SetSprite(std::move(sprite));
}

}  // namespace game
