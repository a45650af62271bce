#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "game/buff/BuffContext.h"
#include "game/buff/IBuff.h"

namespace game {

/// Holds the attached buffs, keyed by id in the order they were attached and grouped by type,
/// and runs their clock in whole milliseconds of frame time. Main thread only; hooks run
/// synchronously inside Add, Remove and Update and may add or remove buffs themselves.
class BuffManager {
 public:
  explicit BuffManager(BuffContext ctx = {}) : ctx_(ctx) {}
  BuffManager(const BuffManager&) = delete;
  BuffManager& operator=(const BuffManager&) = delete;

  /// Attach the buff, or, when it is stackable and a buff of its type is attached, add its
  /// duration to the earliest of those (whatever the ids) and drop it. A duplicate id is dropped
  /// with a warning.
  void Add(std::shared_ptr<IBuff> buff);
  /// Take one buff off; an id that is not attached does nothing.
  void Remove(std::string_view id, BuffRemoveReason reason);
  void RemoveByType(BuffType type, BuffRemoveReason reason);
  /// Take every buff off, in attach order.
  void Clear(BuffRemoveReason reason);
  /// True while at least one buff of the type is attached.
  bool HasType(BuffType type) const;
  /// One tick of `dt` seconds: floor(dt x 1000) whole milliseconds; a tick under 1 ms does nothing.
  void Update(float dt);

  /// The attached buff with this id, or null.
  IBuff* Find(std::string_view id) const;
  /// The attached buffs in attach order.
  const std::vector<std::shared_ptr<IBuff>>& buffs() const { return buffs_; }

 private:
  void Attach(std::shared_ptr<IBuff> buff);
  bool IsAttached(const IBuff* buff) const;

  std::vector<std::shared_ptr<IBuff>> buffs_;
  std::map<BuffType, std::vector<std::shared_ptr<IBuff>>> byType_;
  BuffContext ctx_;
  // Reused by every tick as its snapshot; holding the buffs keeps one removed by an earlier
  // buff's hook alive until the tick has passed it.
  std::vector<std::shared_ptr<IBuff>> _updateList;
};

}  // namespace game
