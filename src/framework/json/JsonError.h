#pragma once

#include <stdexcept>
#include <string>

namespace framework {

/// A JSON text that cannot be parsed, or a value that does not fit the record it is read into.
/// The message names the member ("Rows[2].Cost"); path() holds it alone ("" for the whole value).
class JsonError : public std::runtime_error {
 public:
  JsonError(std::string path, const std::string& problem)
      : std::runtime_error(path.empty() ? "JSON value: " + problem : "JSON member \"" + path + "\": " + problem),
        path_(std::move(path)) {}

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace framework
