#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orefield {

/// What the player or a script asked for on the command line.
struct CommandLine {
  bool headless = false;
  /// Stop after this many frames; none runs until the window closes or Ctrl-C.
  std::optional<int64_t> frames;
  uint32_t seed = 0;
  /// --seed was given: the id stream is seeded from it (else from the system's entropy), and a
  /// headless run's wall clock follows the frames from a fixed start.
  bool seedGiven = false;
  /// --clock: where a headless run's UTC wall clock starts (Unix milliseconds); it then advances
  /// with the frames.
  std::optional<int64_t> clockMs;
  /// Folder for saves; empty means the default under the XDG data directory.
  std::string dataDir;
  /// File that receives every analytics event as the host would (platform::AnalyticsLog); empty: none.
  std::string analyticsLog;
  /// Language code for this run only (one of the supported twelve; not saved); empty: the saved or
  /// device language.
  std::string language;
  /// PNG file that receives a picture of the window when the run ends (with --frames N: after N frames).
  std::string screenshot;
  /// The scripted player plays (AutoPlayer).
  bool autoplay = false;
  /// The process kills itself (SIGKILL, nothing flushed) right after this frame.
  std::optional<int64_t> killAtFrame;
  bool help = false;
};

/// Parse the arguments after the program name. Throws std::invalid_argument with a message for
/// the player on an unknown option or a bad value.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

/// The usage text printed by --help and after a bad argument.
const char* UsageText();

/// The save folder: $XDG_DATA_HOME/orefield, else $HOME/.local/share/orefield, else ./orefield-data.
std::string DefaultDataDir();

}  // namespace orefield
