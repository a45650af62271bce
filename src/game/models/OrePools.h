#pragma once

#include <optional>

#include "engine/math/Vector3.h"
#include "game/models/OreType.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Ore;
class OreItem;

// The pooled kinds behind each ore type. Without pools a take gives null and a return destroys.

/// A rock of `type`'s kind; every type without a rock kind of its own takes the iron kind.
Ore* TakeRock(OreType type);
/// Back to the pool of `type`'s kind, or destroyed when the type has no rock kind of its own.
void ReturnRock(OreType type, engine::GameObject* obj);
/// A loose item of `type`'s kind under `parent`, at `pos` when given.
OreItem* TakeOreItem(OreType type, engine::Transform* parent = nullptr,
                     std::optional<engine::Vector3> pos = std::nullopt);
/// Back to the pool of `type`'s kind, or destroyed when the type has no item kind of its own.
void ReturnOreItem(OreType type, engine::GameObject* obj);

}  // namespace game
