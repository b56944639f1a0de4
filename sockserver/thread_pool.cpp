#include "sockserver/thread_pool.h"

#include <algorithm>

namespace vorlane {

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (auto& t : threads_) t.join();
}

void ThreadPool::Run(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  if (idle_ >= jobs_.size()) {
    changed_.notify_one();
    return;
  }
  // A thread whose job has just ended is not idle yet; at the cap it takes the job when it is.
  if (threads_.size() - ended_.size() >= maxThreads_) return;
  try {
    threads_.emplace_back([this] { Work(); });
  } catch (...) {
    jobs_.pop_back();
    throw;
  }
}

void ThreadPool::JoinIdle() {
  std::vector<std::thread> done;
  {
    std::lock_guard lock(mutex_);
    for (const auto id : ended_) {
      const auto found = std::find_if(threads_.begin(), threads_.end(), [&](const auto& t) { return t.get_id() == id; });
      if (found == threads_.end()) continue;
      done.push_back(std::move(*found));
      threads_.erase(found);
    }
    ended_.clear();
  }
  for (auto& t : done) t.join();
}

void ThreadPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool woken = changed_.wait_for(lock, idleTime_, [&] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (jobs_.empty()) {
      // Stopping, or idle for too long: end, and leave the join to the owner.
      if (!woken && !stopping_) ended_.push_back(std::this_thread::get_id());
      return;
    }
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
  }
}

}  // namespace vorlane
