#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace engine {

/// Plays looping clips of poses on the children of its object, chosen by boolean parameters.
///
/// A clip names the parameters that must all be true for it ("carry+walk"; empty: always). Of the
/// clips whose parameters hold, the one naming the most plays (the first of equals), so "walk"
/// with "carry" set picks "carry+walk" over "walk", and with nothing set the clip without
/// parameters (idle) plays. A clip's keys move and turn child nodes relative to their rest pose
/// (the pose they had when the animator first ran); nodes a new clip does not move go back to rest.
///
/// Template fields, clips and keys as parallel lists:
///   "clips": ["idle", "walk"], "clipConditions": ["", "walk"], "clipLengths": [1, 0.6],
///   "keyClips": [1, 1, 1], "keyNodes": ["Model/LegL", "Model/LegL", "Model/LegL"],
///   "keyTimes": [0, 0.3, 0.6], "keyPositions": [[0,0,0], ...], "keyRotations": [[30,0,0], [-30,0,0], [30,0,0]]
class Animator : public Component {
 public:
  static void RegisterFields(FieldRegistry<Animator>& f);

  void Update() override;

  /// Set a boolean parameter; a name not declared yet is added.
  void SetBool(std::string_view name, bool value);
  /// False for a name never set or declared.
  bool GetBool(std::string_view name) const;
  /// The clip the parameters select now; "" when the animator has no clip.
  std::string_view currentClip() const;
  /// Seconds into the current clip (before looping).
  float clipTime() const { return clipTime_; }
  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }

  /// Advance by `seconds` and pose the nodes at once (what a frame does).
  void Advance(float seconds);

  /// Add a clip from code: returns its index.
  int AddClip(std::string name, std::string conditions, float length);
  /// Add a key to a clip: the node at `path` under this object, `time` seconds into the clip.
  void AddKey(int clip, std::string path, float time, Vector3 position, Vector3 rotation);

 private:
  struct Key {
    float time;
    Vector3 position;
    Vector3 rotation;
  };
  struct Track {
    int clip;
    Ref<Transform> node;
    Vector3 restPosition;
    Quaternion restRotation;
    std::vector<Key> keys;  // by time
  };
  void Build();
  int Select() const;
  void Pose(int clip, float t);

  std::vector<std::string> parameters_;
  std::vector<bool> values_;
  std::vector<std::string> clips_;
  std::vector<std::string> clipConditions_;
  std::vector<float> clipLengths_;
  std::vector<int32_t> keyClips_;
  std::vector<std::string> keyNodes_;
  std::vector<float> keyTimes_;
  std::vector<Vector3> keyPositions_;
  std::vector<Vector3> keyRotations_;
  float speed_ = 1.0f;

  bool built_ = false;
  std::vector<std::vector<std::string>> conditions_;
  std::vector<Track> tracks_;
  int current_ = -1;
  float clipTime_ = 0.0f;
};

}  // namespace engine
