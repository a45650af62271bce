/*
 * Tests the helper that other engine tests run on: it steps frames of a fixed length, looks
 * objects up by path, collects logged errors and seeds the random source. Ticker is the probe; it
 * counts its updates and can be told through a template field to throw. The fixture registers
 * Ticker first, because the templates name it by type.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Random.h"
#include "engine/template/ComponentRegistry.h"
#include "support/TestEngine.h"

namespace engine {
namespace {

using orefield::test::TestEngine;

class Ticker : public Component {
 public:
  int updates = 0;
  bool fail = false;
  void Update() override {
    ++updates;
    if (fail) throw std::runtime_error("tick failed");
  }
  static void RegisterFields(FieldRegistry<Ticker>& f) { f.Field("fail", &Ticker::fail); }
};

class TestEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ComponentRegistry::Register<Ticker>("Ticker"); }
};

TEST_F(TestEngineTest, AdvancesFramesAndSecondsOfTheFixedFrameTime) {
  TestEngine test(TestEngine::Options{.seed = 0, .frameTime = 0.1});
  test.Instantiate(R"({"name": "T", "components": [{"type": "Ticker"}]})");
  test.Frames(3);
  EXPECT_EQ(test.Get<Ticker>("T").updates, 3);
  // 0.5 seconds at 0.1 per frame is five frames, which brings the count from 3 to 8.
  test.Seconds(0.5);
  EXPECT_EQ(test.Get<Ticker>("T").updates, 8);
  EXPECT_EQ(test.engine().time().frameCount, 8);
}

TEST_F(TestEngineTest, FindsInactiveObjectsByPathAndNamesWhatIsMissing) {
  TestEngine test;
  test.Instantiate(
      R"({"name": "UI", "children": [{"name": "Panel", "active": false, "children": [{"name": "Button"}]}]})");
  EXPECT_EQ(test.Find("UI/Panel/Button")->name(), "Button");
  EXPECT_EQ(GameObject::Find("UI/Panel/Button"), nullptr);  // the scene's own Find sees active objects only
  EXPECT_EQ(test.Find("UI/Nope"), nullptr);
  try {
    // Find answers null for an absent path, while Get throws and puts the path in the message.
    test.Get("UI/Nope");
    ADD_FAILURE() << "found a missing object";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no object at 'UI/Nope'");
  }
  try {
    test.Get<Ticker>("UI/Panel");
    ADD_FAILURE() << "found a missing component";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no Ticker on 'UI/Panel'");
  }
}

TEST_F(TestEngineTest, CapturesTheLogAndSeedsTheRandomSource) {
  float first;
  {
    TestEngine test(TestEngine::Options{.seed = 42});
    // Drawn straight after construction, before anything else uses the source, so that the second
    // engine can repeat it.
    first = Random::Value();
    test.Instantiate(R"({"name": "T", "components": [{"type": "Ticker", "fields": {"fail": true}}]})");
    test.Frames(1);
    ASSERT_EQ(test.Errors().size(), 1u);
    EXPECT_EQ(test.Errors()[0], "Update of Ticker on 'T': tick failed");
  }
  // The first engine has gone out of scope by now. The same seed must restart the sequence,
  // whatever the first run drew.
  TestEngine again(TestEngine::Options{.seed = 42});
  EXPECT_EQ(Random::Value(), first);
}

}  // namespace
}  // namespace engine
