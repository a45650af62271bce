/*
 * Pins the byte format of the list files, a .NET binary serialization stream (NRBF), and how its
 * reader treats damaged input. Golden streams are compared with EncodeListFile's output and
 * decoded back by DecodeListFile; the refusal cases then patch single fields of those bytes with
 * Replace. Two streams are built by other means: one record by record through NrbfWriter, to reach
 * layouts the encoder does not produce, and one from a cut golden header. The golden strings and
 * lists are also used by the store tests, so a change to one has to be made in its counterpart as
 * well.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "GoldenListFiles.h"
#include "persistence/ListFile.h"
#include "persistence/nrbf/NrbfWriter.h"

namespace persistence {
namespace {

using nrbf::NrbfError;

// Turns two digits at a time into one byte, so "0B" becomes the byte 11. An odd last digit is
// dropped, and a pair that does not start with a number makes stoi throw.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char byte : bytes) {
    // char may be signed. The byte C0 would then be negative and index before the start of kHex;
    // as unsigned it is 192, giving 12 and 0, thus "C0".
    const auto c = static_cast<unsigned char>(byte);
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

// Changes the first match only, so a pattern has to be long enough to hit the intended field
// first. A pattern that is not found fails the test, as otherwise a refusal case would run on
// unpatched bytes. The new text may differ in length from the old.
std::string Replace(std::string bytes, std::string_view from, std::string_view to) {
  auto at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

}  // namespace

// [TriggerOre(3), TriggerOre(1)]: header, library, the list (_items, _size 2, _version 0), the
// element array of two references, the first record with its class, the second by class id.
const std::string kTriggerOreGolden = FromHex(
    "0001000000FFFFFFFF01000000000000000C02000000444F72656669656C642E536176652C2056657273696F6E3D312E"
    "302E302E302C2043756C747572653D6E65757472616C2C205075626C69634B6579546F6B656E3D6E756C6C0401000000"
    "830153797374656D2E436F6C6C656374696F6E732E47656E657269632E4C69737460315B5B4F72656669656C642E5361"
    "76652E547269676765724F72652C204F72656669656C642E536176652C2056657273696F6E3D312E302E302E302C2043"
    "756C747572653D6E65757472616C2C205075626C69634B6579546F6B656E3D6E756C6C5D5D03000000065F6974656D73"
    "055F73697A65085F76657273696F6E0400001A4F72656669656C642E536176652E547269676765724F72655B5D020000"
    "00080809030000000200000000000000070300000000010000000200000004184F72656669656C642E536176652E5472"
    "69676765724F726502000000090400000009050000000504000000184F72656669656C642E536176652E547269676765"
    "724F726501000000074F72655479706500080200000003000000010500000004000000010000000B");

// Rock 1001 at (1.5, 0, -2) with no Rotate, type 2, step 1; rock 1002 at (0.25, 0, 3) rotated
// (0, 90, 0), type 3, step 0. The vectors follow the records as objects 6 to 8; the missing
// Rotate is a null record (0A).
const std::string kOreInfoGolden = FromHex(
    "0001000000FFFFFFFF01000000000000000C02000000444F72656669656C642E536176652C2056657273696F6E3D312E"
    "302E302E302C2043756C747572653D6E65757472616C2C205075626C69634B6579546F6B656E3D6E756C6C0401000000"
    "800153797374656D2E436F6C6C656374696F6E732E47656E657269632E4C69737460315B5B4F72656669656C642E5361"
    "76652E4F7265496E666F2C204F72656669656C642E536176652C2056657273696F6E3D312E302E302E302C2043756C74"
    "7572653D6E65757472616C2C205075626C69634B6579546F6B656E3D6E756C6C5D5D03000000065F6974656D73055F73"
    "697A65085F76657273696F6E040000174F72656669656C642E536176652E4F7265496E666F5B5D020000000808090300"
    "00000200000000000000070300000000010000000200000004154F72656669656C642E536176652E4F7265496E666F02"
    "000000090400000009050000000504000000154F72656669656C642E536176652E4F7265496E666F0500000002496408"
    "506F736974696F6E06526F74617465074F7265547970650453746570000404000008114F72656669656C642E53617665"
    "2E58595A02000000114F72656669656C642E536176652E58595A02000000080802000000E903000009060000000A0200"
    "000001000000010500000004000000EA0300000907000000090800000003000000000000000506000000114F72656669"
    "656C642E536176652E58595A0300000001580159015A00000006060602000000000000000000F83F0000000000000000"
    "00000000000000C0010700000006000000000000000000D03F0000000000000000000000000000084001080000000600"
    "00000000000000000000000000000080564000000000000000000B");

// Item 7 at (0.5, 1, -2.25) with no Rotate, type 4; item 8 at (3, 0, 1) rotated (0, 45, 0),
// type 1. As in the rock list, the missing Rotate is a null record (0A).
const std::string kOreItemInfoGolden = FromHex(
    "0001000000FFFFFFFF01000000000000000C02000000444F72656669656C642E536176652C2056657273696F6E3D312E"
    "302E302E302C2043756C747572653D6E65757472616C2C205075626C69634B6579546F6B656E3D6E756C6C0401000000"
    "840153797374656D2E436F6C6C656374696F6E732E47656E657269632E4C69737460315B5B4F72656669656C642E5361"
    "76652E4F72654974656D496E666F2C204F72656669656C642E536176652C2056657273696F6E3D312E302E302E302C20"
    "43756C747572653D6E65757472616C2C205075626C69634B6579546F6B656E3D6E756C6C5D5D03000000065F6974656D"
    "73055F73697A65085F76657273696F6E0400001B4F72656669656C642E536176652E4F72654974656D496E666F5B5D02"
    "000000080809030000000200000000000000070300000000010000000200000004194F72656669656C642E536176652E"
    "4F72654974656D496E666F02000000090400000009050000000504000000194F72656669656C642E536176652E4F7265"
    "4974656D496E666F0400000002496408506F736974696F6E06526F74617465074F7265547970650004040008114F7265"
    "6669656C642E536176652E58595A02000000114F72656669656C642E536176652E58595A020000000802000000070000"
    "0009060000000A040000000105000000040000000800000009070000000908000000010000000506000000114F726566"
    "69656C642E536176652E58595A0300000001580159015A00000006060602000000000000000000E03F000000000000F0"
    "3F00000000000002C001070000000600000000000000000008400000000000000000000000000000F03F010800000006"
    "0000000000000000000000000000000080464000000000000000000B");

// The order matters: the records take object ids 4 and 5 in the order of the list, so swapping
// them changes the golden bytes.
std::vector<TriggerOre> GoldenTriggerOres() { return {TriggerOre(3), TriggerOre(1)}; }

// Matches kOreInfoGolden. The coordinates are exact in binary (1.5, -2, 0.25, 90), so no rounding
// can come between these literals and the stored doubles. The first rock leaves Rotate unset,
// which is written as a null record; the second leaves Step at its default, stored as 0.
std::vector<OreInfo> GoldenOreInfos() {
  OreInfo a;
  a.Id = 1001;
  a.Position = XYZ(1.5, 0, -2);
  a.OreType = 2;
  a.Step = 1;
  OreInfo b;
  b.Id = 1002;
  b.Position = XYZ(0.25, 0, 3);
  b.Rotate = XYZ(0, 90, 0);
  b.OreType = 3;
  return {a, b};
}

// Matches kOreItemInfoGolden. These records have no Step, so their class lists four members where
// a rock's lists five.
std::vector<OreItemInfo> GoldenOreItemInfos() {
  OreItemInfo a;
  a.Id = 7;
  a.Position = XYZ(0.5, 1, -2.25);
  a.OreType = 4;
  OreItemInfo b;
  b.Id = 8;
  b.Position = XYZ(3, 0, 1);
  b.Rotate = XYZ(0, 45, 0);
  b.OreType = 1;
  return {a, b};
}

namespace {

TEST(ListFile, ATriggerOreListIsWrittenAsTheGoldenBytes) {
  // Both sides go through ToHex so that a mismatch prints as readable digits. Encoding and
  // decoding are checked apart, since a round trip alone would also pass if both sides shared the
  // same mistake.
  EXPECT_EQ(ToHex(EncodeListFile(GoldenTriggerOres())), ToHex(kTriggerOreGolden));
  auto content = DecodeListFile<TriggerOre>(kTriggerOreGolden);
  EXPECT_EQ(content.items, GoldenTriggerOres());
  EXPECT_EQ(content.nullItems, 0u);
}

TEST(ListFile, AnOreInfoListWithANullRotateIsWrittenAsTheGoldenBytes) {
  EXPECT_EQ(ToHex(EncodeListFile(GoldenOreInfos())), ToHex(kOreInfoGolden));
  auto content = DecodeListFile<OreInfo>(kOreInfoGolden);
  EXPECT_EQ(content.items, GoldenOreInfos());
  // The decoder keeps a missing vector apart from a zero one; replacing it with zeros is left to
  // the store.
  EXPECT_FALSE(content.items[0].Rotate.has_value());
}

TEST(ListFile, AnOreItemInfoListWithANullRotateIsWrittenAsTheGoldenBytes) {
  EXPECT_EQ(ToHex(EncodeListFile(GoldenOreItemInfos())), ToHex(kOreItemInfoGolden));
  auto content = DecodeListFile<OreItemInfo>(kOreItemInfoGolden);
  EXPECT_EQ(content.items, GoldenOreItemInfos());
  EXPECT_FALSE(content.items[0].Rotate.has_value());
}

TEST(ListFile, AnEmptyListIsAValidStream) {
  const std::string bytes = EncodeListFile(std::vector<OreItemInfo>{});
  EXPECT_TRUE(DecodeListFile<OreItemInfo>(bytes).items.empty());
  EXPECT_THROW(DecodeListFile<OreInfo>(bytes), NrbfError);  // typed: another element class
}

TEST(ListFile, LongListsRoundTripBitForBit) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
  // Values that a detour through text or float could change: a negative zero, the smallest
  // denormal, both ends of the range, and 0.1, which has no exact binary form.
  const double specials[] = {-0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(), 0.1};
  std::vector<OreItemInfo> items;
  for (int i = 0; i < 1000; ++i) {
    OreItemInfo item;
    // Every seventh id lies at the bottom of the int32 range, starting at -2147483648 for i = 0.
    // Adding i moves it upward, so nothing overflows.
    item.Id = i % 7 == 0 ? std::numeric_limits<int32_t>::min() + i : 999999 - i;
    item.Position = XYZ(coordinate(random), specials[i % 5], coordinate(random));
    // Items 0, 3, 6 and so on have no Rotate, so null records and vectors are mixed throughout the
    // stream.
    if (i % 3) item.Rotate = XYZ(0, coordinate(random), -0.0);
    item.OreType = i % 11;
    items.push_back(item);
  }
  auto back = DecodeListFile<OreItemInfo>(EncodeListFile(items)).items;
  // The loop below indexes back by the positions of items, so a shorter result has to stop the
  // test here.
  ASSERT_EQ(back.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(back[i].Id, items[i].Id);
    // Compares bits because -0.0 == 0.0 holds: the comparison of whole lists at the end would not
    // notice a lost sign.
    EXPECT_EQ(std::bit_cast<uint64_t>(back[i].Position->Y), std::bit_cast<uint64_t>(items[i].Position->Y)) << i;
    EXPECT_EQ(back[i].Rotate.has_value(), items[i].Rotate.has_value());
    if (items[i].Rotate) {
      EXPECT_TRUE(std::signbit(back[i].Rotate->Z));
    }
  }
  EXPECT_EQ(back, items);
}

// Changes to the golden TriggerOre file that a reader under this build's identity must refuse.
TEST(ListFile, StreamsOfAnotherShapeOrIdentityAreRefused) {
  const std::string_view golden = kTriggerOreGolden;
  // Each patch breaks one rule and leaves the rest intact. The byte before a name is its length,
  // \x18 being 24 for Orefield.Save.TriggerOre. The \x01 after it is the member count, which picks
  // the class definition over the earlier array record with the same name. In 0903000000 02000000
  // the list refers to object 3 and holds 2 items; 3 would exceed the array. In 01 05000000
  // 04000000 the second record is object 5 with the class of object 4: making it 4 repeats an id,
  // and pointing at class 7 finds none.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"another library",
       Replace(std::string(golden), "\x44Orefield.Save, Version=1.0.0.0", "\x44Orefield.Save, Version=2.0.0.0")},
      {"a renamed member", Replace(std::string(golden), "\x07OreType", "\x07OreKind")},
      {"another record class",
       Replace(std::string(golden), "\x18Orefield.Save.TriggerOre\x01", "\x18Orefield.Save.TriggerOrf\x01")},
      {"size beyond the array",
       Replace(std::string(golden), FromHex("090300000002000000"), FromHex("090300000003000000"))},
      {"negative size", Replace(std::string(golden), FromHex("090300000002000000"), FromHex("0903000000FFFFFFFF"))},
      {"root is the array", Replace(std::string(golden), FromHex("0001000000"), FromHex("0003000000"))},
      {"a reference to nothing", Replace(std::string(golden), FromHex("0905000000"), FromHex("0909000000"))},
      {"an id used twice", Replace(std::string(golden), FromHex("010500000004000000"), FromHex("010400000004000000"))},
      {"class id of nothing",
       Replace(std::string(golden), FromHex("010500000004000000"), FromHex("010500000007000000"))},
      {"a string record", Replace(std::string(golden), FromHex("0905000000"), FromHex("0605000000"))},
      {"bytes after the end", std::string(golden) + "\x0B"},
      {"version 2 header", Replace(std::string(golden), FromHex("FFFFFFFF01000000"), FromHex("FFFFFFFF02000000"))},
      {"an empty stream", ""},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(DecodeListFile<TriggerOre>(c.bytes), NrbfError) << c.what;
  }
  // These streams are unpatched and valid; they are refused only because the record class asked
  // for is not the one they name.
  EXPECT_THROW(DecodeListFile<OreInfo>(golden), NrbfError);
  EXPECT_THROW(DecodeListFile<TriggerOre>(kOreInfoGolden), NrbfError);
}

TEST(ListFile, NullSlotsAreCountedAndSpareCapacityIsIgnored) {
  // _size 3 over an array of 6: a reference, a null, a reference, then spare capacity.
  nrbf::NrbfWriter w;
  // Object 1, the list, is the root. Library 2 has to be declared before the class and array
  // records that refer to it by number.
  w.Header(1);
  w.Library(2, nrbf::kLibraryName);
  const std::string arrayClass = nrbf::ArrayClassName(nrbf::kTriggerOreClass);
  const nrbf::MemberSpec list[] = {{"_items", nrbf::BinaryType::Class, {}, arrayClass, 2},
                                   {"_size", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0},
                                   {"_version", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0}};
  w.SystemClassWithMembersAndTypes(1, nrbf::ListClassName(nrbf::kTriggerOreClass), list);
  // Member values follow the class record in the order of its specs: _items refers to object 3,
  // _size is 3 and _version is 17. Nothing but their position tells them apart.
  w.MemberReference(3);
  w.Int32(3);
  w.Int32(17);
  // Object 3 has six slots. Three are written one by one here, and the null run added below fills
  // the other three.
  w.ClassArray(3, 6, nrbf::kTriggerOreClass, 2);
  w.MemberReference(10);
  w.ObjectNull();
  w.MemberReference(11);
  std::string bytes = w.Take();
  bytes += FromHex("0D03");  // three nulls in one record
  // A second writer carries on after the bytes appended by hand. It writes no header, and the
  // first wrote no end record, so the joined pieces form one stream.
  nrbf::NrbfWriter records;
  const nrbf::MemberSpec ore[] = {{"OreType", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0}};
  records.ClassWithMembersAndTypes(11, nrbf::kTriggerOreClass, ore, 2);  // objects may come in any order
  records.Int32(5);
  // Object 10 borrows the class that object 11 has just defined, so 11 has to come first in the
  // stream.
  records.ClassWithId(10, 11);
  records.Int32(4);
  records.MessageEnd();
  bytes += records.Take();
  auto content = DecodeListFile<TriggerOre>(bytes);
  // The order follows the array slots and not the stream: slot 0 refers to object 10 with type 4,
  // slot 2 to object 11 with type 5.
  EXPECT_EQ(content.items, (std::vector<TriggerOre>{TriggerOre(4), TriggerOre(5)}));
  // Slot 1 is the one null within _size. The three nulls in slots 3 to 5 are spare capacity and do
  // not count.
  EXPECT_EQ(content.nullItems, 1u);
}

TEST(ListFile, HugeDeclaredLengthsAllocateNothingForThemselves) {
  const std::string golden = kTriggerOreGolden;
  // The header record takes 17 bytes: one for its type and four int32 values. The first 04 byte
  // after that begins the list's class record, so the cut keeps the header and the library.
  const std::string header = golden.substr(0, golden.find('\x04', 17));  // header and library
  // FFFFFF7F is 2147483647 in little-endian order. In the valid case the array claims that many
  // slots: two references, then a null run (0E) of FDFFFF7F, or 2147483645, which fill it exactly.
  // The others claim as much without the data to match. In the string case FFFFFFFF07 is the same
  // number in seven-bit groups, standing where the class name's length belongs.
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  } cases[] = {
      // A list of two records in an array of 2^31-1 slots, the rest one run of nulls: valid.
      {"huge spare capacity",
       Replace(Replace(golden, FromHex("01000000020000000418"), FromHex("01000000FFFFFF7F0418")),
               FromHex("09050000000504"), FromHex("09050000000EFDFFFF7F0504")),
       true},
      {"huge array, few elements", Replace(golden, FromHex("01000000020000000418"), FromHex("01000000FFFFFF7F0418")),
       false},
      {"huge member count", Replace(golden, FromHex("5D5D03000000"), FromHex("5D5DFFFFFF7F")), false},
      {"huge string length", header + FromHex("0401000000FFFFFFFF07"), false},
      {"huge null run", Replace(golden, FromHex("0905000000"), FromHex("0EFFFFFF7F")), false},
  };
  for (const auto& c : cases) {
    // Made inside the loop, after the case bytes were built, so that each case is measured on its
    // own.
    testing::AllocationProbe probe;
    if (c.valid) {
      auto content = DecodeListFile<TriggerOre>(c.bytes);
      EXPECT_EQ(content.items.size(), 2u) << c.what;
    } else {
      EXPECT_THROW(DecodeListFile<TriggerOre>(c.bytes), NrbfError) << c.what;
    }
    // Reserving memory by the declared length would need about 2 GiB at even one byte per slot,
    // far over this limit of 64 KiB. The reader has to grow its storage with the records it really
    // finds.
    EXPECT_LT(probe.largest(), 64u * 1024u) << c.what;
  }
}

}  // namespace
}  // namespace persistence
