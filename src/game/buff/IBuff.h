#pragma once

#include <cstdint>
#include <string>

#include "game/models/GameEnums.h"

namespace game {

struct BuffContext;

/// A timed effect held by the buff manager, keyed by a text id and grouped by its type.
class IBuff {
 public:
  virtual ~IBuff() = default;

  virtual const std::string& Id() const = 0;
  virtual BuffType Type() const = 0;
  /// Total life in milliseconds.
  virtual int64_t DurationMs() const = 0;
  virtual void SetDurationMs(int64_t value) = 0;
  /// Milliseconds lived so far.
  virtual int64_t ElapsedMs() const = 0;
  virtual void SetElapsedMs(int64_t value) = 0;
  /// A stackable buff extends an attached buff of its type instead of being attached.
  virtual bool Stackable() const = 0;
  /// Carries no behaviour.
  virtual int32_t Priority() const = 0;

  /// After the buff is attached.
  virtual void OnAdd(BuffContext& ctx) = 0;
  /// Once per tick, before its time advances.
  virtual void Exec(BuffContext& ctx, int32_t dtMs) = 0;
  /// When it is taken off.
  virtual void OnRemove(BuffContext& ctx, BuffRemoveReason reason) = 0;
  virtual bool IsExpired() const = 0;
  /// One step of the clock.
  virtual void Tick(BuffContext& ctx, int32_t dtMs) = 0;
  /// After its life was extended by dtMs.
  virtual void OnAddTime(BuffContext& ctx, int64_t dtMs) = 0;
};

}  // namespace game
