#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoopListView.h"
#include "framework/ui/ItemBase.h"
#include "framework/ui/ViewBase.h"
#include "game/models/GameEnums.h"
#include "persistence/SaveRecords.h"

namespace game::screens {

/// The 3D preview of one assistant: four bodies "model1" to "model4" (one per assistant id) and a
/// camera "Camera" that draws them into a texture of its own.
class RobotDisplayItem : public framework::ItemBase {
 public:
  /// Made on the first ShowId: 256 x 256, 8-bit RGBA, 16-bit depth.
  std::shared_ptr<engine::RenderTexture> renderTexture;

  /// Show the body of assistant `id` standing still, and give the camera its texture.
  void ShowId(int32_t id);
};

/// One assistant of the office: hiring while it is not hired, otherwise its carrying capacity
/// ("Buff1") and speed ("Buff2") for money or a rewarded advertisement; its preview on the left.
class AssistantItem : public framework::ItemBase {
 public:
  engine::Ref<engine::GameObject> _lockObj;
  engine::Ref<engine::GameObject> _unlockObj;
  /// The model's record of this assistant as of the last fill.
  persistence::RobotProperty robotProperty;
  int32_t assistId = 0;

  static void RegisterFields(engine::FieldRegistry<AssistantItem>& f);

  /// Fill the row; a preview object, when given, shows this assistant.
  void Init(int32_t id, engine::GameObject* displayGo);
  void SetDisplayGo(engine::GameObject* go);
  /// Fill one attribute block of a hired assistant.
  void InitAssistant(engine::GameObject* block, game::AssistantAttribute attribute);
  void OnItemInit() override;

  void OnClickUnlockCashBtn();
  void OnClickUnlockAd();
  void OnClickCashUpgradeBtn1();
  void OnClickCashUpgradeBtn2();
  void OnClickAdUpgradeBtn1();
  void OnClickAdUpgradeBtn2();

  /// A child of the lock or unlock part by path, or null.
  engine::GameObject* LockChild(const char* path) const;
  engine::GameObject* UnlockChild(const char* path) const;

 private:
  void CashUpgrade(game::AssistantAttribute attribute);
  void AdUpgrade(game::AssistantAttribute attribute);
};

/// The assistant office "AssistantView": one row per assistant of the unlock table, each with a
/// live 3D preview. It also carries the tutorial step that hires the first assistant.
class AssistantView : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> _closeBtn;
  engine::Ref<engine::LoopListView> _loopList;
  /// The preview objects, one per table row, in table order.
  std::vector<engine::Ref<engine::GameObject>> displayGoList;
  std::vector<engine::Ref<AssistantItem>> items;

  static void RegisterFields(engine::FieldRegistry<AssistantView>& f);

  void OnShowView(const std::optional<framework::ViewContextData>& data) override;
  std::vector<std::string>& AddMessage() override;
  void HandleMessage(const framework::MessageBody& message) override;
  void OnStartAnimComplete() override;
  /// Destroys every preview.
  void OnViewDestroy() override;
  engine::LoopListViewItem* OnGetItemByIndex(engine::LoopListView& list, int index);
  /// Load the preview template and make one preview per assistant under "StartUp".
  engine::Task<> InitPlayerDisplayGo();
  void CheckGuide();

  /// The k-th row on screen, or null.
  AssistantItem* ShownRow(int k) const;
  /// World position of preview i: x = 10 * (i + 2).
  static engine::Vector3 DisplayPosition(int i) { return {10.0f * static_cast<float>(i + 2), 0.0f, 0.0f}; }

 private:
  engine::Task<> WaitFirstRow();
  engine::UIEvent<>::ListenerId closeListener_ = 0;
};

}  // namespace game::screens
