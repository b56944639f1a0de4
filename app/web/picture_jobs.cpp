/*
 * Decides for each picture asked for whether it is already kept, being made, made on the spot,
 * given to a worker or refused. Ask starts the work, and Finish frees the place, keeps the result
 * and answers the waiters. NewFrame separates old results from new ones through a frame number
 * stored in each job.
 */
#include "app/web/picture_jobs.h"

#include <algorithm>

namespace vorlane {

PictureJobs::~PictureJobs() { workers_.reset(); }

PictureJobs::Outcome PictureJobs::Ask(Order order, const Done& done, Made& ready) {
  if (!order.key.empty()) {
    if (const auto kept = kept_.find(order.key); kept != kept_.end()) {
      ready = kept->second;
      return Outcome::Ready;
    }
    // Joining a making takes no place, so it works even when the limits are reached.
    if (const auto making = making_.find(order.key); making != making_.end()) {
      making->second->waiters.push_back(done);
      return Outcome::Waiting;
    }
  }
  if (!workers_ || order.pixels <= kInlinePixels) {
    ready = std::make_shared<const Bytes>(order.make());
    if (!order.key.empty()) Keep(order.key, ready);
    return Outcome::Ready;
  }
  int& fromAddress = runningPerAddress_[order.clientAddress];
  if (running_ >= kAtOnce || fromAddress >= kAtOncePerAddress) {
    // The lookup above inserted a zero for an unknown address; it is removed so that refused
    // clients leave no entry.
    if (fromAddress == 0) runningPerAddress_.erase(order.clientAddress);
    return Outcome::Busy;
  }
  ++running_;
  ++fromAddress;
  auto job = std::make_shared<Job>();
  job->key = order.key;
  job->address = order.clientAddress;
  job->frame = frame_;
  job->waiters.push_back(done);
  if (!job->key.empty()) making_[job->key] = job;
  all_.push_back(job);
  workers_->Run(
      [job, make = std::move(order.make)] {
        try {
          job->result = std::make_shared<const Bytes>(make());
        } catch (...) {
          job->result = nullptr;  // the waiters answer the failure
        }
      },
      [this, job] { Finish(job); });
  return Outcome::Waiting;
}

void PictureJobs::Finish(const std::shared_ptr<Job>& job) {
  --running_;
  if (--runningPerAddress_[job->address] <= 0) runningPerAddress_.erase(job->address);
  all_.erase(std::remove(all_.begin(), all_.end(), job), all_.end());
  // After NewFrame the same key may belong to a newer job, which must stay listed.
  if (const auto making = making_.find(job->key); making != making_.end() && making->second == job) {
    making_.erase(making);
  }
  if (job->frame == frame_ && job->result && !job->key.empty()) Keep(job->key, job->result);
  // Called last, when places and kept pictures are up to date, so a waiter may ask again.
  const std::vector<Done> waiters = std::move(job->waiters);
  for (const Done& waiter : waiters) waiter(job->result);
}

void PictureJobs::Keep(const std::string& key, const Made& picture) {
  if (!kept_.emplace(key, picture).second) return;
  keptOrder_.push_back(key);
  keptBytes_ += picture->size();
  // A picture larger than the limit drops itself too; the caller's shared pointer keeps its bytes.
  while (keptBytes_ > kKeptBytes && !keptOrder_.empty()) {
    const auto oldest = kept_.find(keptOrder_.front());
    keptBytes_ -= oldest->second->size();
    kept_.erase(oldest);
    keptOrder_.pop_front();
  }
}

// Running jobs stay in all_ and still count against the limits.
void PictureJobs::NewFrame() {
  ++frame_;
  kept_.clear();
  keptOrder_.clear();
  keptBytes_ = 0;
  making_.clear();
}

void PictureJobs::ForgetWaiters() {
  for (const std::shared_ptr<Job>& job : all_) job->waiters.clear();
}

}  // namespace vorlane
