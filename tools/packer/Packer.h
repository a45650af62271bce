#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetManifest.h"

namespace orefield::tools {

/// A source tree that cannot be packed; the message names the file and the rule.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What to pack and where.
struct PackOptions {
  std::filesystem::path sourceDir;  // the assets/ folder
  std::filesystem::path outDir;     // receives <package>/ and Resources/
  std::string package = "GameRes";
};

/// One file of the source tree as it goes into the package.
struct PackedFile {
  std::filesystem::path path;
  std::string location;
  std::string bundle;
  engine::AssetKind kind = engine::AssetKind::Text;
};

/// Build the package from the source tree.
///
/// Every folder directly under the source is a group, except "Resources"; every file below a
/// group (at any depth) is one asset at the location "<Group>_<stem>", the stem being the file name
/// up to its first dot ("UI/Screens/GameView.template.json" is "UI_GameView"). A group becomes
/// one bundle named after it in lower case. Markdown files and names starting with '.' are skipped;
/// any other file of an unknown extension, a file directly under the source, two files with one
/// location and two groups with one bundle name are errors.
///
/// Writes `<out>/<package>/`: one "<bundle>.bundle" per group, "<package>.manifest.json" and
/// "<package>.version" (a CRC-32 over the bundles, so it changes whenever the content does), and
/// removes bundle files of an earlier build that the manifest no longer lists. Copies the source's
/// "Resources" folder to `<out>/Resources` as it is, removing files no longer in the source.
/// Returns the manifest written.
engine::AssetManifest Pack(const PackOptions& options);

/// The files that Pack would put into the package, in location order (for tests and --list).
std::vector<PackedFile> CollectAssets(const std::filesystem::path& sourceDir);

}  // namespace orefield::tools
