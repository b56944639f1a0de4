/*
 * Adds up file sizes on a worker thread and posts the running text to the thread that owns the
 * object. Start ends an earlier scan, resets the flags and launches Run, which calls SumFolder for
 * each stills subfolder and then for the videos folder. stop_ is the request to end and finished_
 * is the worker's word that it has; lastShown_ is set before the thread starts and then used by
 * the worker alone.
 */
#include "app/ui/globalset/disk_statistics.h"

#include <QMetaObject>
#include <QPointer>

#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/files/files.h"

namespace vorlane {
namespace {

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(const std::string&)>& FolderHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

}  // namespace

void DiskStatisticsScan::SetFolderHook(std::function<void(const std::string& folder)> hook) {
  std::lock_guard lock(HookMutex());
  FolderHook() = std::move(hook);
}

DiskStatisticsScan::DiskStatisticsScan(Show show, Now now) : show_(std::move(show)), now_(std::move(now)) {
  if (!now_) now_ = [] { return std::chrono::steady_clock::now(); };
}

DiskStatisticsScan::~DiskStatisticsScan() { Stop(); }

void DiskStatisticsScan::Start(const std::string& stillsFolder, const std::string& videosFolder) {
  // Assigning to a thread that is still joinable ends the program, so the earlier one is joined
  // first.
  Stop();
  stop_ = false;
  finished_ = false;
  lastShown_ = now_();
  thread_ = std::thread([this, stillsFolder, videosFolder] { Run(stillsFolder, videosFolder); });
}

void DiskStatisticsScan::Stop() {
  stop_ = true;
  // A thread cannot join itself, so a call from the worker only sets the flag.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void DiskStatisticsScan::Post(const std::string& text) {
  QPointer<DiskStatisticsScan> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, text] {
        if (self && self->show_) self->show_(text);
      },
      Qt::QueuedConnection);
}

bool DiskStatisticsScan::SumFolder(const std::string& folder, int64_t& total, const std::string& prefix) {
  {
    std::function<void(const std::string&)> hook;
    {
      std::lock_guard lock(HookMutex());
      // The hook is copied and then called outside the lock, so one that blocks does not hold up
      // SetFolderHook.
      hook = FolderHook();
    }
    if (hook) hook(folder);
  }
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  // A folder that cannot be opened adds nothing and does not end the scan.
  if (error) return !stop_;
  for (const auto& entry : it) {
    std::error_code sizeError;
    if (entry.is_regular_file(sizeError)) {
      const auto size = entry.file_size(sizeError);
      if (!sizeError) total += static_cast<int64_t>(size);
    }
    if (now_() - lastShown_ >= std::chrono::seconds(1)) {
      // Within a folder the stop request is looked at about once a second, and again when the
      // folder is done.
      if (stop_) return false;
      Post(prefix + FormatFileSize(total));
      lastShown_ = now_();
    }
  }
  return !stop_;
}

void DiskStatisticsScan::Run(std::string stillsFolder, std::string videosFolder) {
  int64_t stills = 0;
  std::vector<std::string> days;
  ListFolders(stillsFolder, days, true);
  for (const std::string& day : days) {
    if (!SumFolder(stillsFolder + day, stills, "")) {
      finished_ = true;
      return;
    }
  }
  Post(FormatFileSize(stills));
  int64_t videos = 0;
  if (!SumFolder(videosFolder, videos, FormatFileSize(stills) + " / ")) {
    finished_ = true;
    return;
  }
  Post(FormatFileSize(stills) + " / " + FormatFileSize(videos));
  finished_ = true;
}

}  // namespace vorlane
