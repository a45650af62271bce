#pragma once

#include <cstdint>
#include <stdexcept>

// The subset of the .NET Remoting Binary Format (MS-NRBF) that the list files use.
namespace persistence::nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Double = 6,
  Int32 = 8,
  Int64 = 9,
};

enum class BinaryArrayType : uint8_t { Single = 0 };

/// A stream that is not a list file of the expected kind: damaged, cut short, foreign or of
/// another record type. The message says what and at which byte.
class NrbfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace persistence::nrbf
