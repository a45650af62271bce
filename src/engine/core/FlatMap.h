#pragma once

// Two small containers of the engine's hot paths.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// An open-addressing map from non-zero 64-bit keys to small values, for lookups on hot paths
/// (the physics world finds its contact records by collider pair with it on every step). Keys 0
/// and ~0 are reserved.
template <typename Value>
class FlatMap {
 public:
  Value* Find(uint64_t key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
  const Value* Find(uint64_t key) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = Hash(key);; i = (i + 1) & mask_) {
      if (slots_[i].key == key) return &slots_[i].value;
      if (slots_[i].key == kEmpty) return nullptr;
    }
  }
  /// Insert a key that is not there yet.
  void Insert(uint64_t key, Value value) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = Hash(key);; i = (i + 1) & mask_) {
      if (slots_[i].key == kEmpty || slots_[i].key == kGone) {
        if (slots_[i].key == kEmpty) ++used_;
        slots_[i] = {key, value};
        ++size_;
        return;
      }
    }
  }
  void Erase(uint64_t key) {
    if (slots_.empty()) return;
    for (size_t i = Hash(key);; i = (i + 1) & mask_) {
      if (slots_[i].key == key) {
        slots_[i].key = kGone;
        --size_;
        return;
      }
      if (slots_[i].key == kEmpty) return;
    }
  }
  size_t size() const { return size_; }

 private:
  static constexpr uint64_t kEmpty = 0;
  static constexpr uint64_t kGone = ~0ull;
  struct Slot {
    uint64_t key = kEmpty;
    Value value{};
  };
  size_t Hash(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_; }
  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const size_t capacity = std::max<size_t>(64, size_ * 4);
    size_t n = 64;
    while (n < capacity) n *= 2;
    slots_.assign(n, Slot{});
    mask_ = n - 1;
    used_ = size_ = 0;
    for (const Slot& s : old) {
      if (s.key != kEmpty && s.key != kGone) Insert(s.key, s.value);
    }
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
  size_t used_ = 0;  // live and gone slots: what the probes walk through
};

/// Entries owned by a list, each knowing its index (`slot`): taking one out is constant time, and
/// the last entry takes its place.
template <typename Entry>
class EntryList {
 public:
  Entry* Add(std::unique_ptr<Entry> e) {
    e->slot = items_.size();
    items_.push_back(std::move(e));
    return items_.back().get();
  }
  std::unique_ptr<Entry> Take(Entry* e) {
    std::unique_ptr<Entry> out = std::move(items_[e->slot]);
    if (e->slot + 1 != items_.size()) {
      items_[e->slot] = std::move(items_.back());
      items_[e->slot]->slot = e->slot;
    }
    items_.pop_back();
    return out;
  }
  size_t size() const { return items_.size(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  void clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<Entry>> items_;
};

}  // namespace engine
