/*
 * Reads a binary record stream front to back in one pass and stores its libraries, classes,
 * objects and arrays in flat containers of an NrbfDocument. Run picks a handler by the type byte
 * of a record; the handlers fetch their fields through small read methods that share the cursor
 * pos_ and check the bytes left. Objects and arrays are registered in ids_, where FindClass and
 * FindArray later look them up. An error throws out of Parse, so a half-filled document is not
 * handed out.
 */
#include "persistence/nrbf/NrbfReader.h"

#include <bit>
#include <limits>

namespace persistence::nrbf {

// Nested so that it can fill the document's private fields. It holds a reference to the document
// and exists only during Parse.
class NrbfDocument::Parser {
 public:
  Parser(std::string_view bytes, NrbfDocument& doc) : bytes_(bytes), doc_(doc) {}

  void Run() {
    if (Byte() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) Fail("not an NRBF stream", 0);
    doc_.rootId_ = Int32();
    Int32();  // header id: not used by this format
    int32_t major = Int32();
    int32_t minor = Int32();
    // The major version starts at byte 9, behind one type byte and two 4-byte ids.
    if (major != 1 || minor != 0) Fail("unsupported format version", 9);
    for (;;) {
      // Taken before the type byte, so that errors can name the start of the record.
      const size_t at = pos_;
      const uint8_t type = Byte();
      switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryLibrary: {
          int32_t id = Int32();
          std::string name = String();
          // emplace leaves an existing entry alone and reports false, which catches a repeated id
          // without a separate lookup.
          if (id == 0 || !doc_.libraries_.emplace(id, std::move(name)).second) Fail("library id 0 or repeated", at);
          break;
        }
        case RecordType::ClassWithMembersAndTypes: ClassRecord(at, false); break;
        case RecordType::SystemClassWithMembersAndTypes: ClassRecord(at, true); break;
        case RecordType::ClassWithId: {
          int32_t id = Int32();
          int32_t metadataId = Int32();
          // The class is named by the id of an earlier object that has it. That object may itself
          // have come from a ClassWithId record, since it too stores its metadata index.
          auto it = doc_.ids_.find(metadataId);
          if (it == doc_.ids_.end() || it->second.isArray) Fail("class with id refers to no earlier class", at);
          ClassValues(at, id, doc_.objects_[it->second.index].metadata);
          break;
        }
        case RecordType::BinaryArray: ArrayRecord(at); break;
        // The only regular way out of the loop; without this record, Byte fails when the stream
        // runs out.
        case RecordType::MessageEnd:
          if (pos_ != bytes_.size()) Fail("bytes after the end of the stream", pos_);
          return;
        default: Fail("unsupported record type " + std::to_string(type), at);
      }
    }
  }

 private:
  [[noreturn]] static void Fail(const std::string& what, size_t at) {
    throw NrbfError(what + " at byte " + std::to_string(at));
  }

  size_t Left() const { return bytes_.size() - pos_; }
  void Need(size_t n) {
    // Compares with the remainder instead of adding n to pos_, a sum that could wrap around.
    if (n > Left())
      Fail("stream cut short (" + std::to_string(n) + " bytes needed, " + std::to_string(Left()) + " left)", pos_);
  }
  uint8_t Byte() {
    Need(1);
    return static_cast<uint8_t>(bytes_[pos_++]);
  }
  int32_t Int32() {
    Need(4);
    uint32_t u = 0;
    // Low byte first by shifts, independent of the host's byte order: 01 02 00 00 gives 513.
    for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(u);
  }
  double Double() {
    Need(8);
    uint64_t u = 0;
    for (size_t i = 0; i < 8; ++i) u |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 8;
    return std::bit_cast<double>(u);
  }
  // A count that is followed by at least `minBytesEach` bytes per item.
  int32_t Count(size_t minBytesEach, const char* what) {
    const size_t at = pos_;
    int32_t n = Int32();
    // Bounds the count before callers reserve memory for it: with 10 bytes left and 2 per item, 5
    // passes and 6 fails. The sign is tested first because the cast would turn a negative count
    // into a huge one.
    if (n < 0 || static_cast<size_t>(n) * minBytesEach > Left())
      Fail(std::string(what) + " larger than the stream", at);
    return n;
  }
  std::string String() {
    const size_t at = pos_;
    uint32_t length = 0;
    // Seven bits per byte, low group first, until a byte has its high bit clear: AC 02 gives 44 +
    // (2 << 7) = 300.
    for (int shift = 0;; shift += 7) {
      if (shift > 28) Fail("string length too long", at);
      uint8_t b = Byte();
      // The fifth byte may add only three bits, which keeps the length below 2^31, and may not
      // announce a sixth.
      if (shift == 28 && (b & 0xF8) != 0) Fail("string length too long", at);
      length |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    Need(length);
    std::string s(bytes_.substr(pos_, length));
    pos_ += length;
    return s;
  }

  // Objects and arrays share one id space. The slot must carry the index its entry is about to get
  // in objects_ or arrays_.
  void NewId(int32_t id, Slot slot, size_t at) {
    if (id == 0 || !doc_.ids_.emplace(id, slot).second) Fail("object id 0 or repeated", at);
  }

  void ClassRecord(size_t at, bool system) {
    int32_t id = Int32();
    ClassMetadata meta;
    meta.system = system;
    meta.name = String();
    int32_t count = Count(2, "member count");  // a name and a type byte each
    meta.memberNames.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) meta.memberNames.push_back(String());
    // Checked anew, because reading the names has used up bytes since the count was tested.
    Need(static_cast<size_t>(count));
    meta.memberTypes.resize(static_cast<size_t>(count));
    // The stream holds the type bytes of all members first and their details afterwards, hence two
    // loops.
    for (auto& t : meta.memberTypes) t.type = static_cast<BinaryType>(Byte());
    for (auto& t : meta.memberTypes) {
      if (t.type == BinaryType::Primitive) {
        t.primitive = static_cast<PrimitiveType>(Byte());
        if (t.primitive != PrimitiveType::Int32 && t.primitive != PrimitiveType::Double)
          Fail("unsupported primitive member type", pos_ - 1);
      } else if (t.type == BinaryType::Class) {
        t.className = String();
        t.libraryId = Int32();
      } else {
        Fail("unsupported member type", at);
      }
    }
    if (!system) meta.libraryId = Int32();
    // Stored before the values are read, since ClassValues finds the member types through this
    // index.
    doc_.classes_.push_back(std::move(meta));
    ClassValues(at, id, static_cast<uint32_t>(doc_.classes_.size() - 1));
  }

  void ClassValues(size_t at, int32_t id, uint32_t metadata) {
    // The current size is the index of the object appended at the end. That holds because members
    // are only primitives, references or null: no nested object is read in between, and the values
    // of one object stay adjacent in values_.
    NewId(id, {false, static_cast<uint32_t>(doc_.objects_.size())}, at);
    ClassObject object;
    object.metadata = metadata;
    object.firstValue = static_cast<uint32_t>(doc_.values_.size());
    const auto& types = doc_.classes_[metadata].memberTypes;
    object.valueCount = static_cast<uint32_t>(types.size());
    for (const auto& t : types) {
      // Starts as Null, so an ObjectNull record needs no assignment.
      Value v;
      if (t.type == BinaryType::Primitive) {
        if (t.primitive == PrimitiveType::Int32) {
          v.kind = Value::Kind::Int32;
          v.int32 = Int32();
        } else {
          v.kind = Value::Kind::Double;
          v.number = Double();
        }
      } else {
        const size_t vat = pos_;
        uint8_t rt = Byte();
        if (rt == static_cast<uint8_t>(RecordType::MemberReference)) {
          v.kind = Value::Kind::Reference;
          // Only the id is kept; its target may still follow later in the stream.
          v.int32 = Int32();
        } else if (rt != static_cast<uint8_t>(RecordType::ObjectNull)) {
          Fail("member value is neither a reference nor null", vat);
        }
      }
      doc_.values_.push_back(v);
    }
    doc_.objects_.push_back(object);
  }

  void ArrayRecord(size_t at) {
    int32_t id = Int32();
    ArrayObject array;
    if (Byte() != static_cast<uint8_t>(BinaryArrayType::Single)) Fail("unsupported array shape", at);
    if (Int32() != 1) Fail("array rank is not 1", at);
    array.length = Int32();
    if (array.length < 0) Fail("negative array length", at);
    if (Byte() != static_cast<uint8_t>(BinaryType::Class)) Fail("unsupported array element type", at);
    array.elementClass = String();
    array.libraryId = Int32();
    int64_t filled = 0;
    // `filled` is the index of the next element. With length 4, a reference, a null run of 2 and a
    // reference store entries at 0 and 3.
    while (filled < array.length) {
      const size_t eat = pos_;
      const uint8_t rt = Byte();
      int64_t nulls = 0;
      switch (static_cast<RecordType>(rt)) {
        case RecordType::MemberReference:
          array.elements.emplace_back(static_cast<int32_t>(filled), Int32());
          ++filled;
          continue;
        case RecordType::ObjectNull: nulls = 1; break;
        case RecordType::ObjectNullMultiple256: nulls = Byte(); break;
        case RecordType::ObjectNullMultiple: nulls = Int32(); break;
        default: Fail("array element is neither a reference nor null", eat);
      }
      // An empty run is refused as well, so that each round moves the index forward. The
      // comparison with the remainder keeps `filled` within the length.
      if (nulls < 1 || nulls > array.length - filled) Fail("null run beyond the array", eat);
      filled += nulls;
    }
    NewId(id, {true, static_cast<uint32_t>(doc_.arrays_.size())}, at);
    doc_.arrays_.push_back(std::move(array));
  }

  // Borrowed from the caller of Parse. The document copies the texts it keeps, so it does not
  // depend on these bytes afterwards.
  std::string_view bytes_;
  size_t pos_ = 0;
  NrbfDocument& doc_;
};

NrbfDocument NrbfDocument::Parse(std::string_view bytes) {
  NrbfDocument doc;
  Parser(bytes, doc).Run();
  return doc;
}

const std::string* NrbfDocument::Library(int32_t libraryId) const {
  auto it = libraries_.find(libraryId);
  return it == libraries_.end() ? nullptr : &it->second;
}

const ClassObject* NrbfDocument::FindClass(int32_t objectId) const {
  auto it = ids_.find(objectId);
  // An array's id counts as not found, because its index points into arrays_ and would pick an
  // unrelated object here.
  if (it == ids_.end() || it->second.isArray) return nullptr;
  // Points into the document and is valid only as long as the document is.
  return &objects_[it->second.index];
}

const ArrayObject* NrbfDocument::FindArray(int32_t objectId) const {
  auto it = ids_.find(objectId);
  if (it == ids_.end() || !it->second.isArray) return nullptr;
  return &arrays_[it->second.index];
}

}  // namespace persistence::nrbf
