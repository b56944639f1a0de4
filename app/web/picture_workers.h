// Threads that make pictures away from the user-interface thread and hand each result back to it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/http_server.h"

namespace vorlane {

class PictureWorkers {
 public:
  virtual ~PictureWorkers() = default;
  // Runs `make` on a worker, then `done` on the user-interface thread. Once the workers are gone,
  // a `done` still queued is dropped.
  virtual void Run(std::function<void()> make, std::function<void()> done) = 0;
};

class ThreadPictureWorkers final : public PictureWorkers {
 public:
  // `post` runs a call on the user-interface thread (the bridge's poster).
  ThreadPictureWorkers(int threads, Poster post);
  // Waits for the makings that run; those queued are dropped.
  ~ThreadPictureWorkers() override;

  void Run(std::function<void()> make, std::function<void()> done) override;

 private:
  struct Order {
    std::function<void()> make;
    std::function<void()> done;
  };
  void Work();

  Poster post_;
  // Lives as long as the workers: a queued `done` runs only while it does.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Order> orders_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vorlane
