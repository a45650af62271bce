/*
 * Keeps one process-wide separator behind a mutex; the getter returns a copy, so no caller reads
 * the shared string after the lock is released.
 */
#include "framework/util/Culture.h"

#include <mutex>

namespace framework {
namespace {
std::mutex gMutex;
std::string& Separator() {
  static std::string separator = ".";
  return separator;
}
}  // namespace

std::string Culture::decimalSeparator() {
  std::lock_guard lock(gMutex);
  return Separator();
}

void Culture::SetDecimalSeparator(std::string separator) {
  std::lock_guard lock(gMutex);
  Separator() = std::move(separator);
}

}  // namespace framework
