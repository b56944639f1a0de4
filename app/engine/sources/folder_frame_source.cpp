/*
 * Lists the folder's JPEG names on connect and decodes one file per grab. NextFrame indexes the
 * list unchecked: GetFrame calls it only after CheckSource found at least one name. A grab
 * replaces the picture only once decoding has succeeded.
 */
#include "app/engine/sources/folder_frame_source.h"

#include <utility>

#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

bool IsJpegName(std::string_view name) {
  for (std::string_view extension : {".jpg", ".jpeg"}) {
    // Strictly longer, so a file named just ".jpg" does not count.
    if (name.size() > extension.size() &&
        EqualsIgnoreCase(name.substr(name.size() - extension.size()), extension)) {
      return true;
    }
  }
  return false;
}

}  // namespace

FolderFrameSource::FolderFrameSource(std::string folder) : folder_(std::move(folder)) {}

std::string FolderFrameSource::CheckSource() {
  names_.clear();
  next_ = 0;
  if (!FolderExists(folder_)) return "The frame folder " + folder_ + " does not exist";
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, folder_, "*", count, total);
  for (std::string& name : names) {
    if (IsJpegName(name)) names_.push_back(std::move(name));
  }
  return names_.empty() ? "The frame folder " + folder_ + " holds no JPEG files" : "";
}

bool FolderFrameSource::NextFrame() {
  const std::string path = JoinPath(folder_, names_[next_]);
  // Moves on before reading, so a bad file is not retried at once. With three names, index 2 wraps
  // to 0.
  next_ = (next_ + 1) % names_.size();
  if (!ReadFileBytes(path, bytes_)) return Fail("Cannot read " + path);
  try {
    if (!LoadJPGFromBytes(decoded_, bytes_)) return Fail("Cannot make a picture for " + path);
  } catch (const ComError& error) {
    return Fail(path + ": " + error.text);
  }
  // Decoding went into decoded_, so earlier failures left picture_ untouched.
  std::swap(picture_, decoded_);
  return true;
}

}  // namespace vorlane
