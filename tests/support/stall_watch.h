#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tests {

/// For a long test that should never wait for ever: if nothing calls `reached` for `limit`, it prints where the test
/// last was, what each of this process's threads and of its children waits in (and their stacks, where gdb is at
/// hand), and aborts, so that the run says where it hung instead of being cut off silently at its time limit.
class StallWatch {
 public:
  explicit StallWatch(std::chrono::seconds limit);
  ~StallWatch();
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

  void reached(std::string where);

 private:
  void watch();

  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string where_;
  std::chrono::steady_clock::time_point since_;
  bool ended_ = false;
  std::thread watcher_;
};

}  // namespace tests
