// The child of CrashSafety.EveryKillLeavesWholeFiles: saves preferences and list files in a loop
// into the folder given until it is killed, and writes one byte to the descriptor given once the
// first save is whole.
// Usage: persistence_crash_child FOLDER READY_FD
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "CrashSavePayload.h"
#include "engine/scene/Engine.h"
#include "persistence/CustomPrefesUtil.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER READY_FD\n", argv[0]);
    return 2;
  }
  using persistence::CustomPrefesUtil;
  namespace crash = persistence::crash;
  const int ready = std::atoi(argv[2]);
  engine::Application::SetPersistentDataPath(argv[1]);
  int32_t v = CustomPrefesUtil::GetCommonData("crash_version", int32_t{0});
  for (bool first = true;; first = false) {
    ++v;
    CustomPrefesUtil::SaveCommonData("crash_version", v);
    CustomPrefesUtil::SaveCommonData("crash_payload", crash::Payload(v));
    CustomPrefesUtil::SaveBinary("crash_zone", crash::Zone(v));
    CustomPrefesUtil::SaveBinary("crash_rocks", crash::Rocks(v));
    CustomPrefesUtil::ForceSave();
    if (first) {
      (void)!::write(ready, "r", 1);
      ::close(ready);
    }
  }
}
