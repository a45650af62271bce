/*
 * Checks how objects and components are looked up by name, path, tag and type, and how much of the
 * inactive part of the scene each lookup sees. The fixture builds one hierarchy that mixes active
 * and inactive objects, and the tests query it or change it a little first. Scene-wide searches
 * skip inactive objects, while Transform::Find walks a relative path through them.
 */
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"

namespace engine {
namespace {

class Marker : public Component {};
class OtherMarker : public Component {};

class SceneQuery : public ::testing::Test {
 protected:
  // UI (active) / Panel (active) / Button (inactive) / Label
  //    / Hidden (inactive, tag "Player") with Marker
  // World (tag "Player") with Marker
  void SetUp() override {
    ui = GameObject::Create("UI");
    panel = GameObject::Create("Panel", ui->transform());
    button = GameObject::Create("Button", panel->transform());
    label = GameObject::Create("Label", button->transform());
    // Label keeps its own active flag but is inactive in the hierarchy through its parent, so the
    // active-only searches must skip it too.
    button->SetActive(false);
    hidden = GameObject::Create("Hidden", ui->transform());
    hidden->SetTag("Player");
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    world = GameObject::Create("World");
    world->SetTag("Player");
    world->AddComponent<Marker>();
  }
  // Built before SetUp runs, so the objects created there have a scene to go to.
  Engine engine;
  GameObject *ui, *panel, *button, *label, *hidden, *world;
};

TEST_F(SceneQuery, FindByNameAndPathSeesActiveObjectsOnly) {
  struct Case {
    const char* query;
    GameObject* expected;
  };
  const Case cases[] = {
      {"UI", ui}, {"Panel", panel}, {"UI/Panel", panel}, {"/UI/Panel", panel}, {"World", world},
  };
  for (const Case& c : cases) EXPECT_EQ(GameObject::Find(c.query), c.expected) << c.query;
  // "Panel/UI" uses two names that exist, in the wrong order: a path must follow the
  // parent-to-child direction.
  for (const char* missing : {"Button", "UI/Panel/Button", "Label", "Hidden", "Panel/Nope", "Nope", "Panel/UI"}) {
    EXPECT_EQ(GameObject::Find(missing), nullptr) << missing;
  }
}

TEST_F(SceneQuery, TransformFindIsRelativeAndSeesInactiveObjects) {
  EXPECT_EQ(ui->transform()->Find("Panel/Button/Label"), label->transform());
  EXPECT_EQ(ui->transform()->Find("Hidden"), hidden->transform());
  EXPECT_EQ(ui->transform()->Find("Button"), nullptr) << "only direct paths";
  engine.scene().Destroy(hidden);
  EXPECT_EQ(ui->transform()->Find("Hidden"), nullptr) << "destroyed objects are not found";
}

TEST_F(SceneQuery, FindByTagSkipsInactive) {
  EXPECT_EQ(GameObject::FindWithTag("Player"), world);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  // Hidden's parent UI is active, so its own flag was all that kept it out of the search.
  hidden->SetActive(true);
  EXPECT_EQ(GameObject::FindWithTag("Player"), hidden) << "hierarchy order: UI comes before World";
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 2u);
}

TEST_F(SceneQuery, ComponentInChildrenActiveOnlyOrAll) {
  EXPECT_EQ(ui->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(ui->GetComponentInChildren<Marker>(true), hidden->GetComponent<Marker>());
  EXPECT_EQ(ui->GetComponentsInChildren<Transform>().size(), 2u) << "UI and Panel";
  // UI, Panel, Button, Label and Hidden: the object asked counts along with its descendants.
  EXPECT_EQ(ui->GetComponentsInChildren<Transform>(true).size(), 5u);
  // The search upwards begins at the object itself, so Label's own Transform is the answer.
  EXPECT_EQ(label->GetComponentInParent<Transform>(), label->transform());
  EXPECT_EQ(ui->GetComponentInChildren<OtherMarker>(true), nullptr);
  EXPECT_EQ(label->GetPath(), "UI/Panel/Button/Label");
}

TEST_F(SceneQuery, SiblingOrder) {
  EXPECT_EQ(hidden->transform()->GetSiblingIndex(), 1);
  hidden->transform()->SetAsFirstSibling();
  EXPECT_EQ(ui->transform()->GetChild(0), hidden->transform());
  // UI has two children, so index 2 is the first one past the end.
  EXPECT_THROW(ui->transform()->GetChild(2), std::out_of_range);
}

TEST_F(SceneQuery, ParentCannotGoUnderItsDescendant) {
  label->SetActive(true);
  // Obeying would close a loop, since Label lies below UI. The call leaves UI at the scene root
  // and does not throw.
  ui->transform()->SetParent(label->transform());
  EXPECT_EQ(ui->transform()->parent(), nullptr);
}

}  // namespace
}  // namespace engine
