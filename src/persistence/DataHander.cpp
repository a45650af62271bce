/*
 * Reads and writes integer counters straight through the shared preference store, with the
 * caller's default for missing values.
 */
#include "persistence/DataHander.h"

#include "persistence/CustomPrefesUtil.h"

namespace persistence {

int32_t DataHander::Get(std::string_view key, int32_t defaultValue) {
  return CustomPrefesUtil::GetCommonData(key, defaultValue);
}

void DataHander::Save(std::string_view key, int32_t value) { CustomPrefesUtil::SaveCommonData(key, value); }

}  // namespace persistence
