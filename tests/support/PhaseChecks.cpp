// Linked into every test executable (see tests/CMakeLists.txt), so that it is installed even where
// no test names the harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "support/TestEngine.h"

namespace orefield::test {

namespace {

// Every engine of every test executable (those made by TestEngine and those a test makes itself)
// has its invariants checked after every phase; a fault fails the running test once, naming the
// phase.
[[maybe_unused]] const bool kPhaseChecksInstalled = [] {
  engine::Engine::SetPhaseCheck([](engine::Engine& e, engine::FramePhase phase) {
    static const ::testing::TestInfo* reportedIn = nullptr;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test && test == reportedIn) return;  // one report per test: every phase after it is broken too
    const std::vector<std::string> faults = EngineFaults(e);
    if (faults.empty()) return;
    reportedIn = test;
    std::string text;
    for (const auto& f : faults) text += "\n  " + f;
    ADD_FAILURE() << "engine invariants broken after the " << engine::FramePhaseName(phase) << " phase:" << text;
  });
  return true;
}();

}  // namespace

}  // namespace orefield::test
