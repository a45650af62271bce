/*
 * Runs two independent per-frame coroutines, one stretching a line from the player to a target and
 * one bobbing cloned arrows over theirs. The Show methods prepare the visible state first and
 * start the coroutine last, because each coroutine ends itself when it finds nothing to draw. The
 * Hide methods undo that state; hiding the line or all arrows also stops the matching coroutine.
 * The arrow map is the state shared between the calls and the arrow coroutine, so entries are
 * never erased while it is being iterated.
 */
#include "game/world/GuideCtrl.h"

#include <cmath>

#include "engine/async/Wait.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/template/Template.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"

namespace game {
namespace {

constexpr engine::Vector3 kUp{0.0f, 1.0f, 0.0f};

void Destroy(engine::GameObject* object) {
  if (object && object->scene()) object->scene()->Destroy(object);
}

}  // namespace

void GuideCtrl::RegisterFields(engine::FieldRegistry<GuideCtrl>& f) {
  f.Field("guideLine", &GuideCtrl::guideLine)
      .Field("arrowGo", &GuideCtrl::arrowGo)
      .Field("baseHeight", &GuideCtrl::baseHeight)
      .Field("floatSpeed", &GuideCtrl::floatSpeed)
      .Field("floatRange", &GuideCtrl::floatRange);
}

bool GuideCtrl::IsLineShown() const {
  const engine::LineRenderer* line = guideLine.Get();
  return line && line->enabled() && line->gameObject()->activeInHierarchy();
}

void GuideCtrl::ShowGuideLine(engine::Ref<engine::Transform> target) {
  if (!target) return;
  // A repeat request returns early only while the line is really visible; if it was switched off
  // from outside, the same target starts it again.
  if (curLineTarget == target && curLineTarget && IsLineShown()) return;
  curLineTarget = target;
  if (engine::LineRenderer* line = guideLine.Get()) {
    // The line usually sits on a child of its own; on the guide's object only the renderer toggles.
    if (line->gameObject() != gameObject()) line->gameObject()->SetActive(true);
    line->SetEnabled(true);
  }
  // The old coroutine holds its own copy of the previous target, so it must stop before the new
  // one starts or both would write the same two points.
  StopRoutine(lineRoutine_);
  lineRoutine_ = StartRoutine(LineUpdate(target));
}

void GuideCtrl::HideGuideLine() {
  StopRoutine(lineRoutine_);
  lineRoutine_ = {};
  if (engine::LineRenderer* line = guideLine.Get()) {
    line->SetEnabled(false);
    if (line->gameObject() != gameObject()) line->gameObject()->SetActive(false);
  }
  curLineTarget = nullptr;
}

engine::Task<> GuideCtrl::LineUpdate(engine::Ref<engine::Transform> target) {
  for (;;) {
    engine::Transform* to = target.Get();
    engine::LineRenderer* line = guideLine.Get();
    if (!to || !line || !IsLineShown()) co_return;
    GameBoard* board = GameBoard::Instance.Get();
    if (board && board->PlayerCtrl) {
      line->SetPositionCount(2);
      line->SetPosition(0, board->PlayerCtrl->transform()->position() + kUp * 0.1f);
      line->SetPosition(1, to->position() + kUp * 0.1f);
    }
    const auto& material = line->material();
    engine::Vector2 offset = material->mainTextureOffset();
    // The scroll follows frame time: a 0.02 s frame moves the offset by 0.04, which makes 2 per
    // second at any frame rate.
    offset.x -= 2.0f * engine::Time::deltaTime();
    material->SetMainTextureOffset(offset);
    co_await engine::NextFrame();
  }
}

void GuideCtrl::ShowArrow(engine::Ref<engine::Transform> target, std::optional<std::string> msg) {
  if (!target || !arrowGo || activeArrows.count(target)) return;
  engine::GameObject* arrow = engine::Instantiate(*arrowGo, transform());
  arrow->SetActive(true);
  if (engine::Transform* label = arrow->transform()->Find("text")) {
    label->gameObject()->SetActive(msg.has_value());
    if (auto* text = label->GetComponent<engine::TextMesh>(); text && msg) text->SetText(*msg);
  }
  arrow->transform()->SetPosition(target->position() + kUp * baseHeight);
  // Stored before the coroutine starts, since ArrowUpdate ends as soon as it sees an empty map.
  activeArrows[target] = arrow;
  if (!arrowRoutine_.IsRunning()) arrowRoutine_ = StartRoutine(ArrowUpdate());
}

void GuideCtrl::ShowSingleArrow(engine::Ref<engine::Transform> target, const std::string& msg) {
  // curArrowTarget survives HideAllArrows and HideArrow, so it alone does not prove the arrow
  // still exists; the map has to confirm it.
  if (curArrowTarget == target && activeArrows.size() == 1 && activeArrows.count(target)) return;
  curArrowTarget = target;
  HideAllArrows();
  ShowArrow(target, msg);
}

void GuideCtrl::HideArrow(engine::Ref<engine::Transform> target) {
  if (!target) return;
  auto it = activeArrows.find(target);
  if (it == activeArrows.end()) return;
  Destroy(it->second.Get());
  activeArrows.erase(it);
}

void GuideCtrl::HideOreArrow() {
  // Targets are collected first because HideArrow erases from the map, which would invalidate the
  // iterator of a loop over it.
  std::vector<engine::Ref<engine::Transform>> rocks;
  for (const auto& [target, arrow] : activeArrows) {
    if (const engine::Transform* t = target.Get(); t && t->GetComponent<Ore>()) rocks.push_back(target);
  }
  for (const auto& rock : rocks) HideArrow(rock);
}

void GuideCtrl::HideAllArrows() {
  for (const auto& [target, arrow] : activeArrows) Destroy(arrow.Get());
  activeArrows.clear();
  StopRoutine(arrowRoutine_);
  arrowRoutine_ = {};
}

engine::Task<> GuideCtrl::ArrowUpdate() {
  for (;;) {
    if (activeArrows.empty()) {
      arrowRoutine_ = {};
      co_return;
    }
    // With the default 0.6 and 0.4 the height swings between 0.2 and 1.0, and at speed 4 one full
    // bob takes about 1.57 s. All arrows share this height and move in step.
    const float h = baseHeight + floatRange * std::sin(engine::Time::time() * floatSpeed);
    gone_.clear();
    for (const auto& [target, arrow] : activeArrows) {
      engine::Transform* t = target.Get();
      if (!t) {
        gone_.push_back(target);
        Destroy(arrow.Get());
      } else if (engine::GameObject* a = arrow.Get()) {
        a->transform()->SetPosition(t->position() + kUp * h);
      }
    }
    for (const auto& target : gone_) activeArrows.erase(target);
    co_await engine::NextFrame();
  }
}

}  // namespace game
