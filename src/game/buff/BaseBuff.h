#pragma once

#include <cstdint>
#include <string>

#include "game/buff/IBuff.h"

namespace game {

/// The common part of every buff: its id, type, clock and flags, and the fixed expiry and tick
/// rules. Subclasses give Exec and the hooks they need.
class BaseBuff : public IBuff {
 public:
  const std::string& Id() const override { return id_; }
  BuffType Type() const override { return type_; }
  int64_t DurationMs() const override { return durationMs_; }
  void SetDurationMs(int64_t value) override { durationMs_ = value; }
  int64_t ElapsedMs() const override { return elapsedMs_; }
  void SetElapsedMs(int64_t value) override { elapsedMs_ = value; }
  bool Stackable() const override { return stackable_; }
  int32_t Priority() const override { return priority_; }

  void OnAdd(BuffContext& /*ctx*/) override {}
  void OnRemove(BuffContext& /*ctx*/, BuffRemoveReason /*reason*/) override {}
  void OnAddTime(BuffContext& /*ctx*/, int64_t /*dtMs*/) override {}

  /// A buff of duration 0 is expired at its first tick.
  bool IsExpired() const final { return durationMs_ >= 0 && elapsedMs_ >= durationMs_; }
  /// Exec, then (only for a positive duration) the clock advances.
  void Tick(BuffContext& ctx, int32_t dtMs) final;

 protected:
  /// A negative duration counts as 0.
  BaseBuff(std::string id, BuffType type, int64_t durationMs, bool stackable, int32_t priority);

 private:
  std::string id_;
  BuffType type_;
  int64_t durationMs_;
  int64_t elapsedMs_ = 0;
  bool stackable_;
  int32_t priority_;
};

}  // namespace game
