/*
 * Appends binary records to out_ field by field, without looking back at what is already there.
 * Int32, Double and String fix the byte layout; the record methods put the record type first and
 * then the fields in the order the reader takes them. The caller keeps the sequence: the header
 * first, a described object before a ClassWithId that refers to it, member values behind their
 * class record, and MessageEnd last.
 */
#include "persistence/nrbf/NrbfWriter.h"

#include <bit>

namespace persistence::nrbf {

void NrbfWriter::Int32(int32_t value) {
  // Low byte first, whatever the host's order: 300 is written as 2C 01 00 00.
  auto u = static_cast<uint32_t>(value);
  char b[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
  out_.append(b, 4);
}

void NrbfWriter::Double(double value) {
  // Writes the bit pattern, so the number reads back exactly, negative zero included.
  auto u = std::bit_cast<uint64_t>(value);
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<char>(u >> (8 * i));
  out_.append(b, 8);
}

void NrbfWriter::String(std::string_view text) {
  // Length in 7-bit groups, low group first, high bit set on all but the last.
  auto length = static_cast<uint32_t>(text.size());
  // The test comes last so that an empty text still writes its length byte 0. A length of 300
  // becomes AC 02: 44 with the high bit set, then 2.
  do {
    uint8_t group = length & 0x7F;
    length >>= 7;
    Byte(length ? (group | 0x80) : group);
  } while (length);
  out_.append(text);
}

void NrbfWriter::Header(int32_t rootId) {
  Record(RecordType::SerializedStreamHeader);
  Int32(rootId);
  Int32(-1);  // header id
  Int32(1);   // major version
  Int32(0);   // minor version
}

void NrbfWriter::Library(int32_t libraryId, std::string_view name) {
  Record(RecordType::BinaryLibrary);
  Int32(libraryId);
  String(name);
}

// Writes names only; MemberTypes has to follow with the same members in the same order, as the
// reader pairs them by position.
void NrbfWriter::ClassInfo(int32_t objectId, std::string_view name, std::span<const MemberSpec> members) {
  Int32(objectId);
  String(name);
  Int32(static_cast<int32_t>(members.size()));
  for (const auto& m : members) String(m.name);
}

void NrbfWriter::MemberTypes(std::span<const MemberSpec> members) {
  // Type bytes go out for all members before any details; interleaved, a class name would be read
  // as type bytes.
  for (const auto& m : members) Byte(static_cast<uint8_t>(m.type));
  for (const auto& m : members) {
    if (m.type == BinaryType::Primitive) {
      Byte(static_cast<uint8_t>(m.primitive));
    } else if (m.type == BinaryType::Class) {
      String(m.className);
      Int32(m.libraryId);
    }
  }
}

void NrbfWriter::ClassWithMembersAndTypes(int32_t objectId, std::string_view name, std::span<const MemberSpec> members,
                                          int32_t libraryId) {
  Record(RecordType::ClassWithMembersAndTypes);
  ClassInfo(objectId, name, members);
  MemberTypes(members);
  Int32(libraryId);
}

void NrbfWriter::SystemClassWithMembersAndTypes(int32_t objectId, std::string_view name,
                                                std::span<const MemberSpec> members) {
  // This record type tells the reader that no library id follows the member types.
  Record(RecordType::SystemClassWithMembersAndTypes);
  ClassInfo(objectId, name, members);
  MemberTypes(members);
}

// Repeats neither names nor types. `metadataId` is the object id of an earlier object of the
// class, and the values must follow in that class's member order.
void NrbfWriter::ClassWithId(int32_t objectId, int32_t metadataId) {
  Record(RecordType::ClassWithId);
  Int32(objectId);
  Int32(metadataId);
}

// Writes only the head of the array. `length` elements must follow as references or nulls; with
// one too few, the reader would take the next record for an element.
void NrbfWriter::ClassArray(int32_t objectId, int32_t length, std::string_view elementClass, int32_t libraryId) {
  Record(RecordType::BinaryArray);
  Int32(objectId);
  Byte(static_cast<uint8_t>(BinaryArrayType::Single));
  Int32(1);  // rank
  Int32(length);
  Byte(static_cast<uint8_t>(BinaryType::Class));
  String(elementClass);
  Int32(libraryId);
}

void NrbfWriter::MemberReference(int32_t objectId) {
  Record(RecordType::MemberReference);
  Int32(objectId);
}

void NrbfWriter::ObjectNull() { Record(RecordType::ObjectNull); }

// Must be the last call, because the reader refuses bytes behind this record.
void NrbfWriter::MessageEnd() { Record(RecordType::MessageEnd); }

}  // namespace persistence::nrbf
