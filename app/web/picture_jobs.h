// The pictures that cost real work (scaled live pictures, large timelines). Each is made once per
// frame however many ask: a making that runs is shared by everyone who asks for the same key, and
// its result is kept until the frame changes. Large ones are made by the workers, at most kAtOnce
// in all and kAtOncePerAddress for one client address, so that one client's pictures never hold
// up the pages of others; beyond that the asker is told the server is busy.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/web/picture_workers.h"
#include "platform/data/bytes.h"

namespace vorlane {

class PictureJobs {
 public:
  static constexpr int kAtOnce = 4;
  static constexpr int kAtOncePerAddress = 2;
  // Bytes of pictures kept for the current frame; the oldest go first beyond it.
  static constexpr size_t kKeptBytes = size_t{64} * 1024 * 1024;
  // Pictures of at most this many pixels are made at once on the asking thread.
  static constexpr int64_t kInlinePixels = 320 * 240;

  // The picture's bytes; null when the making failed.
  using Made = std::shared_ptr<const Bytes>;
  using Done = std::function<void(const Made&)>;
  enum class Outcome { Ready, Waiting, Busy };

  struct Order {
    // Equal keys within one frame are one picture; an empty key is never shared.
    std::string key;
    std::string clientAddress;
    int64_t pixels = 0;
    // Runs on a worker for large pictures: it may read only what it holds itself. It raises on
    // failure.
    std::function<Bytes()> make;
  };

  // Without workers every picture is made at once on the asking thread.
  explicit PictureJobs(std::unique_ptr<PictureWorkers> workers) : workers_(std::move(workers)) {}
  ~PictureJobs();
  PictureJobs(const PictureJobs&) = delete;
  PictureJobs& operator=(const PictureJobs&) = delete;

  // Ready: `ready` holds the picture (a making on this thread that fails raises). Waiting: `done`
  // is called on this thread when the picture is made. Busy: nothing was started.
  Outcome Ask(Order order, const Done& done, Made& ready);
  // The frame changed: kept pictures are dropped; makings that run still answer their waiters.
  void NewFrame();
  // Makings that run answer nobody (the connections they would answer are gone).
  void ForgetWaiters();
  int Running() const { return running_; }

 private:
  struct Job {
    std::string key;
    std::string address;
    uint64_t frame = 0;
    Made result;
    std::vector<Done> waiters;
  };
  void Finish(const std::shared_ptr<Job>& job);
  void Keep(const std::string& key, const Made& picture);

  uint64_t frame_ = 0;
  std::map<std::string, Made> kept_;
  std::deque<std::string> keptOrder_;  // oldest first
  size_t keptBytes_ = 0;
  std::map<std::string, std::shared_ptr<Job>> making_;  // this frame's, by key
  std::vector<std::shared_ptr<Job>> all_;                // every job that runs
  std::map<std::string, int> runningPerAddress_;
  int running_ = 0;
  // Last: it goes first, so no worker runs while the rest goes.
  std::unique_ptr<PictureWorkers> workers_;
};

}  // namespace vorlane
