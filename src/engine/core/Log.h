#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// One line of the engine log.
struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string message;
};

/// The engine log: info, warning and error lines, written to the console and to any sinks.
/// Safe to call from any thread; sinks run on the calling thread under the log's lock.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  static void Write(LogLevel level, std::string_view message);
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  template <typename... Args>
    requires(sizeof...(Args) > 0)
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  static void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  /// Add a sink; returns its id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  /// Lines below this level are not printed to the console (sinks still see them).
  static void SetConsoleLevel(LogLevel level);
  /// Turn console output off (tests capture instead) or back on.
  static void SetConsoleEnabled(bool enabled);
};

/// Records every log line written while it lives; tests read the lines back.
/// By default the captured lines are not printed.
class LogCapture {
 public:
  explicit LogCapture(bool silenceConsole = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  /// Number of lines of the given level.
  size_t Count(LogLevel level) const;
  /// True when any line of the level contains the text.
  bool Contains(LogLevel level, std::string_view text) const;
  /// The messages of one level, in order.
  std::vector<std::string> Messages(LogLevel level) const;
  void Clear();

 private:
  struct State;
  std::unique_ptr<State> state_;
  int sinkId_;
  bool silenced_;
};

}  // namespace engine
