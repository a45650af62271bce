#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

#include "ScriptedStick.h"
#include "engine/math/Vector3.h"
#include "game/world/OreItem.h"
#include "game/world/PlayerCtrl.h"
#include "game/zones/SaleTrigger.h"

namespace game::test {

/// The worker walked by a scripted stick on the shipped site: straight at a point, one frame at a
/// time through `frame`, and the round of filling up at the collect pile and selling at a point.
class SteeredWorker {
 public:
  SteeredWorker(ScriptedStick& stick, PlayerCtrl& worker, std::function<void()> frame)
      : stick_(stick), worker_(worker), frame_(std::move(frame)) {}

  engine::Vector3 Where() const { return worker_.transform()->position(); }

  /// Steer at `target` (x, z) until `done()` holds, or without `done` until within `near`; then
  /// let go of the stick. False when `frames` ran out first.
  bool WalkTo(engine::Vector3 target, float near, const std::function<bool()>& done = nullptr, int frames = 1200) {
    bool reached = false;
    for (int i = 0; i < frames && !reached; ++i) {
      const engine::Vector3 d{target.x - Where().x, 0.0f, target.z - Where().z};
      const float len = std::sqrt(d.x * d.x + d.z * d.z);
      reached = done ? done() : len < near;
      if (reached) break;
      stick_.Set({d.x / std::max(len, 1e-3f), d.z / std::max(len, 1e-3f)});
      frame_();
    }
    stick_.Set({0.0f, 0.0f});
    frame_();
    frame_();
    return reached;
  }

  /// Into the collect pile at `pile` until the worker is full, then into `sale` until its hands
  /// are empty, then out of the zone again. Returns the sale value of what it sold.
  int32_t Trip(engine::Vector3 pile, const SaleTrigger& sale) {
    if (!WalkTo(pile, 0.1f, [&] { return worker_.IsMaxCarry(); })) return -1;
    int32_t value = 0;
    for (const auto& item : worker_.carryOre) value += item ? item->salePrice : 0;
    const engine::Vector3 point = sale.transform()->position();
    if (!WalkTo(point, 0.1f, [&] { return worker_.carryOre.empty(); })) return -1;
    WalkTo(point + engine::Vector3{3.5f, 0.0f, 3.0f}, 0.3f);
    return value;
  }

 private:
  ScriptedStick& stick_;
  PlayerCtrl& worker_;
  std::function<void()> frame_;
};

}  // namespace game::test
