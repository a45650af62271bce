#pragma once

#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace localization {

/// A format text whose placeholders do not fit its values: an index with no value, an unpaired or
/// unclosed brace, or a malformed placeholder.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Composite formatting of text values: each placeholder {i} (i counted from 0) becomes the i-th
/// value, "{{" and "}}" stand for one literal brace.
///
/// A placeholder is "{" index [ "," alignment ] [ ":" format ] "}" with spaces allowed after the
/// index and around the alignment. The alignment pads the value with spaces to that many
/// characters (code points), on the left when positive and on the right when negative; the format
/// part is accepted and ignored, as values are texts. Throws FormatError for anything else.
std::string CompositeFormat(std::string_view format, std::span<const std::string_view> values);
inline std::string CompositeFormat(std::string_view format, std::initializer_list<std::string_view> values) {
  return CompositeFormat(format, std::span<const std::string_view>(values.begin(), values.size()));
}

}  // namespace localization
