#pragma once

#include <string_view>

namespace framework {

/// The e-mail address check.
class EmailUtil {
 public:
  EmailUtil() = delete;

  /// Whether the text has the shape of an e-mail address: a local part, one at-sign and a domain
  /// with a dot, no white space. The domain (everything after the first at-sign) is first put in
  /// its ASCII form by the IDNA mapping; a domain that mapping rejects is not valid.
  static bool IsValidEmail(std::string_view email);
};

}  // namespace framework
