/*
 * Covers the JSON layer from single strings up to whole structs: escaping, the streaming writer,
 * number formatting, and bindings that map struct members to JSON names. Bound types are written
 * in the order of their field list and read back by name, and the round-trip test joins both
 * directions. Reader errors carry the path of the failing value, so many checks compare the
 * message text. The binding specialisations must come before the tests that use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/json/Json.h"

namespace {

using framework::Json;
using framework::JsonError;
using framework::JsonField;
using framework::JsonValue;
using framework::JsonWriter;

// AppendString adds to the end of its target, so starting from an empty string leaves just the
// quoted form of the text.
std::string Quoted(std::string_view text) {
  std::string out;
  JsonWriter::AppendString(out, text);
  return out;
}

TEST(JsonWriterTest, EscapeTable) {
  struct Case {
    // A std::string and not a char pointer, because one row holds a zero byte that would end a C
    // string.
    std::string text;
    const char* json;
  };
  const Case cases[] = {
      {"plain ASCII ~", R"("plain ASCII ~")"},
      {"é", R"("\u00E9")"},
      {"\x7F", R"("\u007F")"},  // DEL
      {"\x01", R"("\u0001")"},
      {std::string(1, '\0'), R"("\u0000")"},
      {"\x1F", R"("\u001F")"},
      {"😀", R"("\uD83D\uDE00")"},                // beyond U+FFFF: a surrogate pair
      {"\xF4\x8F\xBF\xBF", R"("\uDBFF\uDFFF")"},  // U+10FFFF
      {"\"", R"("\"")"},
      {"\\", R"("\\")"},
      {"/", R"("/")"},  // not escaped
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"\u00FF\u2028\uFFFF", R"("\u00FF\u2028\uFFFF")"},  // uppercase hex digits
      {"猫", R"("\u732B")"},
      {"a\xFF"
       "b",
       R"("a\uFFFDb")"},                  // invalid UTF-8
      {"\xC3", R"("\uFFFD")"},            // truncated sequence
      {"\xC0\xAF", R"("\uFFFD\uFFFD")"},  // overlong form
  };
  for (const Case& c : cases) EXPECT_EQ(Quoted(c.text), c.json) << c.json;
}

TEST(JsonWriterTest, CompactInInsertionOrder) {
  JsonWriter w;
  w.BeginObject()
      .Key("zeta")
      .Int(1)
      .Key("alpha")
      .BeginArray()
      .Bool(true)
      .Null()
      .String("x")
      .EndArray()
      .Key("nested")
      .BeginObject()
      .EndObject()
      .Key("list")
      .BeginArray()
      .EndArray()
      .EndObject();
  EXPECT_EQ(w.str(), R"({"zeta":1,"alpha":[true,null,"x"],"nested":{},"list":[]})");

  // Members stay in the order they were added, so "b" is written before "a".
  JsonValue v = JsonValue::object();
  v["b"] = 1;
  v["a"] = JsonValue::array({"é", 2.5, -3});
  v["c"] = nullptr;
  EXPECT_EQ(Json::Write(v), R"({"b":1,"a":["\u00E9",2.5,-3],"c":null})");
  // Parsing and writing again drops the spaces, keeps "y" before "x" and turns the lowercase
  // escape into the writer's uppercase form.
  EXPECT_EQ(Json::Write(Json::Parse(R"({ "y" : [ 1 , 2 ] , "x" : "\u00e9" })")), R"({"y":[1,2],"x":"\u00E9"})");
}

TEST(JsonWriterTest, Numbers) {
  // A float is written with the shortest digits that identify it as a float; widened to double
  // first, 0.1f would come out as 0.10000000149011612. A whole double loses its decimal point, and
  // an int8_t is written as a number, not as a character.
  const std::pair<std::string, const char*> cases[] = {
      {Json::Write(0.1f), "0.1"},
      {Json::Write(0.1), "0.1"},
      {Json::Write(1.0), "1"},
      {Json::Write(-2.5f), "-2.5"},
      {Json::Write(1e20), "1e+20"},
      {Json::Write(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Json::Write(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {Json::Write(int8_t{-7}), "-7"},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
  // JSON has no form for NaN or infinity, so the writer throws instead of producing text that no
  // parser could read.
  EXPECT_THROW(Json::Write(std::nan("")), std::invalid_argument);
  EXPECT_THROW(Json::Write(std::numeric_limits<float>::infinity()), std::invalid_argument);
}

TEST(JsonWriterTest, MisuseIsRefused) {
  EXPECT_THROW(JsonWriter().BeginObject().Int(1), std::logic_error);   // value without a key
  EXPECT_THROW(JsonWriter().BeginArray().Key("k"), std::logic_error);  // key in an array
  EXPECT_THROW(JsonWriter().BeginArray().EndObject(), std::logic_error);
  // A text holds one root value, so the second one is refused.
  EXPECT_THROW(JsonWriter().Int(1).Int(2), std::logic_error);
}

enum class Kind : int32_t { First = 1, Second = 2 };

struct Item {
  int32_t Id = 0;
  std::string Name;
  // Pairs each JSON name with a member pointer. The order of this tuple is the order of the
  // output, so moving an entry changes the written text.
  static constexpr auto JsonFields() { return std::tuple{JsonField("Id", &Item::Id), JsonField("Name", &Item::Name)}; }
  bool operator==(const Item&) const = default;
};

// Holds one member for each kind of value the binding supports in these tests. Id and Name have
// defaults other than zero and empty, so a member missing from the text can be told from one that
// was read as zero or empty.
struct Row {
  int32_t Id = -1;
  int64_t Big = 0;
  uint8_t Small = 0;
  float Rate = 0;
  double Ratio = 0;
  bool On = false;
  std::string Name = "none";
  Kind Type = Kind::First;
  std::vector<int32_t> Costs;
  std::vector<Item> Items;
  std::optional<Item> Extra;
  JsonValue Raw;
  static constexpr auto JsonFields() {
    return std::tuple{JsonField("Id", &Row::Id),       JsonField("Big", &Row::Big),     JsonField("Small", &Row::Small),
                      JsonField("Rate", &Row::Rate),   JsonField("Ratio", &Row::Ratio), JsonField("On", &Row::On),
                      JsonField("Name", &Row::Name),   JsonField("Type", &Row::Type),   JsonField("Costs", &Row::Costs),
                      JsonField("Items", &Row::Items), JsonField("Extra", &Row::Extra), JsonField("Raw", &Row::Raw)};
  }
  // Compares all members, so the round-trip test notices any field that is lost or changed.
  bool operator==(const Row&) const = default;
};

// A type that cannot name its fields itself, bound from outside.
struct Pose {
  float x = 0, y = 0;
  bool operator==(const Pose&) const = default;
};

// A type with a custom form: "x,y" text.
struct Cell {
  // Has no equality operator, so the test compares col and row one by one.
  int32_t col = 0, row = 0;
};

}  // namespace

// Specialisations of a framework template cannot stand inside the unnamed namespace, which is why
// it is closed above and reopened below.
template <>
struct framework::JsonBinding<Pose> {
  static constexpr auto JsonFields() { return std::tuple{JsonField("x", &Pose::x), JsonField("y", &Pose::y)}; }
};

template <>
struct framework::JsonBinding<Cell> {
  // Checks the type first, so a wrong kind of value is reported with its path. For "5,6" the comma
  // is at index 1: the text before it gives col 5 and the text from index 2 gives row 6.
  static void Read(const JsonValue& v, Cell& out, const framework::JsonPath& path) {
    if (!v.is_string()) throw JsonError(path.ToString(), "expected \"col,row\"");
    auto text = v.get<std::string>();
    auto comma = text.find(',');
    out.col = std::stoi(text.substr(0, comma));
    out.row = std::stoi(text.substr(comma + 1));
  }
  static void Write(JsonWriter& w, const Cell& c) { w.String(std::to_string(c.col) + "," + std::to_string(c.row)); }
};

namespace {

TEST(JsonBindingTest, WritesFieldsInDeclaredOrderAndReadsThemBack) {
  Row row;
  row.Id = 7;
  row.Big = -9'000'000'000;
  // The largest uint8_t, while Big above needs more than 32 bits, so a reader or writer that
  // narrowed either one would fail here.
  row.Small = 255;
  row.Rate = 0.1f;
  row.Ratio = 2.5;
  row.On = true;
  row.Name = "Ore \"A\"/é";
  row.Type = Kind::Second;
  row.Costs = {1, 2};
  row.Items = {{1, "x"}, {2, "y"}};
  row.Extra = std::nullopt;
  row.Raw = Json::Parse(R"({"z":1,"a":[true]})");
  const std::string text = Json::Write(row);
  // The empty optional is written as null and not left out, the enum as its number, and Raw keeps
  // "z" before "a".
  EXPECT_EQ(text, R"({"Id":7,"Big":-9000000000,"Small":255,"Rate":0.1,"Ratio":2.5,"On":true,"Name":"Ore \"A\"/\u00E9",)"
                  R"("Type":2,"Costs":[1,2],"Items":[{"Id":1,"Name":"x"},{"Id":2,"Name":"y"}],"Extra":null,)"
                  R"("Raw":{"z":1,"a":[true]}})");
  EXPECT_EQ(Json::Read<Row>(text), row);
}

TEST(JsonBindingTest, UnknownMembersSkippedMissingMembersDefaulted) {
  // Names match by exact case. Unknown members are skipped at each level, including "More" inside
  // Extra, and Extra's missing Name falls back to the empty default.
  Row row = Json::Read<Row>(R"({"Unknown":{"deep":[1,2]},"id":99,"Name":"n","Extra":{"Id":3,"More":1}})");
  EXPECT_EQ(row.Id, -1);  // "id" is not "Id"
  EXPECT_EQ(row.Name, "n");
  EXPECT_EQ(row.Type, Kind::First);
  EXPECT_TRUE(row.Costs.empty());
  ASSERT_TRUE(row.Extra.has_value());
  EXPECT_EQ(*row.Extra, (Item{3, ""}));
  EXPECT_TRUE(row.Raw.is_null());
}

TEST(JsonBindingTest, OutsideBindings) {
  EXPECT_EQ(Json::Write(std::vector<Pose>{{1.5f, -2}}), R"([{"x":1.5,"y":-2}])");
  EXPECT_EQ(Json::Read<Pose>(R"({"y":3})"), (Pose{0, 3}));
  EXPECT_EQ(Json::Write(Cell{3, 4}), R"("3,4")");
  Cell c = Json::Read<Cell>(R"("5,6")");
  EXPECT_EQ(c.col, 5);
  EXPECT_EQ(c.row, 6);
  // A null element becomes an empty optional and keeps its place in the list.
  EXPECT_EQ(Json::Read<std::vector<std::optional<int32_t>>>("[1,null]"),
            (std::vector<std::optional<int32_t>>{1, std::nullopt}));
}

TEST(JsonBindingTest, StrictReaderErrors) {
  struct Case {
    const char* text;
    const char* message;  // the whole error text
  };
  // The path grows with the nesting, as in Items[1].Id, while an error at the root has no path and
  // reads "JSON value". Integers must be written as integers: 1.0 and 1e2 are refused although
  // both are whole. Range limits are those of the member's own type, or of the enum's underlying
  // type.
  const Case cases[] = {
      {R"({"Id":"5"})", R"(JSON member "Id": expected an integer, got a string)"},
      {R"({"Id":1.5})", R"(JSON member "Id": expected an integer, got 1.5)"},
      {R"({"Id":1.0})", R"(JSON member "Id": expected an integer, got 1.0)"},
      {R"({"Id":1e2})", R"(JSON member "Id": expected an integer, got 100.0)"},
      {R"({"Id":2147483648})", R"(JSON member "Id": 2147483648 is out of range for int32)"},
      {R"({"Id":-2147483649})", R"(JSON member "Id": -2147483649 is out of range for int32)"},
      {R"({"Big":9223372036854775808})", R"(JSON member "Big": 9223372036854775808 is out of range for int64)"},
      {R"({"Small":256})", R"(JSON member "Small": 256 is out of range for uint8)"},
      {R"({"Small":-1})", R"(JSON member "Small": -1 is out of range for uint8)"},
      {R"({"Rate":1e39})", R"(JSON member "Rate": 1e+39 is out of range for float)"},
      {R"({"Ratio":"x"})", R"(JSON member "Ratio": expected a number, got a string)"},
      {R"({"On":1})", R"(JSON member "On": expected true or false, got 1)"},
      {R"({"Name":null})", R"(JSON member "Name": expected a string, got null)"},
      {R"({"Type":3000000000})", R"(JSON member "Type": 3000000000 is out of range for int32)"},
      {R"({"Costs":[1,"2"]})", R"(JSON member "Costs[1]": expected an integer, got a string)"},
      {R"({"Costs":null})", R"(JSON member "Costs": expected an array, got null)"},
      {R"({"Items":{}})", R"(JSON member "Items": expected an array, got an object)"},
      {R"({"Items":[{"Id":1},{"Id":true}]})", R"(JSON member "Items[1].Id": expected an integer, got a boolean)"},
      {R"({"Extra":{"Name":5}})", R"(JSON member "Extra.Name": expected a string, got 5)"},
      {R"([1])", R"(JSON value: expected an object, got an array)"},
  };
  for (const Case& c : cases) {
    try {
      Json::Read<Row>(c.text);
      // Records a failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const JsonError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
}

TEST(JsonBindingTest, MalformedText) {
  // Covers cut-off text, trailing commas, text after the value, single quotes, an unknown escape
  // and a comment; none of these is JSON.
  for (const char* text : {"", "{", R"({"Id":1,})", R"({"Id":1} x)", "{'Id':1}", "[1,]", R"({"a":"\x"})", "// c\n{}"}) {
    try {
      Json::Read<Row>(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const JsonError& e) {
      EXPECT_EQ(e.path(), "");
      // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
      // rest of the message open.
      EXPECT_EQ(std::string(e.what()).rfind("JSON value: malformed text", 0), 0u) << e.what();
    }
  }
}

}  // namespace

namespace framework {
namespace {

TEST(JsonLimits, TextsNestedTooDeepAreMalformed) {
  // Builds balanced brackets, so depth is the only thing that can be wrong with the text.
  auto nested = [](int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
  };
  EXPECT_NO_THROW(Json::Parse(nested(128)));
  // 129 is the first depth refused. The larger ones would cost a parser that recurses once per
  // level a great deal of stack, so the limit has to apply during parsing.
  for (int depth : {129, 20000, 200000}) {
    try {
      Json::Parse(nested(depth));
      ADD_FAILURE() << depth << " levels read";
    } catch (const JsonError& e) {
      EXPECT_NE(std::string(e.what()).find("nest deeper than 128 levels"), std::string::npos) << e.what();
    }
  }
  // The second brace is already an error where a key is due, so only the type of the exception is
  // checked.
  EXPECT_THROW(Json::Read<std::vector<int>>(std::string(50000, '{')), JsonError);
}

// The largest double is about 1.8e308. Here a larger number is an error, while Str2Double turns it
// into infinity.
TEST(JsonLimits, NumbersTooLargeForADoubleAreMalformedText) {
  // Found by the text-table fuzz target: these escaped as nlohmann's out_of_range.
  for (const char* text : {"773e333", "[1e400]", R"({"Costs":-1e309})"}) {
    EXPECT_THROW(Json::Parse(text), JsonError) << text;
  }
}

}  // namespace
}  // namespace framework
