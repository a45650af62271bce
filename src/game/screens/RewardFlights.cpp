/*
 * Runs the particle flights for experience and money. A flight sets its particle count, hands the
 * target position and an end callback to the ParticlePath, then shows and plays the particles. The
 * end callback stops and hides them; the experience item stays for the next message, while the
 * coin item destroys its own object. The callbacks hold Refs and test them, since a flight can
 * outlast its item.
 */
#include "game/screens/RewardFlights.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "framework/sound/SoundManager.h"
#include "game/models/ModelSound.h"

namespace game::screens {
namespace {

// Both flights start alike: the particles shown, played, with a sound and a short vibration.
void StartFlight(engine::ParticleSystem& view) {
  view.gameObject()->SetActive(true);
  view.Play();
  game::PlayModelSound("Sounds_icon_show");
  framework::SoundManager::Instance().Vibrate(50, 80);
}

void EndFlight(const engine::Ref<engine::ParticleSystem>& view) {
  if (!view) return;
  view->Stop();
  view->gameObject()->SetActive(false);
}

}  // namespace

void ExpItem::RegisterFields(engine::FieldRegistry<ExpItem>& f) {
  f.Field("_particleView", &ExpItem::_particleView)
      .Field("_particlePath", &ExpItem::_particlePath)
      .Field("_coinTrans", &ExpItem::_coinTrans);
}

void ExpItem::OnItemInit() {
  if (_particleView) _particleView->gameObject()->SetActive(false);
}

std::vector<std::string>& ExpItem::AddMessage() {
  messageList.emplace_back("player_exp_change");
  return messageList;
}

void ExpItem::HandleMessage(const framework::MessageBody& message) {
  if (message.name != "player_exp_change") return;
  // A missing or empty parameter counts as 0, which still flies the minimum number of particles.
  OnExpUpdate(message.param.empty() || !message.param[0].has_value() ? 0 : message.Param<int32_t>());
}

void ExpItem::OnExpUpdate(int32_t num) {
  if (!_particleView || !_particlePath || !_coinTrans) return;
  // A gain of 3 flies 8 particles, a gain of 20 flies 20.
  _particlePath->SetParticleMaxNum(std::max(num, 8));
  const engine::Ref<engine::ParticleSystem> view = _particleView;
  const engine::Ref<ExpItem> self(this);
  _particlePath->BeginParticlePath(_coinTrans->position(), [view, self] {
    EndFlight(view);
    if (self && self->animFinish) self->animFinish();
  });
  StartFlight(*_particleView);
}

void CoinAnimItem::RegisterFields(engine::FieldRegistry<CoinAnimItem>& f) {
  f.Field("_particleView", &CoinAnimItem::_particleView);
}

void CoinAnimItem::PlayAnim(engine::Ref<engine::Transform> target, int32_t num) {
  if (!_particleView || !target) return;
  engine::Transform* first = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
  ParticlePath* path = first ? first->GetComponent<ParticlePath>() : nullptr;
  if (!path) return;
  path->SetParticleMaxNum(std::max(num, 8));
  const engine::Ref<engine::ParticleSystem> view = _particleView;
  // Holds the game object and not this component, because the whole object is destroyed when the
  // flight ends.
  const engine::Ref<engine::GameObject> self(gameObject());
  path->BeginParticlePath(target->position(), [view, self] {
    EndFlight(view);
    if (self) self->scene()->Destroy(self.Get());
  });
  StartFlight(*_particleView);
}

}  // namespace game::screens
