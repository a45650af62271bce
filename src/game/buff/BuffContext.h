#pragma once

namespace game {

/// Handed to every buff hook. Its two slots carry no behaviour; the hooks reach the game through the
/// model hub.
struct BuffContext {
  void* Game = nullptr;
  void* View = nullptr;
};

}  // namespace game
