#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// A small fixed pool of worker threads running queued jobs in order of arrival.
class WorkerPool {
 public:
  /// Start `threads` threads; `onThreadStart` runs first on each (it marks the thread as a worker).
  WorkerPool(int threads, std::function<void()> onThreadStart);
  /// Stop: the jobs still queued run, then the threads are joined.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// Queue a job; any thread.
  void Post(std::function<void()> job);
  /// Run the queued jobs and join the threads; later posts run on the calling thread.
  void Stop();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::function<void()> onThreadStart_;
  int running_ = 0;  // threads still taking jobs
  bool stopping_ = false;
};

}  // namespace engine
