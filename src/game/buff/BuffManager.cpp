/*
 * Keeps each attached buff in two places: buffs_ for attach order and lookup by id, byType_ for
 * merging and type queries. Add either merges into an existing buff or goes through Attach, and
 * the other removal calls all end in Remove, so the two lists are kept in step there. Hooks may
 * call back in, which is why loops that run hooks work on copies.
 */
#include "game/buff/BuffManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace game {

void BuffManager::Add(std::shared_ptr<IBuff> buff) {
  if (!buff) return;
  auto& list = byType_[buff->Type()];
  if (!buff->Stackable() || list.empty()) {
    Attach(std::move(buff));
    return;
  }
  // Merged into the earliest buff of the type; ids play no part.
  const std::shared_ptr<IBuff> first = list.front();
  const int64_t added = buff->DurationMs();
  if (added > 0) {
    // Only the total grows; the elapsed time is kept. A buff of 30000 ms that has lived 10000 ms
    // and gains 20000 ms has 40000 ms left.
    first->SetDurationMs(first->DurationMs() + added);
    first->OnAddTime(ctx_, added);
  }
}

void BuffManager::Attach(std::shared_ptr<IBuff> buff) {
  if (Find(buff->Id())) {
    engine::Log::Warning("Buff with id {} already exists!", buff->Id());
    return;
  }
  buffs_.push_back(buff);
  byType_[buff->Type()].push_back(buff);
  // Called after both lists are filled, so the hook already sees HasType return true for this
  // type.
  buff->OnAdd(ctx_);
}

void BuffManager::Remove(std::string_view id, BuffRemoveReason reason) {
  auto it = std::find_if(buffs_.begin(), buffs_.end(), [&](const auto& b) { return b->Id() == id; });
  if (it == buffs_.end()) return;
  const std::shared_ptr<IBuff> buff = *it;
  // The type group is updated before OnRemove, so a hook that recomputes values no longer counts
  // this buff.
  if (auto group = byType_.find(buff->Type()); group != byType_.end()) {
    auto& list = group->second;
    auto entry = std::find_if(list.begin(), list.end(), [&](const auto& b) { return b->Id() == id; });
    if (entry != list.end()) list.erase(entry);
    if (list.empty()) byType_.erase(group);
  }
  buff->OnRemove(ctx_, reason);
  // The hook may have changed the list: take out this very buff.
  auto self = std::find(buffs_.begin(), buffs_.end(), buff);
  if (self != buffs_.end()) buffs_.erase(self);
}

void BuffManager::RemoveByType(BuffType type, BuffRemoveReason reason) {
  auto group = byType_.find(type);
  if (group == byType_.end()) return;
  // Remove erases from this group and may delete it, so the loop needs its own copy.
  const auto copy = group->second;
  for (const auto& buff : copy) Remove(buff->Id(), reason);
}

void BuffManager::Clear(BuffRemoveReason reason) {
  std::vector<std::string> ids;
  ids.reserve(buffs_.size());
  for (const auto& buff : buffs_) ids.push_back(buff->Id());
  for (const auto& id : ids) Remove(id, reason);
}

bool BuffManager::HasType(BuffType type) const {
  auto group = byType_.find(type);
  // A group can be present but empty: Add creates it before Attach may refuse a duplicate id.
  return group != byType_.end() && !group->second.empty();
}

IBuff* BuffManager::Find(std::string_view id) const {
  for (const auto& buff : buffs_) {
    if (buff->Id() == id) return buff.get();
  }
  return nullptr;
}

bool BuffManager::IsAttached(const IBuff* buff) const {
  return std::any_of(buffs_.begin(), buffs_.end(), [&](const auto& b) { return b.get() == buff; });
}

void BuffManager::Update(float dt) {
  // The product stays in single precision; only the cast is guarded.
  const float ms = std::floor(dt * 1000.0f);
  if (!(ms >= 1.0f)) return;  // also NaN
  const int32_t dtMs = ms >= 2147483647.0f ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(ms);
  _updateList.clear();
  _updateList.insert(_updateList.end(), buffs_.begin(), buffs_.end());
  for (const auto& buff : _updateList) {
    // A buff taken off by an earlier hook is skipped, even when a new buff took its id meanwhile.
    if (!IsAttached(buff.get())) continue;
    buff->Tick(ctx_, dtMs);
    // Exec may already have removed the buff, so it is checked again before expiring.
    if (buff->IsExpired() && IsAttached(buff.get())) Remove(buff->Id(), BuffRemoveReason::Expire);
  }
  _updateList.clear();
}

}  // namespace game
