#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "framework/ui/ItemBase.h"
#include "game/screens/ParticlePath.h"

namespace game::screens {

// The reward flights: particles that fly to a target on their screen when experience or money is
// added.

/// An experience flight: on every experience gain, particles fly to `_coinTrans`.
class ExpItem : public framework::ItemBase {
 public:
  /// The particles drawn on the canvas.
  engine::Ref<engine::ParticleSystem> _particleView;
  engine::Ref<ParticlePath> _particlePath;
  /// The flight's target.
  engine::Ref<engine::Transform> _coinTrans;
  /// Run when a flight ends; nothing sets it in this game.
  std::function<void()> animFinish;

  static void RegisterFields(engine::FieldRegistry<ExpItem>& f);

  /// Hides the particles until the first gain.
  void OnItemInit() override;
  std::vector<std::string>& AddMessage() override;
  void HandleMessage(const framework::MessageBody& message) override;
  /// Fly at least 8 particles, `num` when more.
  void OnExpUpdate(int32_t num);
};

/// A one-shot coin flight: one flight to a target, then it destroys itself. Its first child
/// carries the ParticlePath.
class CoinAnimItem : public framework::ItemBase {
 public:
  engine::Ref<engine::ParticleSystem> _particleView;

  static void RegisterFields(engine::FieldRegistry<CoinAnimItem>& f);
  void PlayAnim(engine::Ref<engine::Transform> target, int32_t num);
};

}  // namespace game::screens
