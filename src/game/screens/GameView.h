#pragma once

#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/message/MessageBody.h"
#include "framework/ui/ViewBase.h"
#include "game/models/GameEnums.h"

namespace game::screens {
class BuffViewItem;
}

namespace game {

/// The in-game HUD (layer "Game"): money, level, account level and experience, the task panel,
/// the top buttons with their red dots, the booster timers, the floating tip, the pause and sound
/// buttons, the vehicle's head, exit and operation buttons, the boarding flash and the joystick the
/// level board reads. The models reach it through GameModel.gameView while it exists.
class GameView : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> btn_pause;
  engine::Ref<engine::Button> btn_audio;
  engine::Ref<engine::Text> lb_level;
  /// The level-jump group of the test tools; hidden at start.
  engine::Ref<engine::Transform> node_gm;
  engine::Ref<engine::InputField> input;
  engine::Ref<engine::Button> btn_jump;
  engine::Ref<engine::Text> lb_money;
  /// The vehicle's operation buttons: shown only while driving with the stick released.
  engine::Ref<engine::Transform> node_opers;
  /// Leaves the vehicle.
  engine::Ref<engine::Button> btn_home;
  /// The head buttons; each has a child "lock" and, as its second child, a selection mark.
  engine::Ref<engine::Button> btn_drill;
  engine::Ref<engine::Button> btn_collect;
  engine::Ref<engine::Button> btn_crystal;
  /// Full-screen flash while the worker boards or leaves.
  engine::Ref<engine::Image> img_mask;
  /// The task rows; its first child is the row template and the first row.
  engine::Ref<engine::GameObject> _taskContent;
  engine::Ref<engine::Text> lb_player_level;
  /// The experience bar's fill; its width is Exp / TotalExp x 184.
  engine::Ref<engine::RectTransform> rect_player_exp;
  /// The floating tip; children "text" and "icons" (variants "icon0", "icon1", ...).
  engine::Ref<engine::RectTransform> rect_player_tip;
  engine::Ref<engine::RectTransform> buffParent;
  /// The template of one booster timer row.
  engine::Ref<screens::BuffViewItem> buffItem;
  /// State of the dormant show/hide switch of the test tools.
  bool gmmCheck = true;
  engine::Ref<engine::Transform> _followTarget;
  engine::Ref<engine::Camera> _mainCamera;
  engine::Ref<engine::Canvas> canvas;
  /// Added to the tip target's world position.
  engine::Vector3 _uiOffset{0.0f, 1.2f, 0.0f};
  /// Running booster timers, in creation order; at most one live row per buff type.
  std::vector<engine::Ref<screens::BuffViewItem>> buffs;

  /// Full width of the experience bar.
  static constexpr float kExpBarWidth = 184.0f;
  /// Anchored y of the head buttons, and of the selected one.
  static constexpr float kHeadY = -100.0f;
  static constexpr float kHeadSelectedY = -84.0f;

  static void RegisterFields(engine::FieldRegistry<GameView>& f);

  /// Publishes the HUD, then addEvent, init, udpateUI, UpdateTask and InitGM.
  void OnViewAwake() override;
  /// The buttons' own listeners and the direct handlers go; the level board's joystick is cleared.
  void OnViewDestroy() override;
  std::vector<std::string>& AddMessage() override;
  void HandleMessage(const framework::MessageBody& message) override;
  /// Tip placement, after every per-frame update of the scene.
  void LateUpdate() override;

  // ---- Widgets ----
  void setLevel(int32_t level);
  void UpdateExp();
  void UpdateIndiviReddot();
  void UpdateDailyQuestReddot();
  /// The profile, quest and map buttons follow the saved tutorial step (10018, 10008, 10030).
  void UpdateIndiviBtn();
  void UpdateDailyQuestBtn();
  void UpdateMapBtn();
  void refreshBtnsLock();
  /// Set the sound button's image to "GameImg_btnSoundOn" or "GameImg_btnSoundOff" once it has
  /// loaded from the default package.
  engine::Task<> refreshAudio();
  void disableOpers();
  void enableOpers();
  /// Flash the full-screen mask, which catches touches while it runs (0.2 s up, 0.2 s, 0.2 s down).
  virtual void PlayMaskAnim();

  // ---- Floating tip and booster timers ----
  virtual void ShowPlayerTip(engine::Ref<engine::Transform> target, const std::string& text, int32_t iconState);
  virtual void HidePlayerTip();
  /// Add `seconds` to the row of a buff type, or start a row with them.
  virtual void AddBuff(BuffType type, int64_t seconds);
  void RemoveBuff(BuffType type);

  // ---- Task panel and tutorial hints ----
  /// Fill the panel with the unclaimed tasks, finished ones first; shown once tasks are unlocked.
  void UpdateTask();
  /// The hint of the current tutorial step on a HUD button, if any.
  void CheckGuide();

  // ---- Buttons ----
  void onPauseClick();
  /// Flip the sound and the music switches (each saved), then show the new state.
  engine::Task<> onAudioClick();
  void onJumpClick();
  void onBtnHome();
  void onBtnDrill();
  void onBtnCollect();
  void onBtnCrystal();
  void onIndiviClick();
  void onDailyQuestClick();
  void onMapClick();

  // ---- Message handlers ----
  void onUpdateMoney(const framework::MessageBody& body);
  void onEnableJoystick(const framework::MessageBody& body);
  void onDisableJoystick(const framework::MessageBody& body);
  void onUpdatePlayerCarHead(const framework::MessageBody& body);
  void onUpdatePlayerInCarState(const framework::MessageBody& body);
  void onCrystalUnlock(const framework::MessageBody& body);

  // ---- Test tools ----
  void InitGM();
  /// Shows "gmm" and makes its button flip gmmCheck, showing or hiding "top" and "opers".
  void initGMM();

 private:
  void addEvent();
  void removeEvent();
  void init();
  void udpateUI();
  void SelectHead(CarHeadType type);
  engine::Transform* Child(std::string_view path) const;
  void ShowChild(std::string_view path, bool shown);
  void ConnectTop(std::string_view path, void (GameView::*action)());
  void RefreshRemoveAdText();
  void DrawNavMesh();
  void PruneBuffs();
  void StackRow(engine::GameObject* row, int index);
  static constexpr float kRowGap = 10.0f;

  struct Connection {
    engine::Ref<engine::Button> button;
    engine::UIEvent<>::ListenerId id = 0;
  };
  void Connect(const engine::Ref<engine::Button>& button, void (GameView::*action)());
  std::vector<Connection> connections_;
  bool eventsAdded_ = false;
};

}  // namespace game
