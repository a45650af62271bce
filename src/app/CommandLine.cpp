/*
 * Turns the program's arguments into a filled settings struct, and supplies the help text and the
 * default save folder. The parser walks the arguments once from left to right, and an option that
 * needs a value consumes the argument after it. Numbers and clock times go through two local
 * helpers that accept a text only as a whole. Bad input ends in std::invalid_argument, so a caller
 * gets either a complete result or none. Nothing here touches the disk: folders and files are only
 * named.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "localization/LanguagePathConfig.h"

namespace orefield {
namespace {

// std::from_chars skips no spaces and takes no plus sign, and the end check refuses trailing
// characters, so "12x", " 12" and "" all throw. A number too large for T sets ec and throws too,
// as does "-1" for an unsigned T.
template <typename T>
T ParseNumber(const std::string& option, const std::string& text, T min) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min) {
    throw std::invalid_argument(option + " needs a whole number of at least " + std::to_string(min) + ", got '" + text +
                                "'");
  }
  return value;
}

// "2026-01-01T00:00:00Z" (UTC) or Unix milliseconds.
int64_t ParseClock(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  char z = 0;
  // The trailing %c must read the Z, which makes seven fields, and the length of 20 rules out text
  // after it and shortened fields such as "2026-1-1".
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &z) == 7 && z == 'Z' &&
      text.size() == 20 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h < 24 && mi < 60 && sec < 60) {
    // Days from the civil date (proleptic Gregorian), as in Howard Hinnant's days_from_civil.
    const int yy = y - (mo <= 2);
    // Division truncates toward zero, so subtracting 399 first rounds a negative year down: -1
    // gives era -1 and yoe 399, never a negative yoe.
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const int yoe = yy - era * 400;
    // Years are counted from March here, which puts the leap day last. For 2026-01-01, yy is 2025,
    // era 5, yoe 25, doy 306 and doe 9437, so days becomes 20454.
    const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
    return ((days * 24 + h) * 60 + mi) * 60'000LL + sec * 1000LL;
  }
  // Text that is not a full date is tried as milliseconds; the catch replaces the plain number
  // message with one naming both forms.
  try {
    return ParseNumber<int64_t>("--clock", text, 0);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument("--clock needs a UTC time like 2026-01-01T00:00:00Z or Unix milliseconds, got '" +
                                text + "'");
  }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances the loop's own index, so the value is not read again as an option.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--frames") {
      cl.frames = ParseNumber<int64_t>(a, value(), 0);
    } else if (a == "--seed") {
      cl.seed = ParseNumber<uint32_t>(a, value(), 0);
      // Zero is both the default and a valid seed, so only this flag shows that one was given.
      cl.seedGiven = true;
    } else if (a == "--clock") {
      cl.clockMs = ParseClock(value());
    } else if (a == "--data-dir") {
      cl.dataDir = value();
      // An empty string stands for "not given" in the result, so an explicit empty value is
      // refused rather than silently using the default.
      if (cl.dataDir.empty()) throw std::invalid_argument("--data-dir needs a folder");
    } else if (a == "--analytics-log") {
      cl.analyticsLog = value();
      if (cl.analyticsLog.empty()) throw std::invalid_argument("--analytics-log needs a file");
    } else if (a == "--language") {
      cl.language = value();
      const std::vector<std::string> codes = localization::LanguagePathConfig{}.Supports;
      if (std::find(codes.begin(), codes.end(), cl.language) == codes.end()) {
        std::string list;
        for (const std::string& c : codes) list += (list.empty() ? "" : ", ") + c;
        throw std::invalid_argument("--language needs one of " + list + ", got '" + cl.language + "'");
      }
    } else if (a == "--screenshot") {
      cl.screenshot = value();
      if (cl.screenshot.empty()) throw std::invalid_argument("--screenshot needs a file");
    } else if (a == "--kill-at-frame") {
      // The minimum is 1 here, while --frames also accepts 0.
      cl.killAtFrame = ParseNumber<int64_t>(a, value(), 1);
    } else if (a == "--autoplay") {
      cl.autoplay = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still throws.
      cl.help = true;
    } else {
      throw std::invalid_argument("unknown option '" + a + "'");
    }
  }
  return cl;
}

const char* UsageText() {
  return "usage: orefield [--headless] [--frames N] [--seed S] [--clock T] [--data-dir DIR] [--analytics-log FILE]\n"
         "                [--language CODE] [--screenshot FILE] [--autoplay]\n"
         "                [--kill-at-frame N]\n"
         "  --headless      run without a window (also the fallback when no display opens)\n"
         "  --frames N      stop after N frames\n"
         "  --seed S        seed of the random source (headless runs are deterministic under it)\n"
         "  --clock T       a headless run's UTC clock starts at T (2026-01-01T00:00:00Z or Unix ms)\n"
         "  --data-dir DIR  folder for the saves (default: $XDG_DATA_HOME/orefield)\n"
         "  --analytics-log FILE\n"
         "                  write every analytics event to FILE, one line each: channel, event, JSON\n"
         "  --language CODE show the texts in this language for this run (a supported code such as\n"
         "                  en, ja or th); the saved choice stays\n"
         "  --screenshot FILE\n"
         "                  write a PNG of the window to FILE when the run ends (after --frames N)\n"
         "  --autoplay      a scripted player plays: it follows the tutorial's line and hands with\n"
         "                  the stick and taps, and logs its progress\n"
         "  --kill-at-frame N\n"
         "                  end the process by SIGKILL right after frame N, as a crash or the system\n"
         "                  would (for testing that saves survive)\n";
}

std::string DefaultDataDir() {
  // A relative or empty XDG_DATA_HOME is skipped, as the XDG rules ask, and HOME is tried next.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/orefield";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orefield";
  return "orefield-data";
}

}  // namespace orefield
