#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "persistence/nrbf/NrbfFormat.h"

namespace persistence::nrbf {

/// The type of one member as its class record declares it.
struct MemberType {
  BinaryType type = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive members
  std::string className;                           // Class members
  int32_t libraryId = 0;                           // Class members
};

/// The description of a class, carried by its first object's record.
struct ClassMetadata {
  std::string name;
  bool system = false;    // a system class has no library
  int32_t libraryId = 0;  // others
  std::vector<std::string> memberNames;
  std::vector<MemberType> memberTypes;
};

/// One member value: a primitive, a reference to another object, or null.
struct Value {
  enum class Kind : uint8_t { Null, Reference, Int32, Double };
  Kind kind = Kind::Null;
  int32_t int32 = 0;  // Int32, or the referenced object id
  double number = 0.0;
};

/// A class object: its metadata and its member values in member order.
struct ClassObject {
  uint32_t metadata = 0;  // index into NrbfDocument::classes()
  uint32_t firstValue = 0;
  uint32_t valueCount = 0;
};

/// A one-dimensional array of class references. Only the non-null elements are kept, so an array
/// declared huge but filled with null runs costs nothing.
struct ArrayObject {
  int32_t length = 0;
  std::string elementClass;
  int32_t libraryId = 0;
  std::vector<std::pair<int32_t, int32_t>> elements;  // (index, referenced object id), index ascending
};

/// A whole MS-NRBF stream read into its objects, validated as it is read: every count and length
/// is checked against the bytes left before anything is allocated for it; only the records the
/// list files use are accepted (header, library, class records with member types, class with id,
/// single-dimension class arrays, references, nulls, message end); ids are unique; class-with-id
/// records refer to an earlier class; nothing may follow the message end. Anything else throws
/// NrbfError. References are resolved by the caller, which knows the types it expects.
class NrbfDocument {
 public:
  static NrbfDocument Parse(std::string_view bytes);

  int32_t rootId() const { return rootId_; }
  /// The library's name, or null when there is no library of that id.
  const std::string* Library(int32_t libraryId) const;
  const ClassObject* FindClass(int32_t objectId) const;
  const ArrayObject* FindArray(int32_t objectId) const;
  const std::vector<ClassMetadata>& classes() const { return classes_; }
  std::span<const Value> Values(const ClassObject& object) const {
    return {values_.data() + object.firstValue, object.valueCount};
  }

 private:
  class Parser;

  struct Slot {
    bool isArray;
    uint32_t index;
  };

  int32_t rootId_ = 0;
  std::unordered_map<int32_t, std::string> libraries_;
  std::vector<ClassMetadata> classes_;
  std::vector<ClassObject> objects_;
  std::vector<ArrayObject> arrays_;
  std::vector<Value> values_;
  std::unordered_map<int32_t, Slot> ids_;
};

}  // namespace persistence::nrbf
