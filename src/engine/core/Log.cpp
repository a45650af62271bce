/*
 * Passes each line to the sinks in the order they were added, then prints it if the console
 * settings allow. LogCapture is built on this as a sink that stores lines for reading back. One
 * mutex guards the sinks and settings, and each capture has another for its entries, taken inside
 * the first when a line arrives. Because Write holds the log's lock while sinks run, a sink must
 * not call back into Log.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  LogLevel consoleLevel = LogLevel::Info;
  // A count, not a flag, so overlapping captures may end in any order; printing resumes when it is
  // back to 0.
  int consoleSilencers = 0;
  bool consoleEnabled = true;
};

LogState& State() {
  static LogState s;
  return s;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  LogEntry entry{level, std::string(message)};
  for (auto& [id, sink] : s.sinks) sink(entry);
  if (s.consoleEnabled && s.consoleSilencers == 0 && level >= s.consoleLevel) {
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(out, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    std::fflush(out);
  }
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleEnabled = enabled;
}

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

LogCapture::LogCapture(bool silenceConsole) : state_(std::make_unique<State>()), silenced_(silenceConsole) {
  State* st = state_.get();
  sinkId_ = Log::AddSink([st](const LogEntry& e) {
    std::lock_guard lock(st->mutex);
    st->entries.push_back(e);
  });
  if (silenced_) {
    // Qualified because plain State here names the capture's nested struct.
    LogState& s = engine::State();
    std::lock_guard lock(s.mutex);
    ++s.consoleSilencers;
  }
}

LogCapture::~LogCapture() {
  // Comes before state_ is destroyed: RemoveSink waits for the log's lock, so no Write can still
  // be using the sink's pointer afterwards.
  Log::RemoveSink(sinkId_);
  if (silenced_) {
    LogState& s = engine::State();
    std::lock_guard lock(s.mutex);
    --s.consoleSilencers;
  }
}

std::vector<LogEntry> LogCapture::Entries() const {
  // The copy is made under the lock, so the caller can walk it while new lines arrive.
  std::lock_guard lock(state_->mutex);
  return state_->entries;
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(state_->mutex);
  size_t n = 0;
  for (const auto& e : state_->entries) n += e.level == level ? 1 : 0;
  return n;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  for (const auto& e : state_->entries) {
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (const auto& e : state_->entries) {
    if (e.level == level) out.push_back(e.message);
  }
  return out;
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->entries.clear();
}

}  // namespace engine
