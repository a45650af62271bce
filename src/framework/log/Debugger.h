#pragma once

#include <string_view>

namespace framework {

/// The log-type names callers hand to Debugger; each text equals its constant's name.
struct DebuggerType {
  static constexpr std::string_view Default = "Default";
  static constexpr std::string_view Login = "Login";
  static constexpr std::string_view UI = "UI";
  static constexpr std::string_view Network = "Network";
  static constexpr std::string_view Ads = "Ads";
  static constexpr std::string_view Adjust = "Adjust";
  static constexpr std::string_view Purchase = "Purchase";
  static constexpr std::string_view Firebase = "Firebase";
  static constexpr std::string_view Log = "Log";
};

/// The framework's debug logger. The game writes none of its lines anywhere, in any build; real
/// failures go to the engine log (engine::Log) instead. The message may be any value.
class Debugger {
 public:
  Debugger() = delete;

  /// A typed debug line: writes nothing.
  template <typename T>
  static void TypeLog(std::string_view /*logType*/, const T& /*message*/) {}
  /// An untyped debug line: writes nothing.
  template <typename T>
  static void Log(const T& /*message*/, std::string_view /*logType*/ = "default") {}
  /// Writes nothing.
  template <typename T>
  static void LogError(const T& /*message*/) {}
};

}  // namespace framework
