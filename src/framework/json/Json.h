#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "framework/json/JsonError.h"
#include "framework/json/JsonPath.h"
#include "framework/json/JsonWriter.h"

namespace framework {

/// One member of a record: its exact JSON name and the field it binds.
template <typename C, typename M>
struct JsonField {
  constexpr JsonField(std::string_view name_, M C::*member_) : name(name_), member(member_) {}
  std::string_view name;
  M C::*member;
};

/// How a type is read and written. A record describes its members once, for both directions,
/// with a static JsonFields() returning a tuple of JsonField:
///
///     struct TaskRecord {
///       int32_t TaskId = 0;
///       std::string TaskPara;
///       static constexpr auto JsonFields() {
///         return std::tuple{framework::JsonField("TaskId", &TaskRecord::TaskId),
///                           framework::JsonField("TaskPara", &TaskRecord::TaskPara)};
///       }
///     };
///
/// A type that cannot carry the function (an engine type) specialises JsonBinding<T> with the same
/// JsonFields(), or with a custom pair
///     static void Read(const JsonValue&, T&, const JsonPath&);
///     static void Write(JsonWriter&, const T&);
template <typename T>
struct JsonBinding {};

template <typename T>
concept JsonFieldRecord = requires { T::JsonFields(); } || requires { JsonBinding<T>::JsonFields(); };

template <typename T>
concept JsonCustom = requires(const JsonValue& v, T& t, const T& ct, const JsonPath& p, JsonWriter& w) {
  JsonBinding<T>::Read(v, t, p);
  JsonBinding<T>::Write(w, ct);
};

/// Reading and writing of bound types.
///
/// Reading is strict: member names are exact (case-sensitive); a member's JSON type must be the
/// field's type (an integer field takes only integer numbers, in the field's range; a string field
/// only strings; null only an optional field); members the record has no field for are skipped;
/// missing members keep the field's default. Any mismatch throws JsonError naming the member.
/// Supported field types: bool, integers, float, double, std::string, enumerations (as their
/// number), std::vector, std::optional (null or the value), JsonValue (kept as parsed) and bound
/// records.
class Json {
 public:
  Json() = delete;

  /// Parse a complete JSON text; JsonError on malformed text. Duplicate member names keep the last.
  static JsonValue Parse(std::string_view text);

  /// Parse a text and read it as T (starting from a default T).
  template <typename T>
  static T Read(std::string_view text) {
    T out{};
    ReadValue(Parse(text), out);
    return out;
  }
  /// Read a parsed value as T.
  template <typename T>
  static T FromValue(const JsonValue& value) {
    T out{};
    ReadValue(value, out);
    return out;
  }
  /// Read a parsed value into `out`; fields whose members are missing keep their values.
  template <typename T>
  static void ReadValue(const JsonValue& value, T& out, const JsonPath& path = {});

  /// The compact JSON text of a value.
  template <typename T>
  static std::string Write(const T& value) {
    JsonWriter w;
    WriteValue(w, value);
    return w.Take();
  }
  template <typename T>
  static void WriteValue(JsonWriter& w, const T& value);

 private:
  template <typename T>
  static constexpr auto FieldsOf() {
    if constexpr (requires { T::JsonFields(); }) {
      return T::JsonFields();
    } else {
      return JsonBinding<T>::JsonFields();
    }
  }
  template <typename T>
  static constexpr bool kIsVector = false;
  template <typename T>
  static constexpr bool kIsOptional = false;

  [[noreturn]] static void Fail(const JsonPath& path, const std::string& problem);
  [[noreturn]] static void Mismatch(const JsonPath& path, const char* expected, const JsonValue& got);
  static const char* IntegerName(bool isSigned, size_t bytes);
};

template <typename T>
constexpr bool Json::kIsVector<std::vector<T>> = true;
template <typename T>
constexpr bool Json::kIsOptional<std::optional<T>> = true;

template <typename T>
void Json::ReadValue(const JsonValue& value, T& out, const JsonPath& path) {
  if constexpr (std::is_same_v<T, JsonValue>) {
    out = value;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) Mismatch(path, "true or false", value);
    out = value.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> n{};
    ReadValue(value, n, path);
    out = static_cast<T>(n);
  } else if constexpr (std::is_integral_v<T>) {
    if (!value.is_number_integer()) Mismatch(path, "an integer", value);
    bool inRange;
    if (value.is_number_unsigned()) {
      auto u = value.get<uint64_t>();
      inRange = u <= static_cast<uint64_t>(std::numeric_limits<T>::max());
      if (inRange) out = static_cast<T>(u);
    } else {
      auto i = value.get<int64_t>();
      if constexpr (std::is_signed_v<T>) {
        inRange = i >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                  i <= static_cast<int64_t>(std::numeric_limits<T>::max());
      } else {
        inRange = i >= 0 && static_cast<uint64_t>(i) <= static_cast<uint64_t>(std::numeric_limits<T>::max());
      }
      if (inRange) out = static_cast<T>(i);
    }
    if (!inRange) Fail(path, value.dump() + " is out of range for " + IntegerName(std::is_signed_v<T>, sizeof(T)));
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) Mismatch(path, "a number", value);
    double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      Fail(path, value.dump() + " is out of range for " + (sizeof(T) == 4 ? "float" : "double"));
    out = static_cast<T>(d);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) Mismatch(path, "a string", value);
    out = value.get_ref<const std::string&>();
  } else if constexpr (kIsOptional<T>) {
    if (value.is_null()) {
      out.reset();
    } else {
      typename T::value_type inner{};
      ReadValue(value, inner, path);
      out = std::move(inner);
    }
  } else if constexpr (kIsVector<T>) {
    if (!value.is_array()) Mismatch(path, "an array", value);
    T items;
    items.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      typename T::value_type item{};
      ReadValue(value[i], item, JsonPath(path, i));
      items.push_back(std::move(item));
    }
    out = std::move(items);
  } else if constexpr (JsonCustom<T>) {
    JsonBinding<T>::Read(value, out, path);
  } else if constexpr (JsonFieldRecord<T>) {
    if (!value.is_object()) Mismatch(path, "an object", value);
    std::apply(
        [&](const auto&... field) {
          (
              [&] {
                auto it = value.find(field.name);
                if (it != value.end()) ReadValue(*it, out.*(field.member), JsonPath(path, field.name));
              }(),
              ...);
        },
        FieldsOf<T>());
  } else {
    static_assert(sizeof(T) == 0, "this type has no JSON binding: give it JsonFields() or a JsonBinding");
  }
}

template <typename T>
void Json::WriteValue(JsonWriter& w, const T& value) {
  if constexpr (std::is_same_v<T, JsonValue>) {
    w.Value(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    w.Bool(value);
  } else if constexpr (std::is_enum_v<T>) {
    WriteValue(w, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    w.Int(value);
  } else if constexpr (std::is_integral_v<T>) {
    w.UInt(value);
  } else if constexpr (std::is_same_v<T, float>) {
    w.Float(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    w.Double(static_cast<double>(value));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    w.String(value);
  } else if constexpr (kIsOptional<T>) {
    if (value) {
      WriteValue(w, *value);
    } else {
      w.Null();
    }
  } else if constexpr (kIsVector<T>) {
    w.BeginArray();
    for (const auto& item : value) WriteValue(w, static_cast<const typename T::value_type&>(item));
    w.EndArray();
  } else if constexpr (JsonCustom<T>) {
    JsonBinding<T>::Write(w, value);
  } else if constexpr (JsonFieldRecord<T>) {
    w.BeginObject();
    std::apply([&](const auto&... field) { ((w.Key(field.name), WriteValue(w, value.*(field.member))), ...); },
               FieldsOf<T>());
    w.EndObject();
  } else {
    static_assert(sizeof(T) == 0, "this type has no JSON binding: give it JsonFields() or a JsonBinding");
  }
}

}  // namespace framework
