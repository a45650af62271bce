#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/buff/BaseBuff.h"

namespace game {

class GameBoard;
class PlayerCar;
class PlayerCtrl;

/// The shape every booster buff shares: a debug line per hook, a refresh of the world when it is
/// attached and taken off, and the HUD countdown icon when it is attached or extended (HUD and
/// world only while they exist). Priority 100; Exec does nothing.
class TimedEffectBuff : public BaseBuff {
 public:
  void Exec(BuffContext& /*ctx*/, int32_t /*dtMs*/) override {}
  void OnAdd(BuffContext& ctx) override;
  void OnRemove(BuffContext& ctx, BuffRemoveReason reason) override;
  void OnAddTime(BuffContext& ctx, int64_t dtMs) override;

  /// The level board, or null between levels: the world is refreshed only while it exists.
  static GameBoard* Board();
  /// The level's vehicle and worker, or null between levels.
  static PlayerCar* Car();
  static PlayerCtrl* Worker();

 protected:
  TimedEffectBuff(std::string id, BuffType type, int64_t durationMs, bool stackable, std::string_view className);

  /// Recompute the world values the buff changes; `attached` tells the add hook from the remove hook.
  virtual void Refresh(bool attached) = 0;
  /// The HUD icon gets `ms` / 1000 whole seconds.
  void HudIcon(int64_t ms) const;
  const std::string& className() const { return className_; }

 private:
  std::string className_;
};

}  // namespace game
