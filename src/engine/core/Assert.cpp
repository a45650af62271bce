#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void AssertFailed(const char* condition, const char* file, int line) {
  // Straight to stderr: the log may be the broken part.
  std::fprintf(stderr, "invariant broken: %s at %s:%d\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
