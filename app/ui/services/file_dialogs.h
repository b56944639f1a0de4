// The folder chooser and the file open and save dialogs. ShowOpen, ShowSave and BrowseForFolder
// build a request for the installed FileDialogs and turn its answer into their outputs, so tests
// and headless runs answer without a window. Widgets-free.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/desktop_log.h"

namespace vorlane {

// Switches of the open and save dialogs.
namespace ofn {
inline constexpr int32_t kReadOnly = 0x1;
inline constexpr int32_t kOverwritePrompt = 0x2;
inline constexpr int32_t kHideReadOnly = 0x4;
inline constexpr int32_t kNoChangeDir = 0x8;
inline constexpr int32_t kEnableHook = 0x20;
inline constexpr int32_t kEnableTemplate = 0x40;
inline constexpr int32_t kAllowMultiSelect = 0x200;
inline constexpr int32_t kPathMustExist = 0x800;
inline constexpr int32_t kFileMustExist = 0x1000;
inline constexpr int32_t kNoDereferenceLinks = 0x100000;
}  // namespace ofn

// One entry of a filter list: "Wave files (*.wav)" and "*.wav".
struct FileFilter {
  std::string description;
  std::string patterns;  // ";"-separated
};

// What the dialog is asked to show.
struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string initialFolder;
  std::string fileName;  // may carry a folder
  std::vector<FileFilter> filters;
  int32_t filterIndex = 1;  // 1-based
  std::string defaultExtension;
  bool fileMustExist = false;
  bool multiSelect = false;
  bool overwritePrompt = false;
  bool followLinks = true;
  bool preview = false;  // a still preview beside the list
};

struct FileDialogAnswer {
  bool accepted = false;
  std::vector<std::string> files;  // full paths
  int32_t filterIndex = 0;         // 1-based; 0 when no filter was chosen
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen folder, or nothing when cancelled.
  virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) = 0;
  virtual FileDialogAnswer ChooseFile(const FileDialogRequest& request) = 0;
};

// Installs the dialogs and returns the previous ones; nullptr restores the built-in headless
// dialogs. The caller keeps ownership.
FileDialogs* InstallFileDialogs(FileDialogs* dialogs);
FileDialogs& CurrentFileDialogs();

// Every dialog counts as cancelled, with a log line: for runs without a display.
class HeadlessFileDialogs final : public FileDialogs {
 public:
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
  FileDialogAnswer ChooseFile(const FileDialogRequest& request) override;
};

// Scripted answers for tests; with none queued a dialog is cancelled.
class FakeFileDialogs final : public FileDialogs {
 public:
  void QueueFolder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }
  void QueueFile(FileDialogAnswer answer) { files_.push_back(std::move(answer)); }
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
  FileDialogAnswer ChooseFile(const FileDialogRequest& request) override;
  const std::vector<FileDialogRequest>& Requests() const { return requests_; }

 private:
  std::deque<std::optional<std::string>> folders_;
  std::deque<FileDialogAnswer> files_;
  std::vector<FileDialogRequest> requests_;
};

// The text up to its first NUL.
std::string TrimNull(std::string_view text);
// The filter text with every "|" and ":" turned into NUL, followed by two NULs.
std::string NulFilterList(std::string_view filterText);
// The n-th (1-based) description and pattern of a NUL-separated list, joined by a NUL; "" when
// the list is empty or has no such pair.
std::string FilterPart(std::string_view nulList, int32_t n);
// The pairs of a "desc|patterns|..." filter text; a description without patterns is dropped.
std::vector<FileFilter> ParseFileFilters(std::string_view filterText);
// One pair as a name filter for the dialog: "desc (p1 p2)", "*.*" meaning every file.
std::string DialogNameFilter(const FileFilter& filter);

// What ShowOpen and ShowSave share.
struct FileDialogArgs {
  std::string fileName;
  std::string filter;  // "desc|patterns|desc|patterns..."
  int32_t filterIndex = 1;
  std::string initialFolder;
  std::string dialogTitle;
  std::string defaultExtension;
  int32_t flags = 0;
  bool preview = false;
};

struct OpenFileArgs : FileDialogArgs {
  bool fileMustExist = false;
  bool multiSelect = false;
  bool readOnly = false;
  bool hideReadOnly = false;
};

struct SaveFileArgs : FileDialogArgs {
  bool overwritePrompt = false;
};

// The outputs of ShowOpen and ShowSave. Cancel clears them: "" texts, flags 0, filter index -1
// (open) or 0 (save).
struct FileDialogOutputs {
  bool ok = false;
  std::string fileName;   // the (first) chosen path
  std::string fileTitle;  // its name without folder
  std::vector<std::string> fileNames;  // every chosen path
  bool readOnly = false;
  std::string filter;     // FilterPart of the chosen filter
  int32_t filterIndex = 0;
  int32_t flags = 0;
};

FileDialogOutputs ShowOpen(const OpenFileArgs& args);
// A file name ending in a separator opens the dialog in that folder with an empty name.
FileDialogOutputs ShowSave(const SaveFileArgs& args);
// The chosen folder without a trailing "/"; when cancelled, valueOnCancel when given, else the
// start folder.
std::string BrowseForFolder(const std::string& title, const std::string& startFolder,
                            const std::optional<std::string>& valueOnCancel = std::nullopt);

// The save dialog of a JPEG picture's box: starts at the box's file, or the program folder when the
// box is empty, and asks before overwriting. The chosen file, or nothing when cancelled.
std::optional<std::string> ChooseJpegToSave(const std::string& boxText, const std::string& programFolder);

}  // namespace vorlane
