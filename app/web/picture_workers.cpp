/*
 * Makes pictures on worker threads: orders wait in a queue guarded by `mutex_`, a worker runs
 * `make` with the lock released, and `done` goes back through `post_`, to run only while `alive_`
 * lasts.
 */
#include "app/web/picture_workers.h"

namespace vorlane {

ThreadPictureWorkers::ThreadPictureWorkers(int threads, Poster post) : post_(std::move(post)) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

ThreadPictureWorkers::~ThreadPictureWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    orders_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  // Reset after the joins, because a worker finishing its last order still reads `alive_` to post
  // the `done`.
  alive_.reset();
}

void ThreadPictureWorkers::Run(std::function<void()> make, std::function<void()> done) {
  {
    const std::lock_guard lock(mutex_);
    orders_.push_back({std::move(make), std::move(done)});
  }
  wake_.notify_one();
}

void ThreadPictureWorkers::Work() {
  for (;;) {
    Order order;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !orders_.empty(); });
      if (stopping_) return;
      order = std::move(orders_.front());
      orders_.pop_front();
    }
    order.make();
    post_([alive = std::weak_ptr<int>(alive_), done = std::move(order.done)] {
      if (alive.lock()) done();
    });
  }
}

}  // namespace vorlane
