#include "config/ConfigItems.h"

#include "framework/util/ConvertUtil.h"

namespace config {

int32_t MainTaskConfigItem::NeedNum() const {
  if (TaskType == 1) return 1;  // UnlockBuilding: TaskPara is the building's name
  return framework::ConvertUtil::Str2Int(TaskPara);
}

}  // namespace config
