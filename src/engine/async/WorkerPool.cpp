/*
 * Jobs pass from Post through one mutex-guarded deque to the worker threads, and each worker runs
 * the front job with the lock released. Stop raises a flag that lets the workers drain the deque
 * before they leave. The count of workers left tells Post whether to queue a job or run it in
 * place.
 */
#include "engine/async/WorkerPool.h"

#include <utility>

namespace engine {

WorkerPool::WorkerPool(int threads, std::function<void()> onThreadStart) : onThreadStart_(std::move(onThreadStart)) {
  threads_.reserve(static_cast<size_t>(threads));
  // Set before the first thread exists, because a leaving worker decrements it.
  running_ = threads;
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (running_ > 0) {
      jobs_.push_back(std::move(job));
      wake_.notify_one();
      return;
    }
  }
  job();  // stopped and joined: nobody else would run it
}

void WorkerPool::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
  threads_.clear();
}

void WorkerPool::Loop() {
  if (onThreadStart_) onThreadStart_();
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) {  // stopping and drained; decided under the lock, so no post is lost
        --running_;
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace engine
