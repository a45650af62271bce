#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/models/GameEnums.h"
#include "persistence/SaveRecords.h"

namespace game {

class OreItem;
class OreStacks;

/// The two debounced ore saves: the ground-ore list (items lying in the world) and the seven zone
/// stacks. Each pump stores at most every 2 seconds; the records are built on a worker from
/// snapshots taken on the main thread, and the save model is written on the main thread. One save
/// per kind is in flight at a time: a generation per kind says whether a worker's result is still
/// the newest (a flush supersedes it), and a liveness token drops results that come back after
/// the queue is gone. Main thread only, except the pure record builders.
class OreSaveQueue {
 public:
  struct OreSaveData {
    int32_t id = 0;
    int32_t type = 0;
    engine::Vector3 pos;
    engine::Vector3 rot;
  };

  /// Snapshots the stacks of `stacks` when they are saved.
  explicit OreSaveQueue(OreStacks& stacks);
  OreSaveQueue(const OreSaveQueue&) = delete;
  OreSaveQueue& operator=(const OreSaveQueue&) = delete;

  float lastSaveOreTime = 0.0f;
  float lastSaveCollectTime = 0.0f;
  /// Items whose place is saved at the next ground-ore save.
  std::vector<engine::Ref<OreItem>> saveAddOreItems;
  /// Ids whose saved record goes at the next ground-ore save (read when queued, so a pooled item
  /// reused meanwhile under a new id removes the right record).
  std::vector<int32_t> saveRemoveOreItems;
  bool needSaveOre = false;
  /// Stacks marked since the last stack save.
  std::set<SaveTriggerType> dirtyCollectTypes;

  void AddSaveOreItem(OreItem* item);
  void RemoveSaveOreItem(OreItem* item);
  /// Forget a pending addition (the item goes back to its pool).
  void DropPendingAdd(const OreItem* item);
  /// Mark a stack for the next stack save.
  void SaveCollect(SaveTriggerType type) { dirtyCollectTypes.insert(type); }

  /// Ground-ore pump; once per frame from the level board.
  void UpdateSaveOreItems();
  /// Stack pump; once per frame after UpdateSaveOreItems.
  void UpdateSaveCollect();
  /// Store everything pending now, on this thread, past the 2-second gate. A save of the same kind
  /// still in flight is superseded.
  void FlushOreSaves();

  /// Records of a ground-ore turn: `current` with additions merged (rounded to 2 decimals, half to
  /// even), removals applied and records below the z line dropped. Pure; runs on any thread.
  static std::vector<persistence::OreItemInfo> BuildOreItemRecords(std::vector<persistence::OreItemInfo> current,
                                                                   const std::vector<OreSaveData>& adds,
                                                                   const std::vector<int32_t>& removeIds);
  /// Round to 2 decimals with ties to even, after widening to double.
  static double Round2(float value);
  /// A ground-ore save or stack save is on a worker now.
  bool oreSaveInFlight() const { return oreSaveGeneration_ != oreSaveStored_; }
  bool collectSaveInFlight(SaveTriggerType type) const;

 private:
  void SaveOreItem(bool sync);
  void DoSaveCollect(SaveTriggerType type, bool sync);
  /// False when the file could not be written.
  static bool StoreStack(SaveTriggerType type, const std::vector<persistence::TriggerOre>& list);

  // One snapshot of the ground queue: additions are merged, then removals applied.
  struct OreSavePass {
    std::vector<OreSaveData> adds;
    std::vector<int32_t> removes;
  };
  /// Apply the passes in order to `list`. Pure; runs on any thread.
  static std::vector<persistence::OreItemInfo> ApplyPasses(std::vector<persistence::OreItemInfo> list,
                                                           const std::vector<OreSavePass>& passes);
  /// A turn ended without a stored file: its passes (none after a failed write) go first into the
  /// next turn, which runs even with nothing new queued.
  void RequeueOrePasses(std::vector<OreSavePass> passes);

  OreStacks& stacks_;
  std::vector<OreSaveData> _addDataBuffer;
  std::vector<int32_t> _removeIdBuffer;
  std::vector<SaveTriggerType> _dirtyTypeBuffer;
  std::vector<int32_t> _saveTypeListBuffer;
  // Passes of the ground save on a worker, kept so that a flush can fold them in.
  std::vector<OreSavePass> inflightPasses_;
  // Passes of failed ground turns, applied before the next turn's own.
  std::vector<OreSavePass> retryPasses_;
  uint64_t oreSaveGeneration_ = 0;
  uint64_t oreSaveStored_ = 0;
  uint64_t collectGeneration_[8] = {};
  uint64_t collectStored_[8] = {};
  // Worker steps hold this weakly: a result that comes back after the queue is gone is dropped.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace game
