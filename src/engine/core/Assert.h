#pragma once

// Invariant checks, as a physics engine checks its own: OREFIELD_ASSERT(condition) stops the
// process with the condition, file and line when the condition is false. Active where
// OREFIELD_CHECKS is defined (test and sanitizer builds: see the top CMakeLists), compiled out
// otherwise, so a check may cost what it needs. For states that code could recover from, log and
// go on instead; an assert is for a broken invariant, after which nothing can be trusted.

namespace engine {

/// Writes "invariant broken: <condition> at <file>:<line>" to the error output and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);

}  // namespace engine

#if defined(OREFIELD_CHECKS)
#define OREFIELD_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, __FILE__, __LINE__))
#else
#define OREFIELD_ASSERT(condition) static_cast<void>(0)
#endif
