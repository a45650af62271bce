#pragma once

#include <string_view>

namespace framework {

/// The message names of the game. A constant and the same text written out mean the same message.
struct GameEvent {
  static constexpr std::string_view GAME_OVER = "GAME_OVER";
  static constexpr std::string_view GAME_PAUSE = "GAME_PAUSE";
  static constexpr std::string_view GAME_RESUME = "GAME_RESUME";
  static constexpr std::string_view Update_Player_InCar_State = "Update_Player_InCar_State";
  /// No payload; after every money change.
  static constexpr std::string_view Update_Money = "Update_Money";
  /// One int32: the amount added (not sent for reason 1).
  static constexpr std::string_view Update_Money_Add = "Update_Money_Add";
  static constexpr std::string_view Update_Money_Cost = "Update_Money_Cost";
  static constexpr std::string_view Enable_Joystick = "Enable_Joystick";
  static constexpr std::string_view Disable_Joystick = "Disable_Joystick";
  static constexpr std::string_view Update_PlayerCar_Head = "Update_PlayerCar_Head";
  static constexpr std::string_view Crystal_Unlock = "Crystal_Unlock";
  /// One building id.
  static constexpr std::string_view Update_Build_State = "Update_Build_State";
  /// One building id.
  static constexpr std::string_view Build_Finish = "Build_Finish";
  /// Never sent.
  static constexpr std::string_view Update_Car_Property = "Update_Car_Property";
  static constexpr std::string_view UPGRADE_ATTR = "upgrade_attr";
  /// The star message (the text is spelt "start").
  static constexpr std::string_view STAR_NUM_CHANGE = "start_num_change";
  /// One int32: the experience added.
  static constexpr std::string_view PLAYER_EXP_CHANGE = "player_exp_change";
  static constexpr std::string_view DAILY_QUEST_CHANG = "daily_quest_change";
  static constexpr std::string_view TASK_UPDATE = "task_update";
  static constexpr std::string_view TASK_CLAIM_REFRESH = "task_claim_refresh";
  static constexpr std::string_view PLAYER_COLOR_CHANGE = "player_color_change";
  static constexpr std::string_view TASK_UNLOCK = "TASK_UNLOCK";
};

}  // namespace framework
