/*
 * Turns parser failures and type mismatches into JsonError, so callers can handle both the same
 * way. Mismatch words the problem and hands it to Fail, which adds the path and throws; neither
 * returns.
 */
#include "framework/json/Json.h"

#include "engine/core/JsonText.h"

namespace framework {

JsonValue Json::Parse(std::string_view text) {
  try {
    return engine::ParseJsonText<JsonValue>(text);
  } catch (const JsonValue::exception& e) {
    // Not only syntax errors: a number too large for a double ("1e400") is out_of_range.
    throw JsonError("", std::string("malformed text: ") + e.what());
  } catch (const engine::JsonDepthError& e) {
    throw JsonError("", std::string("malformed text: ") + e.what());
  }
}

void Json::Fail(const JsonPath& path, const std::string& problem) { throw JsonError(path.ToString(), problem); }

void Json::Mismatch(const JsonPath& path, const char* expected, const JsonValue& got) {
  std::string what;
  if (got.is_number()) {
    // Numbers are shown by value, since the range may be what is wrong: "expected uint8, got 300".
    what = got.dump();
  } else {
    // Picks the article: "null", "an object", "a string".
    what = std::string(got.is_null() ? "" : (got.is_object() || got.is_array() ? "an " : "a ")) + got.type_name();
  }
  Fail(path, std::string("expected ") + expected + ", got " + what);
}

const char* Json::IntegerName(bool isSigned, size_t bytes) {
  switch (bytes) {
    case 1: return isSigned ? "int8" : "uint8";
    case 2: return isSigned ? "int16" : "uint16";
    case 4: return isSigned ? "int32" : "uint32";
    // Covers eight bytes and any size not listed above.
    default: return isSigned ? "int64" : "uint64";
  }
}

}  // namespace framework
