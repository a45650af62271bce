#include "persistence/CustomPrefesUtil.h"

namespace persistence {

CustomPrefes& CustomPrefesUtil::playPrefes() {
  // Made on first use and kept for the process: the store outlives every caller.
  static CustomPrefes* const kShared = new CustomPrefes();
  return *kShared;
}

}  // namespace persistence
