/*
 * Picks a clip from boolean parameters and poses child nodes from its keys. The parallel lists are
 * the source data; Build turns them into conditions_ and tracks_, and AddClip and AddKey clear
 * built_ so that the next Advance or currentClip builds again. Advance then selects a clip,
 * returns nodes the new clip leaves alone to rest, moves the clock and calls Pose. Offsets are
 * applied to the stored rest pose, not to the node's present pose, so they do not add up from
 * frame to frame.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

// values_ is not a field, so parameters declared in a template start out false.
void Animator::RegisterFields(FieldRegistry<Animator>& f) {
  f.Field("parameters", &Animator::parameters_)
      .Field("clips", &Animator::clips_)
      .Field("clipConditions", &Animator::clipConditions_)
      .Field("clipLengths", &Animator::clipLengths_)
      .Field("keyClips", &Animator::keyClips_)
      .Field("keyNodes", &Animator::keyNodes_)
      .Field("keyTimes", &Animator::keyTimes_)
      .Field("keyPositions", &Animator::keyPositions_)
      .Field("keyRotations", &Animator::keyRotations_)
      .Field("speed", &Animator::speed_);
}

void Animator::SetBool(std::string_view name, bool value) {
  // Template loading fills parameters_ alone; this brings values_ to the same length before it is
  // indexed.
  values_.resize(parameters_.size(), false);
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i] == name) {
      values_[i] = value;
      return;
    }
  }
  parameters_.emplace_back(name);
  values_.push_back(value);
}

bool Animator::GetBool(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size() && i < values_.size(); ++i) {
    if (parameters_[i] == name) return values_[i];
  }
  return false;
}

int Animator::AddClip(std::string name, std::string conditions, float length) {
  clips_.push_back(std::move(name));
  // Pads the list so the new condition lands at the clip's own index, even if the template gave
  // fewer conditions than clips.
  clipConditions_.resize(clips_.size() - 1);
  clipConditions_.push_back(std::move(conditions));
  clipLengths_.resize(clips_.size() - 1, 1.0f);
  clipLengths_.push_back(length);
  built_ = false;
  return static_cast<int>(clips_.size() - 1);
}

void Animator::AddKey(int clip, std::string path, float time, Vector3 position, Vector3 rotation) {
  size_t n = keyClips_.size();
  keyNodes_.resize(n);
  keyTimes_.resize(n);
  keyPositions_.resize(n);
  keyRotations_.resize(n);
  keyClips_.push_back(clip);
  keyNodes_.push_back(std::move(path));
  keyTimes_.push_back(time);
  keyPositions_.push_back(position);
  keyRotations_.push_back(rotation);
  built_ = false;
}

void Animator::Build() {
  // Rebuilding after AddClip/AddKey puts every node back to rest first.
  for (Track& t : tracks_) {
    // This must come before the tracks are cleared: rest poses are captured again below, and a
    // node left mid-animation would have that pose taken as its rest.
    if (Transform* n = t.node.Get()) n->SetLocalPose(t.restPosition, t.restRotation, n->localScale());
  }
  tracks_.clear();
  conditions_.assign(clips_.size(), {});
  for (size_t c = 0; c < clips_.size(); ++c) {
    std::string_view cond = c < clipConditions_.size() ? std::string_view(clipConditions_[c]) : std::string_view();
    // Splits at each plus sign: "carry+walk" gives "carry" and "walk". Empty parts are dropped, so
    // an empty string leaves no conditions and the clip always qualifies.
    while (!cond.empty()) {
      size_t plus = cond.find('+');
      std::string_view part = cond.substr(0, plus);
      if (!part.empty()) conditions_[c].emplace_back(part);
      cond = plus == std::string_view::npos ? std::string_view() : cond.substr(plus + 1);
    }
  }
  // A key needs a clip, a node and a time; a missing position or rotation counts as zero offset.
  size_t keys = std::min({keyClips_.size(), keyNodes_.size(), keyTimes_.size()});
  for (size_t k = 0; k < keys; ++k) {
    int clip = keyClips_[k];
    if (clip < 0 || static_cast<size_t>(clip) >= clips_.size()) continue;
    Transform* node = transform()->Find(keyNodes_[k]);
    // A key whose node is not found is dropped and not looked up again until the next Build.
    if (!node) continue;
    auto it = std::find_if(tracks_.begin(), tracks_.end(),
                           [&](const Track& t) { return t.clip == clip && t.node.Get() == node; });
    if (it == tracks_.end()) {
      // Rest pose: the node's pose when first animated, shared by every clip that moves it.
      Vector3 restP = node->localPosition();
      Quaternion restR = node->localRotation();
      for (const Track& t : tracks_) {
        if (t.node.Get() == node) {
          restP = t.restPosition;
          restR = t.restRotation;
          break;
        }
      }
      tracks_.push_back({clip, Ref<Transform>(node), restP, restR, {}});
      it = tracks_.end() - 1;
    }
    Vector3 p = k < keyPositions_.size() ? keyPositions_[k] : Vector3::Zero();
    Vector3 r = k < keyRotations_.size() ? keyRotations_[k] : Vector3::Zero();
    it->keys.push_back({keyTimes_[k], p, r});
  }
  for (Track& t : tracks_) {
    // Keys with equal times stay in the order they were added, and Pose settles on the last of
    // them, which allows a sudden jump.
    std::stable_sort(t.keys.begin(), t.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  }
  built_ = true;
  // Forces the next Advance to treat its selection as a new clip, starting at time zero.
  current_ = -1;
}

// Needs conditions_ to match clips_, so Build must have run. With only "walk" true, idle (0
// conditions) is taken first, walk (1) beats it, and "carry+walk" does not hold. The strict
// comparison keeps the earlier of two equals.
int Animator::Select() const {
  int best = -1;
  size_t bestCount = 0;
  for (size_t c = 0; c < clips_.size(); ++c) {
    const auto& need = conditions_[c];
    bool holds = std::all_of(need.begin(), need.end(), [this](const std::string& p) { return GetBool(p); });
    if (holds && (best < 0 || need.size() > bestCount)) {
      best = static_cast<int>(c);
      bestCount = need.size();
    }
  }
  return best;
}

std::string_view Animator::currentClip() const {
  if (!built_) const_cast<Animator*>(this)->Build();
  // A playing clip takes precedence, so a SetBool shows here only after the next Advance.
  int c = current_ >= 0 ? current_ : Select();
  return c >= 0 ? std::string_view(clips_[static_cast<size_t>(c)]) : std::string_view();
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::Advance(float seconds) {
  if (!built_) Build();
  int next = Select();
  if (next != current_) {
    // Nodes the new clip does not move go back to rest.
    for (const Track& t : tracks_) {
      // On the first run current_ is -1, which matches no track, so nothing is reset.
      if (t.clip != current_) continue;
      bool moved = std::any_of(tracks_.begin(), tracks_.end(),
                               [&](const Track& o) { return o.clip == next && o.node.Get() == t.node.Get(); });
      Transform* n = t.node.Get();
      if (!moved && n) n->SetLocalPose(t.restPosition, t.restRotation, n->localScale());
    }
    current_ = next;
    // The frame that switches clips shows time zero; its seconds are not added.
    clipTime_ = 0.0f;
  } else {
    clipTime_ += seconds * speed_;
  }
  if (current_ >= 0) Pose(current_, clipTime_);
}

void Animator::Pose(int clip, float time) {
  float length = static_cast<size_t>(clip) < clipLengths_.size() ? clipLengths_[static_cast<size_t>(clip)] : 1.0f;
  float t = length > 0.0f ? std::fmod(time, length) : 0.0f;
  // fmod keeps the sign of time, so a negative speed needs this: -0.1 in a clip of 0.6 becomes
  // 0.5.
  if (t < 0.0f) t += length;
  for (const Track& track : tracks_) {
    if (track.clip != clip || track.keys.empty()) continue;
    Transform* node = track.node.Get();
    if (!node) continue;
    const auto& keys = track.keys;
    // The key at or before t and the one after it; past the last key the pose blends back to the
    // first over the rest of the loop.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    const Key& a = keys[i];
    const Key& b = i + 1 < keys.size() ? keys[i + 1] : keys.front();
    // For the last key the span runs through the loop's end. With length 1 and keys at 0 and 0.6,
    // t = 0.8 gives a span of 0.4 and u = 0.5, halfway back to the first key.
    float span = i + 1 < keys.size() ? b.time - a.time : length - a.time + b.time;
    float u = span > 1e-6f ? std::clamp((t - a.time) / span, 0.0f, 1.0f) : 0.0f;
    if (t < a.time) u = 0.0f;
    Vector3 p = Vector3::LerpUnclamped(a.position, b.position, u);
    // Angles are blended per axis before conversion, so keys at 0 and 360 degrees make a full
    // turn, which a blend of quaternions would not show.
    Vector3 r = Vector3::LerpUnclamped(a.rotation, b.rotation, u);
    node->SetLocalPose(track.restPosition + p, track.restRotation * Quaternion::Euler(r), node->localScale());
  }
}

}  // namespace engine
