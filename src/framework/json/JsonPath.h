#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace framework {

/// Where the reader is inside a value: a chain of member names and array indices kept on the
/// stack, turned into text ("Rows[2].Cost") only when an error is reported.
class JsonPath {
 public:
  /// The whole value.
  JsonPath() = default;
  JsonPath(const JsonPath& parent, std::string_view member) : parent_(&parent), member_(member), isIndex_(false) {}
  JsonPath(const JsonPath& parent, size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

  std::string ToString() const {
    if (!parent_) return {};
    std::string out = parent_->ToString();
    if (isIndex_) return out + "[" + std::to_string(index_) + "]";
    return out.empty() ? std::string(member_) : out + "." + std::string(member_);
  }

 private:
  const JsonPath* parent_ = nullptr;
  std::string_view member_;
  size_t index_ = 0;
  bool isIndex_ = false;
};

}  // namespace framework
