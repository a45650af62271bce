#pragma once

#include <cstdint>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ui/ItemBase.h"
#include "game/models/TaskSaveModel.h"

namespace config {
struct MainTaskConfigItem;
}

namespace game::screens {

/// One main-task row of the HUD's task panel: progress, description, icon, finished mark and
/// claim button. The HUD reuses rows for other tasks; the icon is reloaded only for a new task id.
class TaskItem : public framework::ItemBase {
 public:
  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::Text> _sliderText;
  /// Both show the same description.
  engine::Ref<engine::Text> _desText1;
  engine::Ref<engine::Text> _desText2;
  engine::Ref<engine::GameObject> _finishGo;
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::Button> _claimBtn;
  /// The task whose icon is shown; 0 at start.
  int32_t TaskId = 0;
  game::TaskSaveModel saveMode;

  static void RegisterFields(engine::FieldRegistry<TaskItem>& f);

  /// Connects the claim button.
  void OnItemInit() override;
  void Refresh(const game::TaskSaveModel& task);
  /// Load the image asset and put it on _icon at its own size when it arrives.
  engine::Task<> InitIcon(std::string name);
  /// A finished task is claimed; any other state does nothing.
  void OnClaimBtnClick();
  /// The icon asset of a task row; empty when the row keeps its icon.
  static std::string IconOf(const config::MainTaskConfigItem& config);
};

}  // namespace game::screens
