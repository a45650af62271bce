// The asset packer: builds the package "GameRes" (bundles, manifest, version) and the Resources
// folder from assets/. The build runs it; run it by hand with --list to see what goes where.
//
//   orefield_packer --source assets --out build/assets [--package GameRes] [--stamp FILE] [--list]

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "Packer.h"

namespace {

int Usage() {
  std::fputs("usage: orefield_packer --source DIR --out DIR [--package NAME] [--stamp FILE] [--list]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  orefield::tools::PackOptions options;
  std::string stamp;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--list") {
      list = true;
    } else if (arg == "--source" && (v = value())) {
      options.sourceDir = v;
    } else if (arg == "--out" && (v = value())) {
      options.outDir = v;
    } else if (arg == "--package" && (v = value())) {
      options.package = v;
    } else if (arg == "--stamp" && (v = value())) {
      stamp = v;
    } else {
      return Usage();
    }
  }
  if (options.sourceDir.empty() || (options.outDir.empty() && !list)) return Usage();
  try {
    if (list) {
      for (const auto& f : orefield::tools::CollectAssets(options.sourceDir))
        std::printf("%-40s %-10s %-8s %s\n", f.location.c_str(), f.bundle.c_str(),
                    std::string(engine::AssetKindName(f.kind)).c_str(), f.path.string().c_str());
      return 0;
    }
    auto manifest = orefield::tools::Pack(options);
    std::printf("orefield_packer: %s version %s, %zu assets in %zu bundles\n", manifest.package.c_str(),
                manifest.version.c_str(), manifest.assets.size(), manifest.bundles.size());
    if (!stamp.empty()) {
      std::ofstream(stamp, std::ios::trunc) << manifest.version << "\n";
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orefield_packer: %s\n", e.what());
    return 1;
  }
}
