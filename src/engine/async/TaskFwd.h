#pragma once

namespace engine {

/// An awaitable coroutine task (engine/async/Task.h); Task<> has no value.
template <typename T = void>
class Task;

}  // namespace engine
