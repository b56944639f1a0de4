// The size of the stills and videos on disk, summed on a worker thread from directory entries (no
// file is opened). Progress reaches the owner's thread at most once a second; stopping joins.
#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace vorlane {

class DiskStatisticsScan final : public QObject {
 public:
  using Now = std::function<std::chrono::steady_clock::time_point()>;
  // Shown text of the running or final total; called on the owner's thread.
  using Show = std::function<void(const std::string& text)>;

  // now defaults to the steady clock.
  explicit DiskStatisticsScan(Show show, Now now = {});
  ~DiskStatisticsScan() override;

  // Sums every subfolder of stillsFolder (hidden ones included), then videosFolder.
  void Start(const std::string& stillsFolder, const std::string& videosFolder);
  // Asks the worker to end and joins it; safe from the owner's thread at any time.
  void Stop();
  bool Running() const { return thread_.joinable() && !finished_; }
  bool StopRequested() const { return stop_; }

  // Called on the worker thread before each folder is summed (tests count and hold scans here).
  static void SetFolderHook(std::function<void(const std::string& folder)> hook);

 private:
  void Run(std::string stillsFolder, std::string videosFolder);
  // Adds the sizes of the folder's entries; false when stopped.
  bool SumFolder(const std::string& folder, int64_t& total, const std::string& prefix);
  void Post(const std::string& text);

  Show show_;
  Now now_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::chrono::steady_clock::time_point lastShown_;
};

}  // namespace vorlane
