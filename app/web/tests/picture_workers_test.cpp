// The picture workers make on their own threads and answer on the poster's thread; answers still
// queued when the workers go are dropped.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "app/web/picture_workers.h"

namespace vorlane::test {
namespace {

// A poster whose calls the test runs on its own thread.
class TestPoster {
 public:
  Poster Get() {
    return [this](std::function<void()> call) {
      const std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
      posted_.notify_all();
    };
  }
  void WaitPosted(size_t count) {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [&] { return calls_.size() >= count; });
  }
  // Runs here what was posted so far.
  void RunPosted() {
    std::vector<std::function<void()>> calls;
    {
      const std::lock_guard lock(mutex_);
      calls = std::move(calls_);
      calls_.clear();
    }
    for (auto& call : calls) call();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<std::function<void()>> calls_;
};

TEST(PictureWorkersTest, MakeOnWorkersAndAnswerOnThePostersThread) {
  TestPoster poster;
  ThreadPictureWorkers workers(2, poster.Get());
  const std::thread::id here = std::this_thread::get_id();
  constexpr int kOrders = 20;
  std::vector<std::thread::id> makers(kOrders);
  std::vector<int> answered;
  for (int i = 0; i < kOrders; ++i) {
    workers.Run([&makers, i] { makers[static_cast<size_t>(i)] = std::this_thread::get_id(); },
                [&answered, &here, i] {
                  EXPECT_EQ(std::this_thread::get_id(), here);
                  answered.push_back(i);
                });
  }
  poster.WaitPosted(kOrders);
  poster.RunPosted();
  EXPECT_EQ(answered.size(), static_cast<size_t>(kOrders));
  for (const std::thread::id& maker : makers) EXPECT_NE(maker, here);
}

TEST(PictureWorkersTest, AnswersQueuedWhenTheWorkersGoAreDropped) {
  TestPoster poster;
  bool answered = false;
  {
    ThreadPictureWorkers workers(1, poster.Get());
    workers.Run([] {}, [&answered] { answered = true; });
    poster.WaitPosted(1);
  }
  poster.RunPosted();
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace vorlane::test
