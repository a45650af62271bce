#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "persistence/SaveRecords.h"
#include "persistence/nrbf/NrbfFormat.h"
#include "persistence/nrbf/NrbfIdentity.h"
#include "persistence/nrbf/NrbfReader.h"
#include "persistence/nrbf/NrbfWriter.h"

// The list files: one MS-NRBF stream whose root is a standard generic list of save records
// (members _items, _size, _version), the element array, one class object per record and one per
// nested vector. The record's JsonFields() give the members: int32_t as Int32, double as Double,
// std::optional<N> as a reference to a separate N object, or null.
namespace persistence {

/// What a list file held: its records in order, and how many list slots were null (the game never
/// writes null slots; a file from elsewhere may).
template <typename T>
struct ListFileContent {
  std::vector<T> items;
  size_t nullItems = 0;
};

namespace listfile_detail {

template <typename M>
struct IsOptional : std::false_type {};
template <typename N>
struct IsOptional<std::optional<N>> : std::true_type {};

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kArrayId = 3;

template <typename M>
nrbf::MemberSpec SpecOf(std::string_view name) {
  if constexpr (std::is_same_v<M, int32_t>) {
    return {name, nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0};
  } else if constexpr (std::is_same_v<M, double>) {
    return {name, nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Double, {}, 0};
  } else {
    static_assert(IsOptional<M>::value, "list-file members are int32_t, double or std::optional of a record");
    return {name, nrbf::BinaryType::Class, nrbf::PrimitiveType::Int32, nrbf::ClassName<typename M::value_type>::kValue,
            kLibraryId};
  }
}

template <typename T>
std::vector<nrbf::MemberSpec> MembersOf() {
  std::vector<nrbf::MemberSpec> out;
  std::apply(
      [&](const auto&... f) { (out.push_back(SpecOf<std::remove_cvref_t<decltype(T{}.*(f.member))>>(f.name)), ...); },
      T::JsonFields());
  return out;
}

// The nested objects of one class, written after all records in the order they were referenced.
template <typename N>
struct Pending {
  std::vector<std::pair<int32_t, const N*>> objects;
};

template <typename T, typename N>
void WriteValues(nrbf::NrbfWriter& w, const T& record, int32_t& nextId, Pending<N>& pending) {
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              const auto& v = record.*(f.member);
              using M = std::remove_cvref_t<decltype(v)>;
              if constexpr (std::is_same_v<M, int32_t>) {
                w.Int32(v);
              } else if constexpr (std::is_same_v<M, double>) {
                w.Double(v);
              } else {
                static_assert(std::is_same_v<typename M::value_type, N>, "one nested record type per list record");
                if (v) {
                  w.MemberReference(nextId);
                  pending.objects.emplace_back(nextId++, &*v);
                } else {
                  w.ObjectNull();
                }
              }
            }(),
            ...);
      },
      T::JsonFields());
}

// The class record for the first object of a class, a class-with-id record for the others.
template <typename R>
class ObjectHeaders {
 public:
  void Write(nrbf::NrbfWriter& w, int32_t id) {
    static const std::vector<nrbf::MemberSpec> members = MembersOf<R>();
    if (metadataId_ == 0) {
      w.ClassWithMembersAndTypes(id, nrbf::ClassName<R>::kValue, members, kLibraryId);
      metadataId_ = id;
    } else {
      w.ClassWithId(id, metadataId_);
    }
  }

 private:
  int32_t metadataId_ = 0;
};

// Throws unless the class record describes exactly the members of R under the frozen identity.
template <typename R>
void CheckClass(const nrbf::NrbfDocument& doc, const nrbf::ClassMetadata& meta) {
  static const std::vector<nrbf::MemberSpec> members = MembersOf<R>();
  const std::string_view name = nrbf::ClassName<R>::kValue;
  if (meta.system || meta.name != name)
    throw nrbf::NrbfError("an object of class " + meta.name + " where " + std::string(name) + " belongs");
  const std::string* library = doc.Library(meta.libraryId);
  if (!library || *library != nrbf::kLibraryName) throw nrbf::NrbfError("class " + meta.name + " of a foreign library");
  bool same = meta.memberNames.size() == members.size();
  for (size_t i = 0; same && i < members.size(); ++i) {
    const auto& want = members[i];
    const auto& got = meta.memberTypes[i];
    same = meta.memberNames[i] == want.name && got.type == want.type &&
           (want.type == nrbf::BinaryType::Primitive ? got.primitive == want.primitive
                                                     : got.className == want.className && doc.Library(got.libraryId) &&
                                                           *doc.Library(got.libraryId) == nrbf::kLibraryName);
  }
  if (!same) throw nrbf::NrbfError("class " + meta.name + " has other members than this build's");
}

template <typename R>
const nrbf::ClassObject& ObjectOf(const nrbf::NrbfDocument& doc, int32_t id, std::vector<int8_t>& checked) {
  const nrbf::ClassObject* object = doc.FindClass(id);
  if (!object) throw nrbf::NrbfError("reference to a missing object " + std::to_string(id));
  if (checked.size() < doc.classes().size()) checked.resize(doc.classes().size(), 0);
  if (!checked[object->metadata]) {
    CheckClass<R>(doc, doc.classes()[object->metadata]);
    checked[object->metadata] = 1;
  }
  return *object;
}

template <typename R, typename Nested>
R ReadRecord(const nrbf::NrbfDocument& doc, const nrbf::ClassObject& object, Nested&& nested) {
  R record{};
  auto values = doc.Values(object);
  size_t i = 0;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              auto& out = record.*(f.member);
              using M = std::remove_cvref_t<decltype(out)>;
              const nrbf::Value& v = values[i++];
              if constexpr (std::is_same_v<M, int32_t>) {
                out = v.int32;
              } else if constexpr (std::is_same_v<M, double>) {
                out = v.number;
              } else {
                if (v.kind == nrbf::Value::Kind::Null) {
                  out.reset();
                } else {
                  out = nested(v.int32);
                }
              }
            }(),
            ...);
      },
      R::JsonFields());
  return record;
}

template <typename T>
constexpr bool HasNested() {
  bool any = false;
  std::apply(
      [&](const auto&... f) {
        ((any = any || IsOptional<std::remove_cvref_t<decltype(T{}.*(f.member))>>::value), ...);
      },
      T::JsonFields());
  return any;
}

}  // namespace listfile_detail

/// The bytes of a list file holding `list`. The element array is exactly as long as the list.
template <typename T, typename N = XYZ>
std::string EncodeListFile(const std::vector<T>& list) {
  using namespace listfile_detail;
  if (list.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4))
    throw nrbf::NrbfError("list too long for a list file");
  const std::string_view element = nrbf::ClassName<T>::kValue;
  const int32_t count = static_cast<int32_t>(list.size());
  nrbf::NrbfWriter w;
  w.Reserve(256 + list.size() * 80);
  w.Header(kRootId);
  w.Library(kLibraryId, nrbf::kLibraryName);
  const std::string arrayClass = nrbf::ArrayClassName(element);
  const nrbf::MemberSpec rootMembers[] = {
      {nrbf::kListItems, nrbf::BinaryType::Class, nrbf::PrimitiveType::Int32, arrayClass, kLibraryId},
      {nrbf::kListSize, nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0},
      {nrbf::kListVersion, nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32, {}, 0},
  };
  w.SystemClassWithMembersAndTypes(kRootId, nrbf::ListClassName(element), rootMembers);
  w.MemberReference(kArrayId);
  w.Int32(count);
  w.Int32(0);  // _version: the list's change counter, not used on reading
  const int32_t firstRecordId = kArrayId + 1;
  w.ClassArray(kArrayId, count, element, kLibraryId);
  for (int32_t i = 0; i < count; ++i) w.MemberReference(firstRecordId + i);
  int32_t nextId = firstRecordId + count;
  // Records in list order, then the nested vectors in the order the records referred to them,
  // which is the order the standard serialiser uses.
  Pending<N> pending;
  ObjectHeaders<T> recordHeaders;
  for (int32_t i = 0; i < count; ++i) {
    recordHeaders.Write(w, firstRecordId + i);
    WriteValues(w, list[static_cast<size_t>(i)], nextId, pending);
  }
  if constexpr (HasNested<T>()) {
    ObjectHeaders<N> nestedHeaders;
    Pending<N> none;
    for (const auto& [id, object] : pending.objects) {
      nestedHeaders.Write(w, id);
      WriteValues(w, *object, nextId, none);
    }
  }
  w.MessageEnd();
  return w.Take();
}

/// The records of a list file of T. Throws nrbf::NrbfError for anything that is not such a file
/// under this build's identity.
template <typename T, typename N = XYZ>
ListFileContent<T> DecodeListFile(std::string_view bytes) {
  using namespace listfile_detail;
  const nrbf::NrbfDocument doc = nrbf::NrbfDocument::Parse(bytes);
  const std::string_view element = nrbf::ClassName<T>::kValue;

  const nrbf::ClassObject* root = doc.FindClass(doc.rootId());
  if (!root) throw nrbf::NrbfError("the root object is missing or not a class");
  const nrbf::ClassMetadata& rootMeta = doc.classes()[root->metadata];
  const std::string arrayClass = nrbf::ArrayClassName(element);
  const std::string* itemsLibrary =
      rootMeta.memberTypes.size() == 3 ? doc.Library(rootMeta.memberTypes[0].libraryId) : nullptr;
  if (!rootMeta.system || rootMeta.name != nrbf::ListClassName(element) || rootMeta.memberNames.size() != 3 ||
      rootMeta.memberNames[0] != nrbf::kListItems || rootMeta.memberNames[1] != nrbf::kListSize ||
      rootMeta.memberNames[2] != nrbf::kListVersion || rootMeta.memberTypes[0].type != nrbf::BinaryType::Class ||
      rootMeta.memberTypes[0].className != arrayClass || !itemsLibrary || *itemsLibrary != nrbf::kLibraryName ||
      rootMeta.memberTypes[1].type != nrbf::BinaryType::Primitive ||
      rootMeta.memberTypes[1].primitive != nrbf::PrimitiveType::Int32 ||
      rootMeta.memberTypes[2].type != nrbf::BinaryType::Primitive ||
      rootMeta.memberTypes[2].primitive != nrbf::PrimitiveType::Int32)
    throw nrbf::NrbfError("the root object is not a list of " + std::string(element) + " but " + rootMeta.name);
  auto rootValues = doc.Values(*root);
  if (rootValues[0].kind != nrbf::Value::Kind::Reference) throw nrbf::NrbfError("the list has no element array");
  const nrbf::ArrayObject* array = doc.FindArray(rootValues[0].int32);
  if (!array) throw nrbf::NrbfError("the list's element array is missing");
  const std::string* arrayLibrary = doc.Library(array->libraryId);
  if (array->elementClass != element || !arrayLibrary || *arrayLibrary != nrbf::kLibraryName)
    throw nrbf::NrbfError("the element array holds " + array->elementClass + ", not " + std::string(element));
  const int32_t size = rootValues[1].int32;
  if (size < 0 || size > array->length) throw nrbf::NrbfError("the list's size does not fit its array");

  ListFileContent<T> out;
  std::vector<int8_t> checkedRecord;
  std::vector<int8_t> checkedNested;
  size_t present = 0;
  for (const auto& [index, id] : array->elements) {
    if (index >= size) break;  // slots past the size are spare capacity
    const nrbf::ClassObject& object = ObjectOf<T>(doc, id, checkedRecord);
    ++present;
    if constexpr (HasNested<T>()) {
      out.items.push_back(ReadRecord<T>(doc, object, [&](int32_t nestedId) {
        return ReadRecord<N>(doc, ObjectOf<N>(doc, nestedId, checkedNested), [](int32_t) { return 0; });
      }));
    } else {
      out.items.push_back(ReadRecord<T>(doc, object, [](int32_t) { return 0; }));
    }
  }
  out.nullItems = static_cast<size_t>(size) - present;
  return out;
}

}  // namespace persistence
