/*
 * Loads the player's profile from storage and writes each later change straight back. AddExp does
 * the real work: it compares Exp with the threshold of the current level and ends in one of four
 * ways, each saving before it sends PLAYER_EXP_CHANGE. The constructor goes through
 * Models().Storage(), so the storage model has to be ready first.
 */
#include "game/models/PlayerModel.h"

#include <string>

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/UIManager.h"
#include "game/models/CurrencyModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/ModelSound.h"
#include "persistence/StorageModel.h"
#include "platform/LogMgr.h"

namespace game {

using framework::GameEvent;
using framework::MessageManager;

PlayerModel::PlayerModel() {
  auto& storage = Models().Storage();
  ColorIdx = storage.PlayerColorIdx();
  Level = storage.PlayerLevel();
  Exp = storage.PlayerExp();
  PlayerName = storage.PlayerName();
}

// Exp counts from the start of the current level. With a TotalExp of 100, Exp 90 and an add of 30
// make 120, so the level rises by one and 20 remains. A remainder that already reaches the next
// threshold waits in Exp until a later call.
void PlayerModel::AddExp(int32_t add) {
  const auto& config = config::ConfigManager::Instance();
  auto& storage = Models().Storage();
  int32_t maxLevel = config.GetAccountMaxLevel();
  Exp += add;
  const config::AccountLevelConfigItem* row = config.GetAccountLevelConfigItem(Level);
  if (!row) {
    // No threshold for this level: keep the experience, gain nothing.
    engine::Log::Error("AddExp: the account level table has no row for level {}", Level);
    storage.SetPlayerExp(Exp);
    MessageManager::Instance().SendMessage(GameEvent::PLAYER_EXP_CHANGE, {std::any(add)});
    PlayModelSound("Sounds_get_exp");
    return;
  }
  int32_t total = row->TotalExp;
  if (Exp < total) {
    storage.SetPlayerExp(Exp);
    MessageManager::Instance().SendMessage(GameEvent::PLAYER_EXP_CHANGE, {std::any(add)});
    PlayModelSound("Sounds_get_exp");
    return;
  }
  if (Level < maxLevel) {
    // Raised before the save and the log, which both take the new number; total still belongs to
    // the level just left.
    Level += 1;
    Exp -= total;  // the excess is carried into the new level
    storage.SetPlayerLevel(Level);
    storage.SetPlayerExp(Exp);
    MessageManager::Instance().SendMessage(GameEvent::PLAYER_EXP_CHANGE, {std::any(add)});
    Models().Currency().AddStar(1, 35);
    framework::UIManager::Instance().LoadPanel("LevelUpView").Forget("LoadPanel LevelUpView");
    platform::LogMgr::Instance().AddLog(
        "upgrade", platform::StringDictionary{{"type", "levelUp"}, {"level", std::to_string(Level)}});
    PlayModelSound("Sounds_get_exp");
    return;
  }
  // Reached with Level at or above maxLevel. The surplus is dropped, yet the message still carries
  // the full add.
  Exp = total;  // the top level rests at a full bar
  storage.SetPlayerExp(Exp);
  MessageManager::Instance().SendMessage(GameEvent::PLAYER_EXP_CHANGE, {std::any(add)});
  PlayModelSound("Sounds_get_exp");
}

void PlayerModel::SetPlayerName(const std::string& playerName) {
  PlayerName = playerName;
  Models().Storage().SetPlayerName(PlayerName);
}

void PlayerModel::ChangeColorIdx(int32_t colorIdx) {
  ColorIdx = colorIdx;
  Models().Storage().SetPlayerColorIdx(ColorIdx);
  MessageManager::Instance().SendMessage(GameEvent::PLAYER_COLOR_CHANGE);
}

SkinColor PlayerModel::GetCurSkinColor() const {
  // ColorIdx may hold any number, so the range is tested here, while it is still signed; a cast
  // first would turn -1 into a huge index.
  if (ColorIdx < 0 || ColorIdx >= static_cast<int32_t>(colorList.size())) return colorList[0];
  return colorList[static_cast<size_t>(ColorIdx)];
}

}  // namespace game
