/*
 * Checks when a UILocalize component writes translated text into the labels on its own object. A
 * label is built inactive, activated and given one frame; from then on the component is subscribed
 * to onLocalize and rewrites its text on language switches, on re-enabling and on SetKey. The
 * subscription lasts through disabling and ends when the object is destroyed. Lookups that give no
 * text leave the label alone and skip the action. The world label type is bound for the whole
 * class, not per component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocalizationFixture.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRoot.h"
#include "localization/LocalizationUtil.h"
#include "localization/RegisterComponents.h"

namespace localization::test {
namespace {

/// Stands in for the world-space text label: any component with SetText.
class FakeWorldLabel : public engine::Component {
 public:
  void SetText(std::string t) {
    text = std::move(t);
    ++writes;
  }
  std::string text;
  int writes = 0;
};

class UILocalizeTest : public LocalizationTest {
 protected:
  UILocalizeTest() {
    // The table has to be on disk before Init, which reads it at once. The Spanish title is
    // deliberately empty, and "other" has no Spanish cell.
    WriteResource(
        "Config/LanguageConfig.json",
        Table(
            {Row("title", {{"English", "Upgrade"}, {"French", "Améliorer"}, {"German", "Verbessern"}, {"Spanish", ""}}),
             Row("other", {{"English", "Other"}, {"French", "Autre"}, {"German", "Andere"}})}));
    Localization::Init("en", LanguagePathConfig{});
  }

  /// A label object with a UI text (pre-filled), created inactive so the test decides when it wakes.
  struct Label {
    // Plain pointers into the scene, not to be used once the object has been destroyed. text is
    // null when the label was made without one.
    engine::GameObject* go;
    engine::Text* text;
    UILocalize* localize;
  };
  Label MakeLabel(const std::string& key, bool withText = true) {
    engine::GameObject* go = engine::GameObject::Create("Label");
    // Deactivating before the components are added holds back Awake and OnEnable, so the key is in
    // place before the component first wakes.
    go->SetActive(false);
    engine::Text* text = withText ? go->AddComponent<engine::Text>() : nullptr;
    if (text) text->SetText("authored");
    UILocalize* localize = go->AddComponent<UILocalize>();
    localize->key = key;
    return {go, text, localize};
  }
};

TEST_F(UILocalizeTest, EnablingBeforeTheFirstFrameWritesNothingTheFirstFrameWrites) {
  Label l = MakeLabel("title");
  l.go->SetActive(true);  // Awake and OnEnable: not started yet
  EXPECT_EQ(l.text->text(), "authored");
  EXPECT_FALSE(l.localize->started());
  // Subscribing belongs to the start on the first frame, not to OnEnable.
  EXPECT_EQ(Localization::onLocalize().count(), 0u);

  te.Frames(1);
  EXPECT_TRUE(l.localize->started());
  EXPECT_EQ(l.text->text(), "Upgrade");
  EXPECT_EQ(Localization::onLocalize().count(), 1u);
}

TEST_F(UILocalizeTest, EachReEnableWritesTheTextAgain) {
  Label l = MakeLabel("title");
  l.go->SetActive(true);
  te.Frames(1);
  l.text->SetText("changed by a screen");
  // The component's own switch is tried first, then the whole object's. Both lead to a fresh
  // write, and no frame is needed in between.
  l.localize->SetEnabled(false);
  l.localize->SetEnabled(true);
  EXPECT_EQ(l.text->text(), "Upgrade");

  l.text->SetText("changed again");
  l.go->SetActive(false);
  l.go->SetActive(true);
  EXPECT_EQ(l.text->text(), "Upgrade");
}

TEST_F(UILocalizeTest, ALanguageSwitchRewritesStartedLabelsAlsoWhileDisabled) {
  Label shown = MakeLabel("title");
  Label hidden = MakeLabel("other");
  Label inactive = MakeLabel("title");
  shown.go->SetActive(true);
  hidden.go->SetActive(true);
  inactive.go->SetActive(true);
  // The three labels must have started before two of them are disabled, since it is the start that
  // subscribes them.
  te.Frames(1);
  hidden.localize->SetEnabled(false);
  inactive.go->SetActive(false);

  Localization::SetLanguage("fr");

  // No frame has passed since SetLanguage, so the labels were rewritten inside that call.
  EXPECT_EQ(shown.text->text(), "Améliorer");
  EXPECT_EQ(hidden.text->text(), "Autre");
  EXPECT_EQ(inactive.text->text(), "Améliorer");
}

TEST_F(UILocalizeTest, ALabelThatNeverStartedIsNotRewritten) {
  Label l = MakeLabel("title");  // never active: no first frame
  // A frame does run, but an inactive object does not start in it and therefore never subscribes.
  te.Frames(1);
  Localization::SetLanguage("fr");
  EXPECT_EQ(l.text->text(), "authored");
}

TEST_F(UILocalizeTest, EmptyCellsMissingKeysAndEmptyKeysLeaveTheTextAndSkipTheAction) {
  // Three ways for a lookup to yield no text: an empty cell, an unknown key and an empty key.
  for (const char* key : {"title", "missing", ""}) {
    SCOPED_TRACE(key);
    Localization::SetLanguage("es");  // the title's Spanish cell is empty
    Label l = MakeLabel(key);
    int actions = 0;
    l.go->SetActive(true);
    te.Frames(1);
    l.localize->SetKey(key, [&] { ++actions; });
    Localization::SetLanguage("en");
    Localization::SetLanguage("es");
    l.localize->SetEnabled(false);
    l.localize->SetEnabled(true);
    // For "title" the first frame and SetKey find the empty Spanish cell and write nothing.
    // Switching to English writes "Upgrade" and runs the action once. Back in Spanish, neither the
    // switch nor the re-enable touches the text, so "Upgrade" stays.
    EXPECT_EQ(l.text->text(), std::string(key) == "title" ? "Upgrade" : "authored");
    EXPECT_EQ(actions, std::string(key) == "title" ? 1 : 0);  // only the English write ran it
    // The action refers to this round's counter, so the component has to be gone before the next
    // round switches the language.
    te.scene().Destroy(l.go);
    te.Frames(1);
  }
}

TEST_F(UILocalizeTest, SetKeyWritesAtOnceAndTheActionRunsAfterEveryWrite) {
  Label l = MakeLabel("title");
  l.go->SetActive(true);
  te.Frames(1);
  std::vector<std::string> seen;
  // The action reads the label itself, which shows that it runs after the text has been written.
  l.localize->SetKey("other", [&] { seen.push_back(l.text->text()); });
  EXPECT_EQ(l.text->text(), "Other");
  Localization::SetLanguage("de");
  l.localize->SetEnabled(false);
  l.localize->SetEnabled(true);
  // One entry each for SetKey, the switch to German and the re-enable. The repeated "Andere" shows
  // that a write of unchanged text is not skipped.
  EXPECT_EQ(seen, (std::vector<std::string>{"Other", "Andere", "Andere"}));
}

TEST_F(UILocalizeTest, ADestroyedLabelIsSkippedAtOnceAndUnsubscribedAtTheEndOfTheFrame) {
  Label l = MakeLabel("title");
  l.go->SetActive(true);
  te.Frames(1);
  int actions = 0;
  l.localize->SetKey("title", [&] { ++actions; });
  ASSERT_EQ(actions, 1);
  ASSERT_EQ(Localization::onLocalize().count(), 1u);

  te.scene().Destroy(l.go);
  Localization::SetLanguage("fr");  // same frame: the handle already reads empty
  EXPECT_EQ(actions, 1);
  // The frame carries out the destruction, which takes the subscriber count from 1 to 0.
  te.Frames(1);
  EXPECT_EQ(Localization::onLocalize().count(), 0u);
  Localization::SetLanguage("de");
  EXPECT_EQ(actions, 1);
}

TEST_F(UILocalizeTest, SetLocalizeWritesAnotherKeyOnceAndTheOwnKeyComesBackOnTheNextSelection) {
  Label l = MakeLabel("title");
  l.go->SetActive(true);
  te.Frames(1);
  // The other key is used for this single write and not stored, so the next language switch looks
  // up "title" again.
  LocalizationUtil::SetLocalize(*l.localize, "other");
  EXPECT_EQ(l.text->text(), "Other");
  EXPECT_EQ(l.localize->key, "title");
  Localization::SetLanguage("fr");
  EXPECT_EQ(l.text->text(), "Améliorer");
}

TEST_F(UILocalizeTest, TheWorldLabelIsWrittenOnceBound) {
  // Tells UILocalize which component type to look for as a world label. It has to happen before
  // the first frame for that frame's write to reach the label.
  UILocalize::BindWorldLabel<FakeWorldLabel>();
  engine::GameObject* go = engine::GameObject::Create("Sign");
  auto* world = go->AddComponent<FakeWorldLabel>();
  auto* localize = go->AddComponent<UILocalize>();
  localize->key = "title";
  te.Frames(1);
  EXPECT_EQ(world->text, "Upgrade");

  Localization::SetLanguage("de");
  EXPECT_EQ(world->text, "Verbessern");

  UILocalize::UnbindWorldLabel();
  Localization::SetLanguage("fr");
  EXPECT_EQ(world->text, "Verbessern");  // nothing binds that type any more
}

TEST_F(UILocalizeTest, WithBothLabelsEachIsWrittenOncePerLabelPresent) {
  UILocalize::BindWorldLabel<FakeWorldLabel>();
  Label l = MakeLabel("title");
  auto* world = l.go->AddComponent<FakeWorldLabel>();
  l.go->SetActive(true);
  te.Frames(1);
  int actions = 0;
  l.localize->SetKey("other", [&] { ++actions; });
  // OnLocalize sets the value once per label it finds, and each set writes both labels.
  EXPECT_EQ(l.text->text(), "Other");
  EXPECT_EQ(world->text, "Other");
  // SetKey finds two labels and so sets the value twice. Each set writes both labels and runs the
  // action once per label, giving 2 x 2 = 4 runs but only two writes to the world label.
  EXPECT_EQ(actions, 4);
  EXPECT_EQ(world->writes, 2 + 2);  // the first frame's two writes, then these
}

TEST_F(UILocalizeTest, SetValueIgnoresTheEmptyText) {
  Label l = MakeLabel("title");
  int actions = 0;
  // The empty key keeps the action but produces no text, so it does not run. The later empty value
  // is ignored too, and "direct" alone brings the count to 1, even though this label is inactive
  // and has not started.
  l.localize->SetKey("", [&] { ++actions; });
  l.localize->SetValue("");
  EXPECT_EQ(l.text->text(), "authored");
  l.localize->SetValue("direct");
  EXPECT_EQ(l.text->text(), "direct");
  EXPECT_EQ(actions, 1);
}

TEST_F(UILocalizeTest, TemplatesSetTheKey) {
  // The template names its components "Text" and "UILocalize", so both types have to be registered
  // before it is instantiated.
  engine::RegisterUIComponents();
  RegisterComponentTypes();
  RegisterComponentTypes();  // harmless twice
  engine::GameObject* go = te.Instantiate(
      R"({"name": "Caption", "components": [{"type": "Text", "fields": {"text": "authored"}},
                                             {"type": "UILocalize", "fields": {"key": "other"}}]})");
  te.Frames(1);
  EXPECT_EQ(go->GetComponent<engine::Text>()->text(), "Other");
  EXPECT_EQ(go->GetComponent<UILocalize>()->key, "other");
}

}  // namespace
}  // namespace localization::test
