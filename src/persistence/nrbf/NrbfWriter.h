#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "persistence/nrbf/NrbfFormat.h"

namespace persistence::nrbf {

/// One member of a class record: its name and type. `className` and `libraryId` are used by Class
/// members only, `primitive` by Primitive members only.
struct MemberSpec {
  std::string_view name;
  BinaryType type = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::Int32;
  std::string_view className;
  int32_t libraryId = 0;
};

/// Writes MS-NRBF records, little-endian, in the order called. The caller keeps the object graph
/// consistent (ids, member values in member order).
class NrbfWriter {
 public:
  void Header(int32_t rootId);
  void Library(int32_t libraryId, std::string_view name);
  void ClassWithMembersAndTypes(int32_t objectId, std::string_view name, std::span<const MemberSpec> members,
                                int32_t libraryId);
  void SystemClassWithMembersAndTypes(int32_t objectId, std::string_view name, std::span<const MemberSpec> members);
  /// A further object of a class already described by the record of `metadataId`.
  void ClassWithId(int32_t objectId, int32_t metadataId);
  /// A one-dimensional array of class references; its elements follow.
  void ClassArray(int32_t objectId, int32_t length, std::string_view elementClass, int32_t libraryId);
  void MemberReference(int32_t objectId);
  void ObjectNull();
  void MessageEnd();

  void Int32(int32_t value);
  void Double(double value);

  const std::string& bytes() const { return out_; }
  std::string Take() { return std::move(out_); }
  void Reserve(size_t bytes) { out_.reserve(bytes); }

 private:
  void Byte(uint8_t value) { out_.push_back(static_cast<char>(value)); }
  void Record(RecordType type) { Byte(static_cast<uint8_t>(type)); }
  void String(std::string_view text);
  void ClassInfo(int32_t objectId, std::string_view name, std::span<const MemberSpec> members);
  void MemberTypes(std::span<const MemberSpec> members);

  std::string out_;
};

}  // namespace persistence::nrbf
