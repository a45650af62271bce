#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace framework {

/// One row of the view table: where a screen's template is and the page id analytics report.
struct ViewConf {
  /// "Resources": the engine's built-in resources folder; empty: the default asset package; any
  /// other text names an asset package.
  std::string Package;
  /// The template's location within that source.
  std::string Path;
  int32_t id = 0;

  ViewConf() = default;
  /// A row of the default asset package.
  ViewConf(int32_t id_, std::string path) : Path(std::move(path)), id(id_) {}
  ViewConf(int32_t id_, std::string pack, std::string path)
      : Package(std::move(pack)), Path(std::move(path)), id(id_) {}

  bool operator==(const ViewConf&) const = default;
};

/// The view table: view key to row.
using ViewPathDictionary = std::map<std::string, ViewConf, std::less<>>;

}  // namespace framework
