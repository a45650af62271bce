/*
 * Resolves the asset root on first use and keeps it in a global behind a mutex; SetRoot replaces
 * the kept path, and an empty one makes the next root() call search again.
 */
#include "engine/assets/AssetPaths.h"

#include <mutex>
#include <system_error>

namespace engine {
namespace {

std::mutex gMutex;
std::filesystem::path gRoot;  // guarded by gMutex

std::filesystem::path SearchRoot() {
  // With an error code, a failed probe falls through to the next candidate instead of throwing.
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto next = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(next, ec)) return next;
  }
  auto built = AssetPaths::BuiltRoot();
  if (!built.empty()) return built;
  return std::filesystem::current_path(ec) / "assets";
}

}  // namespace

std::filesystem::path AssetPaths::BuiltRoot() {
#ifdef OREFIELD_BUILT_ASSETS_DIR
  return std::filesystem::path(OREFIELD_BUILT_ASSETS_DIR);
#else
  return {};
#endif
}

std::filesystem::path AssetPaths::root() {
  std::lock_guard lock(gMutex);
  if (gRoot.empty()) gRoot = SearchRoot();
  return gRoot;
}

void AssetPaths::SetRoot(std::filesystem::path root) {
  std::lock_guard lock(gMutex);
  gRoot = std::move(root);
}

}  // namespace engine
