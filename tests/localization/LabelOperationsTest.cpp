/*
 * Exercises the LocalizationUtil calls that write to or read for a Text label. Some take the key
 * as an argument, others find it in the UILocalize component on the label's object. Each test
 * starts with a label reading "old" and no UILocalize.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "LocalizationFixture.h"
#include "engine/ui/Text.h"
#include "localization/CompositeFormat.h"
#include "localization/LocalizationUtil.h"

namespace localization::test {
namespace {

class LabelOperationsTest : public LocalizationTest {
 protected:
  LabelOperationsTest() {
    WriteResource("Config/LanguageConfig.json",
                  Table({Row("three", {{"English", "{0}/{1}/{2}"}}), Row("four", {{"English", "{3}{2}{1}{0}"}}),
                         Row("name", {{"English", "Sam"}}), Row("bad", {{"English", "{5}"}})}));
    Localization::Init("en", LanguagePathConfig{});
    go = engine::GameObject::Create("Label");
    label = go->AddComponent<engine::Text>();
    // A known starting text, so that an untouched label can be told from a cleared one.
    label->SetText("old");
  }
  engine::GameObject* go = nullptr;
  engine::Text* label = nullptr;
};

TEST_F(LabelOperationsTest, LabelsTakeTheKeysTextFormattedWithTheirValues) {
  LocalizationUtil::SetLocalize(*label, "name");
  EXPECT_EQ(label->text(), "Sam");
  LocalizationUtil::SetLabel("three", *label, "a", "b", "c");
  EXPECT_EQ(label->text(), "a/b/c");
  // Takes finished text, not a key: the braces are shown as they are.
  LocalizationUtil::SetLabelValue(*label, "plain {0}");
  EXPECT_EQ(label->text(), "plain {0}");
  LocalizationUtil::SetLocalize(*label, "missing");
  EXPECT_EQ(label->text(), "");
}

// The text is formatted before it is assigned, so a throw cannot leave the label half changed.
TEST_F(LabelOperationsTest, AFormatErrorLeavesTheLabelAsItWas) {
  EXPECT_THROW(LocalizationUtil::SetLabel("bad", *label, "a", "b", "c"), FormatError);
  EXPECT_EQ(label->text(), "old");
}

// Without a UILocalize the getters return nullopt, not "", while SetLabel clears the label.
TEST_F(LabelOperationsTest, OperationsByTheLabelsObjectReadItsUILocalizeKey) {
  EXPECT_EQ(LocalizationUtil::GetValue(*go), std::nullopt);
  EXPECT_EQ(LocalizationUtil::GetLocalValue(*label, "x"), std::nullopt);
  LocalizationUtil::SetLabel(*label, "1", "2", "3", "4");
  EXPECT_EQ(label->text(), "");  // no UILocalize: no text

  // "{3}{2}{1}{0}" reverses the four values, which shows that each reaches its own index.
  go->AddComponent<UILocalize>()->key = "four";
  EXPECT_EQ(LocalizationUtil::GetValue(*go), "{3}{2}{1}{0}");
  LocalizationUtil::SetLabel(*label, "1", "2", "3", "4");
  EXPECT_EQ(label->text(), "4321");
  EXPECT_THROW(LocalizationUtil::GetLocalValue(*label, "only one"), FormatError);

  // The key is read again at each call, so changing it on the component is enough.
  go->GetComponent<UILocalize>()->key = "name";
  EXPECT_EQ(LocalizationUtil::GetLocalValue(*label, "x"), "Sam");
}

}  // namespace
}  // namespace localization::test
