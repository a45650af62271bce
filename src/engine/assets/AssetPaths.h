#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

/// Where the game's built assets live: the packages (one folder per package) and the Resources
/// folder of synchronous built-in loads.
///
/// The root is, in this order: the folder set with SetRoot; the folder "assets" next to the running
/// executable, when it exists (an installed game); the folder the build writes the assets to
/// (`<build>/assets`, compiled in); "assets" under the working directory.
class AssetPaths {
 public:
  static std::filesystem::path root();
  /// Use this root from now on; an empty path restores the search above.
  static void SetRoot(std::filesystem::path root);

  /// `<root>/<package>`: the bundles, manifest and version file of a package.
  static std::filesystem::path PackageFolder(std::string_view package) { return root() / std::string(package); }
  /// `<root>/Resources`.
  static std::filesystem::path ResourcesFolder() { return root() / "Resources"; }
  /// The folder the build writes to, as compiled in (empty when none was).
  static std::filesystem::path BuiltRoot();
};

}  // namespace engine
