/*
 * Drives the slider, the image components, template-built widgets and the input field in a test
 * scene, then reads back their values, rectangles and callbacks. The widgets are built under one
 * layer, and the input-field tests reach them by path through simulated clicks and key events.
 * Typed text goes to the field that a click has focused, so a test must click before it types.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UITestUtil.h"
#include "engine/template/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"
#include "support/UIHarness.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using orefield::test::UIHarness;

class WidgetTest : public ::testing::Test {
 protected:
  Transform* layer() { return &ui.layer("UI/Layer"); }
  TestEngine te;
  // Built from te, so it has to stay declared after it: members are constructed in declaration
  // order and destroyed in reverse.
  UIHarness ui{te};
};

TEST_F(WidgetTest, ASliderClampsItsValueAndSpansItsFill) {
  RectTransform* bar = uitest::MakeBox(te.scene(), layer(), "Bar", {200, 20});
  // The anchors span the parent and the size delta is zero, so the fill's width comes from its
  // anchors alone. That lets the slider size it by moving anchorMax.x.
  RectTransform* fill = uitest::MakeRect(te.scene(), bar->transform(), "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* slider = bar->gameObject()->AddComponent<Slider>();
  slider->SetFillRect(fill);
  std::vector<float> changes;
  slider->onValueChanged().AddListener([&](float v) { changes.push_back(v); });

  struct Case {
    float set;
    float value;
  };
  // The value is held between 0 and 1 here, so 1.5 becomes 1 and -3 becomes 0. The last case sets
  // 0 again, which is why four calls leave only three entries in changes.
  for (Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-3.0f, 0.0f}, Case{0.0f, 0.0f}}) {
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.value);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, c.value);
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.0f);
  }
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f, 0.0f}));  // no call when the value stays
  EXPECT_FLOAT_EQ(fill->size().x, 0.0f);
  slider->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(changes.size(), 3u);
  // Half of the 200-wide bar. The fill follows a silent change too; only the listener is left out.
  EXPECT_FLOAT_EQ(fill->size().x, 100.0f);

  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  // In a range of 0 to 10 with whole numbers, 3.6 rounds to 4, which is 4 / 10 = 0.4 when
  // normalized.
  slider->SetValue(3.6f);
  EXPECT_FLOAT_EQ(slider->value(), 4.0f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.4f);
  slider->SetMaxValue(0);  // an empty range
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  // With both ends of the range at 0, dividing by its length would give no number, so the
  // normalized value is expected to be 0.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f);
}

TEST_F(WidgetTest, AnImageKeepsItsFillInRangeAndTakesItsSpritesSize) {
  RectTransform* rt = uitest::MakeRect(te.scene(), layer(), "Icon", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->SetFillAmount(1.7f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  image->SetFillAmount(-0.2f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
  image->SetNativeSize();  // no sprite: nothing changes
  EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
  image->SetSprite(std::make_shared<Sprite>(Sprite{"icon", {64, 48}, nullptr}));
  image->SetNativeSize();
  // The rectangle began stretched over its parent. The anchors must close to one point, or the
  // parent's size would be added to the sprite's 64 by 48.
  EXPECT_EQ(rt->anchorMax(), Vector2(0, 0));
  EXPECT_EQ(rt->size(), Vector2(64, 48));

  auto* raw = uitest::MakeBox(te.scene(), layer(), "Preview", {10, 10})->gameObject()->AddComponent<RawImage>();
  raw->SetTexture(std::make_shared<Texture>("preview", 256, 128));
  raw->SetNativeSize();
  EXPECT_EQ(raw->rectTransform()->size(), Vector2(256, 128));
}

TEST_F(WidgetTest, TemplatesAuthorWidgetsAndNamedSpritesComeFromTheLoader) {
  // Resolves a single name and returns null for others, so the icon can get its sprite only if the
  // template passes the name through unchanged.
  Sprite::SetLoader([](std::string_view location) -> std::shared_ptr<const Sprite> {
    if (location != "Icon_ico_task2") return nullptr;
    return std::make_shared<Sprite>(Sprite{"Icon_ico_task2", {32, 32}, nullptr});
  });
  // The slider refers to Bar/Fill, a path from the template's root to a child that comes later in
  // the text. The reference can therefore be resolved only once that child exists.
  const char* json = R"({"name": "Row", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 80]}}],
    "children": [
      {"name": "Icon", "components": [{"type": "Image", "fields": {"sprite": "Icon_ico_task2", "fillAmount": 0.5,
                                                                   "raycastTarget": false}}]},
      {"name": "Title", "components": [{"type": "Text", "fields": {"text": "Dig", "fontSize": 40}}]},
      {"name": "Bar", "components": [{"type": "Slider", "fields": {"value": 0.3, "fillRect": {"ref": "Bar/Fill"}}}],
       "children": [{"name": "Fill", "components": [{"type": "RectTransform",
                                                     "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]}]}]})";
  GameObject* row = te.Instantiate(json, layer());
  // The loader is static and would otherwise stay in place for later tests. The icon keeps the
  // sprite it already has.
  Sprite::SetLoader(nullptr);
  auto* icon = row->transform()->Find("Icon")->gameObject()->GetComponent<Image>();
  ASSERT_NE(icon->sprite(), nullptr);
  EXPECT_EQ(icon->sprite()->size, Vector2(32, 32));
  EXPECT_FLOAT_EQ(icon->fillAmount(), 0.5f);
  EXPECT_FALSE(icon->raycastTarget());
  EXPECT_NE(icon->rectTransform(), nullptr);  // a graphic gets a rectangle when it has none
  EXPECT_EQ(ui.Label("UI/Layer/Row/Title"), "Dig");
  auto* bar = row->transform()->Find("Bar")->gameObject()->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(bar->value(), 0.3f);
  // The template gives Fill an anchorMax of 1, so 0.3 shows that the slider applied its value to
  // the resolved rectangle.
  EXPECT_FLOAT_EQ(bar->fillRect()->anchorMax().x, 0.3f);
}

class InputFieldTest : public WidgetTest {
 protected:
  // The field and Elsewhere lie 300 above and below the centre and do not overlap, so a click on
  // one cannot land on the other. The label takes no raycasts, which leaves the press to the image
  // behind it.
  void SetUp() override {
    RectTransform* rt = uitest::MakeBox(te.scene(), layer(), "Name", {400, 80}, {0, 300});
    rt->gameObject()->AddComponent<Image>();
    RectTransform* label = uitest::MakeBox(te.scene(), rt->transform(), "Text", {380, 60});
    shown = label->gameObject()->AddComponent<Text>();
    shown->SetRaycastTarget(false);
    field = rt->gameObject()->AddComponent<InputField>();
    field->SetTextComponent(shown);
    field->onEndEdit().AddListener([this](const std::string& text) { ends.push_back(text); });
    uitest::MakeBox(te.scene(), layer(), "Elsewhere", {200, 200}, {0, -300})->gameObject()->AddComponent<Image>();
  }
  InputField* field = nullptr;
  Text* shown = nullptr;
  std::vector<std::string> ends;
};

TEST_F(InputFieldTest, AnEditStartsWithAPressAndEndsWithReturn) {
  field->SetText("User_");
  EXPECT_EQ(shown->text(), "User_");
  ui.events().TextInput("x");  // not selected: ignored
  EXPECT_EQ(field->text(), "User_");
  ui.Click("UI/Layer/Name");
  EXPECT_TRUE(field->isFocused());
  ui.events().TextInput("Zoë");
  // Backspace must remove both bytes of the last character, turning "User_Zoë" into "User_Zo"
  // before the "e" arrives.
  ui.events().KeyDown(UIKey::Backspace);  // one character, two bytes
  ui.events().TextInput("e\n");           // control characters are dropped
  EXPECT_EQ(field->text(), "User_Zoe");
  EXPECT_EQ(shown->text(), "User_Zoe");
  // The newline inside the typed text did not end the edit; only the Return key does so below.
  EXPECT_TRUE(ends.empty());
  ui.events().KeyDown(UIKey::Return);
  EXPECT_EQ(ends, (std::vector<std::string>{"User_Zoe"}));
  EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEditAndTheLimitHolds) {
  field->SetCharacterLimit(4);
  ui.Click("UI/Layer/Name");
  ui.events().TextInput("abcdef");
  EXPECT_EQ(field->text(), "abcd");
  ui.Click("UI/Layer/Elsewhere");
  EXPECT_EQ(ends, (std::vector<std::string>{"abcd"}));
  // A field that is not interactable ignores the click, so it gets no focus and the "z" has
  // nowhere to go.
  field->SetInteractable(false);
  ui.Click("UI/Layer/Name");
  EXPECT_FALSE(field->isFocused());
  ui.events().TextInput("z");
  EXPECT_EQ(field->text(), "abcd");
}

}  // namespace
}  // namespace engine
