/*
 * Tests two ways to reach a single shared object. The first is a plain class whose instance must
 * be built once even when eight threads ask together. The second is a scene component that is
 * looked up, cached, created when none exists, and looked up again after its object was destroyed;
 * each of those tests starts an engine of its own, so its scene holds just the objects it creates.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "framework/core/MonoSingleton.h"
#include "framework/core/Singleton.h"

namespace {

// Atomic because the constructor runs on whichever thread asks first, and a second construction on
// another thread must be counted as well.
std::atomic<int> gConstructions{0};

class CountingService : public framework::Singleton<CountingService> {
 public:
  int value = 0;

 private:
  // The constructor is private, so the base class needs friendship to build the instance, and no
  // other code can make a second one.
  friend class framework::Singleton<CountingService>;
  CountingService() { ++gConstructions; }
};

TEST(SingletonTest, OneInstanceEvenWhenFirstCallsRace) {
  std::vector<std::thread> threads;
  std::vector<CountingService*> seen(8);
  // Every thread writes its own slot of a vector sized beforehand, so no lock is needed. The index
  // is captured by value because the loop variable moves on while the threads run.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &CountingService::Instance(); });
  for (auto& t : threads) t.join();
  for (CountingService* s : seen) EXPECT_EQ(s, seen[0]);
  CountingService::Instance().value = 7;
  EXPECT_EQ(CountingService::Instance().value, 7);
  EXPECT_EQ(gConstructions.load(), 1);
}

class Hud : public framework::MonoSingleton<Hud> {};

TEST(MonoSingletonTest, FindsTheComponentInTheScene) {
  engine::Engine engine;
  auto* placed = engine::GameObject::Create("Canvas")->AddComponent<Hud>();
  EXPECT_EQ(Hud::Instance(), placed);
  EXPECT_EQ(Hud::Instance(), placed);  // cached
}

TEST(MonoSingletonTest, MoreThanOneLogsAndKeepsOne) {
  engine::Engine engine;
  auto* first = engine::GameObject::Create("A")->AddComponent<Hud>();
  auto* second = engine::GameObject::Create("B")->AddComponent<Hud>();
  engine::LogCapture log;
  Hud* found = Hud::Instance();
  // Either component is accepted, so the search order is not part of the contract; the single
  // error entry is.
  EXPECT_TRUE(found == first || found == second);
  EXPECT_EQ(log.Messages(engine::LogLevel::Error),
            std::vector<std::string>{"MonoSingleton is more than one,please check"});
}

TEST(MonoSingletonTest, NoneAddsOneToTheObjectNamedAfterTheType) {
  engine::Engine engine;
  auto* named = engine::GameObject::Create("Hud");
  Hud* made = Hud::Instance();
  ASSERT_NE(made, nullptr);
  // The existing object named after the type is reused, so no second "Hud" appears next to it.
  EXPECT_EQ(made->gameObject(), named);
}

TEST(MonoSingletonTest, NoObjectEitherCreatesIt) {
  engine::Engine engine;
  Hud* made = Hud::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "Hud");
}

TEST(MonoSingletonTest, ADestroyedInstanceIsFoundAgain) {
  engine::Engine engine;
  auto* oldObject = engine::GameObject::Create("Old");
  Hud* old = oldObject->AddComponent<Hud>();
  EXPECT_EQ(Hud::Instance(), old);
  // No frame runs after this, so the old component is marked but still in memory. The cached
  // pointer must be rejected for its destroyed state, or Instance would return the old one.
  engine.scene().Destroy(oldObject);
  auto* replacement = engine::GameObject::Create("New")->AddComponent<Hud>();
  EXPECT_EQ(Hud::Instance(), replacement);
}

}  // namespace
