/*
 * Translates open, save and folder calls into requests for whichever FileDialogs is installed, and
 * its answers back into outputs. ShowOpen and ShowSave merge the caller's flags with the separate
 * switches, build a request, ask, and fill the outputs from the answer. Filter texts travel as
 * NUL-separated lists, which the same helpers split for the request and for the chosen filter.
 * With nothing installed, a headless fallback cancels.
 */
#include "app/ui/services/file_dialogs.h"

#include "platform/files/files.h"

namespace vorlane {
namespace {

FileDialogs*& Installed() {
  static FileDialogs* dialogs = nullptr;
  return dialogs;
}

// The fields are views into the list, so the list must outlive them. "a\0b\0\0" gives "a", "b" and
// an empty field; a NUL at the very end adds no further field.
std::vector<std::string_view> SplitNul(std::string_view list) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < list.size()) {
    const size_t nul = list.find('\0', start);
    const size_t end = nul == std::string_view::npos ? list.size() : nul;
    fields.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

// Fields up to the first empty one, which ends a NUL-separated list.
std::vector<std::string_view> ListFields(std::string_view list) {
  std::vector<std::string_view> fields = SplitNul(list);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].empty()) {
      fields.resize(i);
      break;
    }
  }
  return fields;
}

// Hook and template switches are dropped and no-change-dir is always added: 0x21 becomes 0x9.
int32_t Flags(int32_t callerFlags) { return (callerFlags & ~(ofn::kEnableHook | ofn::kEnableTemplate)) | ofn::kNoChangeDir; }

// The answer must hold at least one file, as front() is taken; both callers check this first. A
// filter index of 0 gives an empty filter text.
FileDialogOutputs Accepted(const FileDialogAnswer& answer, const std::string& filterText, int32_t flags) {
  FileDialogOutputs out;
  out.ok = true;
  out.fileNames = answer.files;
  out.fileName = answer.files.front();
  out.fileTitle = FileNameOf(out.fileName);
  out.filterIndex = answer.filterIndex;
  out.filter = FilterPart(NulFilterList(filterText), answer.filterIndex);
  out.flags = flags;
  return out;
}

FileDialogRequest Request(const FileDialogArgs& args, int32_t flags) {
  FileDialogRequest request;
  request.title = args.dialogTitle;
  request.initialFolder = args.initialFolder;
  request.fileName = args.fileName;
  request.filters = ParseFileFilters(args.filter);
  request.filterIndex = args.filterIndex;
  request.defaultExtension = args.defaultExtension;
  // The flag is a negative, so links are followed unless it is set.
  request.followLinks = (flags & ofn::kNoDereferenceLinks) == 0;
  request.preview = args.preview;
  return request;
}

bool EndsWithSeparator(std::string_view name) { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }

}  // namespace

FileDialogs* InstallFileDialogs(FileDialogs* dialogs) {
  FileDialogs* previous = Installed();
  Installed() = dialogs;
  return previous;
}

FileDialogs& CurrentFileDialogs() {
  static HeadlessFileDialogs fallback;
  // The fallback makes the returned reference valid even before start-up has installed anything.
  return Installed() ? *Installed() : fallback;
}

std::optional<std::string> HeadlessFileDialogs::ChooseFolder(const std::string& title, const std::string&) {
  DesktopLog("No display: folder dialog \"" + title + "\" cancelled");
  return std::nullopt;
}

FileDialogAnswer HeadlessFileDialogs::ChooseFile(const FileDialogRequest& request) {
  DesktopLog(std::string("No display: ") + (request.save ? "save" : "open") + " dialog \"" + request.title +
             "\" cancelled");
  return {};
}

std::optional<std::string> FakeFileDialogs::ChooseFolder(const std::string& title, const std::string& startFolder) {
  FileDialogRequest request;
  request.title = title;
  request.initialFolder = startFolder;
  // The request is recorded even when no answer is queued, so a test can also inspect cancelled
  // dialogs.
  requests_.push_back(request);
  if (folders_.empty()) return std::nullopt;
  auto folder = folders_.front();
  folders_.pop_front();
  return folder;
}

FileDialogAnswer FakeFileDialogs::ChooseFile(const FileDialogRequest& request) {
  requests_.push_back(request);
  if (files_.empty()) return {};
  auto answer = files_.front();
  files_.pop_front();
  return answer;
}

// Without a NUL, find gives npos and substr keeps the whole text.
std::string TrimNull(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

std::string NulFilterList(std::string_view filterText) {
  std::string list(filterText);
  for (char& c : list) {
    if (c == '|' || c == ':') c = '\0';
  }
  // The closing NULs produce the empty field at which ListFields stops.
  list.append(2, '\0');
  return list;
}

std::string FilterPart(std::string_view nulList, int32_t n) {
  const auto fields = ListFields(nulList);
  // This must come before the cast below, where a negative number would turn into a huge index.
  if (n < 1) return "";
  const size_t first = 2 * static_cast<size_t>(n - 1);
  // Both halves of the pair must exist. For "A|*.a|B|*.b", n = 2 gives first = 2 and the pair "B"
  // and "*.b"; n = 3 gives first = 4, past the four fields.
  if (first + 1 >= fields.size()) return "";
  std::string part(fields[first]);
  part += '\0';
  part += fields[first + 1];
  return part;
}

std::vector<FileFilter> ParseFileFilters(std::string_view filterText) {
  const std::string list = NulFilterList(filterText);
  const auto fields = ListFields(list);
  std::vector<FileFilter> filters;
  // Stepping by two while i + 1 is in range leaves out a last description without patterns. An
  // empty field ends the list early, so "A||B|*.b" yields no pairs.
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    filters.push_back({std::string(fields[i]), std::string(fields[i + 1])});
  }
  return filters;
}

// Splits at ";" and trims spaces, as Qt separates patterns by spaces: "Images" with "*.jpg; *.png"
// becomes "Images (*.jpg *.png)". Empty pieces are skipped, and with no pattern left the filter
// matches every file.
std::string DialogNameFilter(const FileFilter& filter) {
  std::string patterns;
  size_t start = 0;
  while (start <= filter.patterns.size()) {
    const size_t semi = filter.patterns.find(';', start);
    const size_t end = semi == std::string::npos ? filter.patterns.size() : semi;
    std::string pattern = filter.patterns.substr(start, end - start);
    while (!pattern.empty() && pattern.front() == ' ') pattern.erase(0, 1);
    while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
    if (pattern == "*.*") pattern = "*";  // every file, as on Windows
    if (!pattern.empty()) patterns += (patterns.empty() ? "" : " ") + pattern;
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return filter.description + " (" + (patterns.empty() ? "*" : patterns) + ")";
}

FileDialogOutputs ShowOpen(const OpenFileArgs& args) {
  int32_t flags = Flags(args.flags);
  if (args.fileMustExist) flags |= ofn::kFileMustExist;
  if (args.multiSelect) flags |= ofn::kAllowMultiSelect;
  if (args.readOnly) flags |= ofn::kReadOnly;
  if (args.hideReadOnly) flags |= ofn::kHideReadOnly;

  FileDialogRequest request = Request(args, flags);
  // Read back from the merged flags, so the switch works whether it came as a flag or as a bool.
  request.fileMustExist = (flags & ofn::kFileMustExist) != 0;
  request.multiSelect = (flags & ofn::kAllowMultiSelect) != 0;

  const FileDialogAnswer answer = CurrentFileDialogs().ChooseFile(request);
  if (!answer.accepted || answer.files.empty()) {
    FileDialogOutputs out;
    // Open reports a cancel with -1, whereas ShowSave leaves the index at 0.
    out.filterIndex = -1;
    out.readOnly = args.readOnly;
    return out;
  }
  // There is no read-only box, so the file never comes back read-only.
  return Accepted(answer, args.filter, flags & ~ofn::kReadOnly);
}

std::optional<std::string> ChooseJpegToSave(const std::string& boxText, const std::string& programFolder) {
  SaveFileArgs args;
  args.fileName = boxText;
  // A filled box serves as both the name and the starting place; the program folder is used only
  // for an empty box.
  args.initialFolder = boxText.empty() ? programFolder : boxText;
  args.filter = "JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg|All Files (*.*)|*.*";
  args.filterIndex = 1;
  args.defaultExtension = "jpg";
  args.overwritePrompt = true;
  const FileDialogOutputs chosen = ShowSave(args);
  if (!chosen.ok) return std::nullopt;
  return chosen.fileName;
}

FileDialogOutputs ShowSave(const SaveFileArgs& args) {
  int32_t flags = Flags(args.flags) | ofn::kHideReadOnly;
  if (args.overwritePrompt) flags |= ofn::kOverwritePrompt;

  FileDialogRequest request = Request(args, flags);
  request.save = true;
  // A name such as "/shots/" is a folder, so it replaces the initial folder and leaves the name
  // empty.
  if (EndsWithSeparator(args.fileName)) {
    request.initialFolder = args.fileName;
    request.fileName.clear();
  }
  request.overwritePrompt = (flags & ofn::kOverwritePrompt) != 0;

  const FileDialogAnswer answer = CurrentFileDialogs().ChooseFile(request);
  if (!answer.accepted || answer.files.empty()) return {};
  return Accepted(answer, args.filter, flags);
}

std::string BrowseForFolder(const std::string& title, const std::string& startFolder,
                            const std::optional<std::string>& valueOnCancel) {
  auto chosen = CurrentFileDialogs().ChooseFolder(title, startFolder);
  // The cancel value is returned as given, without trimming. A chosen "/shots//" becomes "/shots",
  // while the root "/" stays, as the loop stops at one character.
  if (!chosen) return valueOnCancel ? *valueOnCancel : startFolder;
  while (chosen->size() > 1 && chosen->back() == '/') chosen->pop_back();
  return *chosen;
}

}  // namespace vorlane
