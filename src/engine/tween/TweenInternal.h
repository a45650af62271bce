#pragma once

// The tween manager's inner types, shared by its sources only: what a tween changes, and the
// nodes tweens and sequences live in.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace engine {
namespace tween_detail {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kChunk = 1024;

}  // namespace tween_detail

// ---------------------------------------------------------------------------------------------
// Values: what a tween changes.

class TweenManager::Value {
 public:
  virtual ~Value() = default;
  /// Read the start value (and make a relative end absolute). Called once, when the tween starts.
  virtual void Startup(bool relative) = 0;
  /// Set the value at eased progress e (0 start, 1 end, beyond for overshooting curves).
  virtual void Apply(float e) = 0;
};

// ---------------------------------------------------------------------------------------------
// Nodes: one per tween or sequence, in stable chunks (callbacks may add tweens while one runs).

enum class TweenManager::Kind : uint8_t { Tweener, Sequence };

struct TweenManager::Entry {
  double start = 0.0;
  double span = 0.0;
  uint32_t child = tween_detail::kNone;  // kNone: a callback
  std::function<void()> callback;
};

struct TweenManager::Node {
  uint64_t id = 0;  // 0: free
  Kind kind = Kind::Tweener;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  bool playing = true;
  bool pausedByAll = false;
  bool started = false;
  bool killed = false;
  bool relative = false;
  bool ignoreTimeScale = false;
  bool completeEvenIfTargetDies = false;
  bool completing = false;  // Kill(true) is jumping it to its end
  bool fresh = true;        // sequences: the next pass starts a cycle (entries at its very start count)
  uint32_t parent = tween_detail::kNone;
  int loops = 1;
  int64_t cycle = 0;  // sequences: the cycle being played
  ObjectId target;
  float delay = 0.0f;
  double duration = 0.0;
  double elapsed = 0.0;    // top level: time since it began, delay included
  double position = 0.0;   // sequences: timeline position reached
  double lastStart = 0.0;  // sequences: start of the entry added last (Join)
  std::unique_ptr<TweenManager::Value> value;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  std::vector<Entry> entries;
  std::vector<WaitId> waits;
};

inline TweenManager::Node& TweenManager::At(uint32_t index) const {
  return chunks_[index / tween_detail::kChunk][index % tween_detail::kChunk];
}

}  // namespace engine
