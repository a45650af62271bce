/*
 * Appends JSON text to one growing string, while a stack of open objects and arrays decides where
 * commas go and which calls are legal. Each value method passes through BeforeValue, which writes
 * the comma or uses up the pending key, before it appends its own text. In an object, Key writes
 * the comma and colon instead. Calls made out of order throw std::logic_error, so each key needs
 * one value before the next key or the end of its object.
 */
#include "framework/json/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "framework/util/Utf.h"

namespace framework {
namespace {

void AppendU(std::string& out, uint32_t unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  out.push_back(kHex[(unit >> 12) & 0xF]);
  out.push_back(kHex[(unit >> 8) & 0xF]);
  out.push_back(kHex[(unit >> 4) & 0xF]);
  out.push_back(kHex[unit & 0xF]);
}

template <typename F>
void AppendNumber(std::string& out, F value) {
  if (!std::isfinite(value)) throw std::invalid_argument("JSON has no form for NaN or infinity");
  char buf[64];
  // With no format given, to_chars picks the shortest text that reads back as the same F, so a
  // float must arrive here as float: widened to double, 0.1f would gain many digits.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) throw std::invalid_argument("number could not be written");
  out.append(buf, end);
}

}  // namespace

void JsonWriter::AppendString(std::string& out, std::string_view text) {
  out.push_back('"');
  size_t pos = 0;
  while (pos < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b >= 0x20 && b <= 0x7E) {
      if (b == '"') {
        out += "\\\"";
      } else if (b == '\\') {
        out += "\\\\";
      } else {
        out.push_back(static_cast<char>(b));
      }
      ++pos;
      continue;
    }
    // On this path only the decoder moves pos, so the loop depends on it advancing past what it
    // read.
    char32_t cp = Utf::DecodeNext(text, pos);
    switch (cp) {
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (cp >= 0x10000) {
          // Splits the code point into two units: U+1F600 leaves 0xF600, whose top bits give D83D
          // and low ten bits DE00.
          cp -= 0x10000;
          AppendU(out, 0xD800 + (cp >> 10));
          AppendU(out, 0xDC00 + (cp & 0x3FF));
        } else {
          AppendU(out, cp);
        }
    }
  }
  out.push_back('"');
}

void JsonWriter::BeforeValue() {
  if (stack_.empty()) {
    // With no level open, any text already present is a finished top-level value.
    if (!out_.empty()) throw std::logic_error("JsonWriter: a second value at the top level");
    return;
  }
  Level& level = stack_.back();
  if (level.kind == 'o') {
    // Key has already written the comma and colon, so only the flag is cleared.
    if (!afterKey_) throw std::logic_error("JsonWriter: a member value without its key");
    afterKey_ = false;
    return;
  }
  if (!level.first) out_.push_back(',');
  level.first = false;
}

void JsonWriter::Close(char kind) {
  // The afterKey_ test stops an object from closing between a key and its value.
  if (stack_.empty() || stack_.back().kind != kind || afterKey_)
    throw std::logic_error("JsonWriter: unbalanced end of object or array");
  stack_.pop_back();
  out_.push_back(kind == 'o' ? '}' : ']');
}

JsonWriter& JsonWriter::BeginObject() {
  // Must run before the push, because the comma or pending key belongs to the enclosing level.
  BeforeValue();
  out_.push_back('{');
  stack_.push_back({'o'});
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  Close('o');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  out_.push_back('[');
  stack_.push_back({'a'});
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  Close('a');
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  if (stack_.empty() || stack_.back().kind != 'o' || afterKey_)
    throw std::logic_error("JsonWriter: a key outside an object");
  Level& level = stack_.back();
  if (!level.first) out_.push_back(',');
  level.first = false;
  AppendString(out_, name);
  out_.push_back(':');
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendString(out_, text);
  return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::UInt(uint64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Double(double value) {
  // Checked before BeforeValue so that a rejected number leaves no stray comma and no used-up key.
  if (!std::isfinite(value)) throw std::invalid_argument("JSON has no form for NaN or infinity");
  BeforeValue();
  AppendNumber(out_, value);
  return *this;
}

JsonWriter& JsonWriter::Float(float value) {
  if (!std::isfinite(value)) throw std::invalid_argument("JSON has no form for NaN or infinity");
  BeforeValue();
  AppendNumber(out_, value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  return *this;
}

// Recurses through the public methods, so nested values get the same comma and escape handling. A
// binary value throws after its enclosing brackets and key are already written.
JsonWriter& JsonWriter::Value(const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::value_t::object:
      BeginObject();
      for (const auto& [key, member] : value.items()) {
        Key(key);
        Value(member);
      }
      return EndObject();
    case JsonValue::value_t::array:
      BeginArray();
      for (const auto& element : value) Value(element);
      return EndArray();
    case JsonValue::value_t::string: return String(value.get_ref<const std::string&>());
    case JsonValue::value_t::boolean: return Bool(value.get<bool>());
    case JsonValue::value_t::number_integer: return Int(value.get<int64_t>());
    case JsonValue::value_t::number_unsigned: return UInt(value.get<uint64_t>());
    case JsonValue::value_t::number_float: return Double(value.get<double>());
    case JsonValue::value_t::null: return Null();
    case JsonValue::value_t::discarded:
    case JsonValue::value_t::binary: throw std::invalid_argument("JSON has no form for a binary or discarded value");
  }
  return *this;
}

}  // namespace framework
