#pragma once

#include <memory>

#include "framework/core/Singleton.h"

namespace Model {
class StorageModel;
}

namespace game {

class CommonModel;
class GameModel;
class CurrencyModel;
class PlayerModel;
class TaskModel;
class DailyQuestModel;

/// The single entry point to the game state: owns the seven models for the life of the process.
/// Init creates them in a fixed order; a model's constructor may use the models made before it
/// and the save, never a configuration table (they load later in start-up). Before Init every
/// accessor throws std::logic_error. Main thread only.
class ModelMgr : public framework::Singleton<ModelMgr> {
 public:
  /// Create the models: Storage, Common, Currency, Player, Game, DailyQuest, Task. Also gives the
  /// save model its building-table lookup (answering "not loaded" while the table is empty).
  void Init();
  /// Destroy the models, newest first, so a test can Init again over a fresh save, tables and clock.
  void Reset();
  bool IsInited() const { return task_ != nullptr; }

  CommonModel& Common() const;
  GameModel& Game() const;
  Model::StorageModel& Storage() const;
  CurrencyModel& Currency() const;
  PlayerModel& Player() const;
  TaskModel& Task() const;
  DailyQuestModel& DailyQuest() const;

  ModelMgr(const ModelMgr&) = delete;
  ModelMgr& operator=(const ModelMgr&) = delete;

 private:
  friend class framework::Singleton<ModelMgr>;
  ModelMgr();
  ~ModelMgr();

  // Declaration order of the design; creation order is Init's.
  std::unique_ptr<CommonModel> common_;
  std::unique_ptr<GameModel> game_;
  std::unique_ptr<Model::StorageModel> storage_;
  std::unique_ptr<CurrencyModel> currency_;
  std::unique_ptr<PlayerModel> player_;
  std::unique_ptr<TaskModel> task_;
  std::unique_ptr<DailyQuestModel> dailyQuest_;
};

/// Shorthand for ModelMgr::Instance().
inline ModelMgr& Models() { return ModelMgr::Instance(); }

}  // namespace game
