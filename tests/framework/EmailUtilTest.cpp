#include <gtest/gtest.h>

#include "framework/util/EmailUtil.h"

namespace {

TEST(EmailUtilTest, IsValidEmail) {
  struct Case {
    const char* email;
    bool valid;
  };
  const Case cases[] = {
      {"player@example.com", true},
      {"first.last+tag@sub.example.co", true},
      {"USER@EXAMPLE.COM", true},
      {"ölaf@bücher.de", true},  // the domain maps to xn--bcher-kva.de; the local part may be Unicode
      {"a@b.c", true},
      {"", false},
      {"   ", false},
      {"\t\n", false},
      {"\u3000", false},  // ideographic space only
      {"plainaddress", false},
      {"@example.com", false},
      {"user@", false},
      {"user@example", false},
      {"user@@example.com", false},
      {"user@exa@mple.com", false},
      {"us er@example.com", false},
      {"user@exa mple.com", false},
      {"user@example.com ", false},
      {"user\u00A0x@example.com", false},  // no-break space counts as white space
      {"user@example..com", false},        // an empty label is no domain name
      {"user@-example.com", false},        // a label may not start with a hyphen
      {"user@😀.com", false},              // not a valid domain character
      {"user@example.com\nx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(framework::EmailUtil::IsValidEmail(c.email), c.valid) << '"' << c.email << '"';
}

}  // namespace
