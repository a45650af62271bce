/*
 * Fills a task row from its saved progress and its configuration row, and claims the task on a
 * press. Refresh keeps a copy of the saved task, which the claim reads later, so the row must be
 * refreshed whenever the task changes. Texts, slider and finished mark are set on each refresh.
 */
#include "game/screens/TaskItem.h"

#include <fmt/format.h>

#include "config/ConfigManager.h"
#include "game/models/ModelMgr.h"
#include "game/models/TaskModel.h"
#include "game/screens/UIImages.h"
#include "localization/LocalizationUtil.h"

namespace game::screens {

void TaskItem::RegisterFields(engine::FieldRegistry<TaskItem>& f) {
  f.Field("_slider", &TaskItem::_slider)
      .Field("_sliderText", &TaskItem::_sliderText)
      .Field("_desText1", &TaskItem::_desText1)
      .Field("_desText2", &TaskItem::_desText2)
      .Field("_finishGo", &TaskItem::_finishGo)
      .Field("_icon", &TaskItem::_icon)
      .Field("_claimBtn", &TaskItem::_claimBtn);
}

void TaskItem::OnItemInit() {
  if (_claimBtn) _claimBtn->onClick().AddListener(this, [this] { OnClaimBtnClick(); });
}

// Type 1 is split further by TaskPara. An unlisted building or type gives the empty string, for
// which Refresh starts no load.
std::string TaskItem::IconOf(const config::MainTaskConfigItem& config) {
  switch (config.TaskType) {
    case 1:
      // The building tasks name their building by its design name, exactly as in the table.
      if (config.TaskPara == "助理升级建筑") return "Icon_ico_task4";
      if (config.TaskPara == "玩家升级建筑") return "Icon_ico_task3";
      if (config.TaskPara == "转化器建筑") return "Icon_ico_task6";
      if (config.TaskPara == "第2关入口") return "Icon_ico_task7";
      return "";
    case 2:
    case 3:
    case 4:
    case 5: return "Icon_ico_task2";
    case 6: return "Icon_ico_task6";
    case 7:
    case 10: return "Icon_ico_task8";
    case 8: return "Icon_ico_task5";
    case 9: return "Icon_ico_task7";
    default: return "";
  }
}

void TaskItem::Refresh(const game::TaskSaveModel& task) {
  // Copied before the lookup, so the claim button follows the new task even when its configuration
  // row is missing.
  saveMode = task;
  const config::MainTaskConfigItem* config = config::ConfigManager::Instance().GetTaskConfigItem(task.Id);
  if (!config) return;
  const int32_t need = config->NeedNum();
  if (_sliderText) _sliderText->SetText(fmt::format("{}/{}", task.DoNum, need));
  const std::string des = localization::LocalizationUtil::GetLocalValue(config->TaskDes, std::to_string(need));
  if (_desText1) _desText1->SetText(des);
  if (_desText2) _desText2->SetText(des);
  // 3 of 4 gives 0.75. The cast keeps the fraction, and a need of 0 shows an empty slider instead
  // of dividing by zero.
  if (_slider) _slider->SetValue(need != 0 ? static_cast<float>(task.DoNum) / static_cast<float>(need) : 0.0f);
  if (_finishGo) _finishGo->SetActive(task.State == 1);
  if (task.Id == TaskId) return;
  // Remembered even when no icon is found; the row then keeps its earlier picture.
  TaskId = task.Id;
  if (const std::string icon = IconOf(*config); !icon.empty()) InitIcon(icon).Forget("TaskItem.InitIcon");
}

engine::Task<> TaskItem::InitIcon(std::string name) { co_await LoadImageInto(_icon, std::move(name), true); }

void TaskItem::OnClaimBtnClick() {
  if (saveMode.State == 1) game::Models().Task().ClaimTask(saveMode.Id);
}

}  // namespace game::screens
