// File, folder and shortcut helpers. Paths join with "/"; a folder may come with or without its
// trailing separator. Patterns use Windows wildcard rules (see WildcardMatch).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/bytes.h"
#include "platform/time/oledate.h"

namespace vorlane {

// Called between entries of long DeleteFiles/MoveFiles runs (after every 11th), so a user interface
// can stay alive; empty by default.
using ProgressPump = std::function<void()>;

// Trace hook for debug texts; writes nothing.
void DebugTrace(std::string_view text);

// The folder with exactly one trailing "/" ("" stays "").
std::string WithSeparator(std::string_view folder);
// folder + "/" + name, adding the separator only when missing.
std::string JoinPath(std::string_view folder, std::string_view name);
// The folder part of a path: "a/b" for "a/b/c", "." for "c", "/" for "/c".
std::string ParentFolder(std::string_view path);

// Windows wildcard match: "*" any run, "?" one character, case ignored; a closing ".*" may match
// nothing, so "*.*" matches every name.
bool WildcardMatch(std::string_view name, std::string_view pattern);

void CreateEmptyFile(const std::string& path);
// A regular file that opens for reading.
bool FileExists(const std::string& path);
bool FolderExists(const std::string& folder);
// True when deleted, or missing while its parent folder exists.
bool RemoveFile(const std::string& path);
// Unlinks every matching non-folder entry; failures ignored.
void DeleteFiles(const std::string& folder, const std::string& pattern, const ProgressPump& pump = {});
// Moves every matching entry to the destination, never replacing an existing one, copying across
// file systems; failures are skipped.
void MoveFiles(const std::string& sourceFolder, const std::string& destinationFolder, const std::string& pattern,
               const ProgressPump& pump = {});

// Whole-file read; false when the path cannot be opened as a regular file.
bool ReadFileBytes(const std::string& path, Bytes& bytes);
// Creates or replaces the file with the bytes; false on any failure.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
// Writes to a temporary file in tempFolder ("" = the target's folder), fsyncs, renames into place.
bool WriteFileAtomic(const std::string& path, const Bytes& bytes, mode_t mode = 0644,
                     const std::string& tempFolder = "");
// Writes to a temporary file beside the target and renames it over, without syncing: a reader sees
// the old file or the new one whole, never part of one. For files rewritten many times a second; a
// crash may leave the old file or a stray temporary.
bool WriteFileReplacing(const std::string& path, const Bytes& bytes, mode_t mode = 0644);

// "500 Bytes", "1.5 KB", "1,023.9 KB", "1 TB". The path form raises 53 for a missing file.
std::string FormatFileSize(int64_t size);
std::string FormatFileSizeOfFile(const std::string& path);

// Creates every missing folder of the path; true when it exists afterwards.
bool MakePath(const std::string& folder);

// Names (without folder) of the entries matching the pattern, sorted ignoring case. count is set,
// total has each entry's size added (it is not reset).
void ListFiles(std::vector<std::string>& names, const std::string& folder, const std::string& pattern,
               int32_t& count, int64_t& total);
// Names of the sub-folders, sorted ignoring case; dot-folders count as hidden. Returns the count.
int32_t ListFolders(const std::string& folder, std::vector<std::string>& names, bool includeHidden);

// The text behind the last "/" or "\".
std::string FileNameOf(std::string_view path);

// The extension MakeShortcut adds to the name.
inline constexpr std::string_view ShortcutExtension = ".desktop";
// Writes folder + name + ".desktop" (creating the folder) that runs target with the arguments,
// each quoted by the Desktop Entry rules. Raises 5 for a name that is no bare file name or a text
// with a control character the format cannot hold, 75 when the file cannot be written.
void MakeShortcut(const std::string& folder, const std::string& name, const std::string& target,
                  const std::vector<std::string>& arguments);

// 7 (the start-up folder) gives $XDG_CONFIG_HOME/autostart/; other numbers give "".
std::string SpecialFolderPath(int folderNumber);

// Sets the access and modification times to the local date and time; nothing when it fails.
void SetFileDate(const std::string& path, OleDate date);

// A name that arrives from outside and must stay one file name: not empty, not "." or "..",
// no "/", "\" or NUL, at most 255 bytes.
bool IsBareFileName(std::string_view name);

// $VORLANE_HOME, else $XDG_DATA_HOME/vorlane/, else ~/.local/share/vorlane/; ends in "/".
std::string ProgramFolder();

}  // namespace vorlane
