#pragma once

#include "engine/render/UIMesh.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A canvas graphic that builds its own quads (holed masks and the like) instead of a picture or
/// a text. The UI mesh builder calls AddTo in draw order, with the canvas group's alpha.
class MeshGraphic : public Graphic {
 public:
  /// Append this graphic's quads, in the canvas's world units, faded by `alpha`.
  virtual void AddTo(UIMesh& mesh, float alpha) const = 0;
};

}  // namespace engine
