/*
 * Keeps at most one open log file in a function-local static, and whether that pointer is set is
 * the whole on/off state. Enable fills it, Write appends and flushes one line per event, and
 * Disable or a failed write empties it, which closes the file.
 */
#include "platform/AnalyticsLog.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"

namespace platform {

namespace {

struct Sink {
  std::string path;
  std::ofstream out;
};

std::unique_ptr<Sink>& CurrentSink() {
  static std::unique_ptr<Sink> sink;
  return sink;
}

}  // namespace

bool AnalyticsLog::Enable(const std::string& path) {
  // The old log closes before the new path is tried, so a failed open leaves logging off even if
  // it was on before.
  Disable();
  auto sink = std::make_unique<Sink>();
  sink->path = path;
  sink->out.open(path, std::ios::binary | std::ios::trunc);
  if (!sink->out) {
    engine::Log::Error("analytics log: cannot open '{}': {}", path, std::strerror(errno));
    return false;
  }
  CurrentSink() = std::move(sink);
  return true;
}

void AnalyticsLog::Disable() { CurrentSink().reset(); }

bool AnalyticsLog::IsEnabled() { return CurrentSink() != nullptr; }

void AnalyticsLog::Write(int channel, std::string_view eventName, std::string_view jsonStr) {
  Sink* sink = CurrentSink().get();
  if (!sink) return;
  std::string line = std::to_string(channel);
  line.append("\t").append(eventName).append("\t").append(jsonStr).append("\n");
  sink->out.write(line.data(), static_cast<std::streamsize>(line.size()));
  sink->out.flush();
  if (!sink->out) {
    engine::Log::Error("analytics log: cannot write '{}'; the log is off", sink->path);
    Disable();
  }
}

}  // namespace platform
