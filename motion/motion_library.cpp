/*
 * Finds a shared library at run time, looks up its exports by name and forwards calls through the
 * stored pointers. Construction does all the loading: a path is opened, and on success the
 * pointers are filled, absent names are collected and the linker is asked which file it took. The
 * default constructor tries the executable's folder, then the linker's search folders one by one,
 * then the bare file name. Each wrapper tests its own pointer, so an instance lacking some exports
 * still serves the others. The pointers stay valid as long as the object, which holds the library
 * handle.
 */
#include "vorlane/motion_library.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <string_view>
#include <vector>

namespace vorlane {
namespace {

// The folder of the running executable with a trailing "/", or "" when it cannot be read.
std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminator and cuts long targets silently, so a completely filled buffer
  // counts as a failure.
  if (length <= 0 || length >= static_cast<ssize_t>(sizeof path)) return {};
  const std::string_view full(path, static_cast<size_t>(length));
  const size_t slash = full.rfind('/');
  // Keeps the slash: "/opt/app/tool" gives "/opt/app/".
  return slash == std::string_view::npos ? std::string() : std::string(full.substr(0, slash + 1));
}

// The folders the dynamic linker searches for the executable's own dependencies: its RUNPATH,
// LD_LIBRARY_PATH and the system folders. Searched here file by file, since a dlopen that passes
// through an interposed wrapper (as sanitizer runtimes do) would use the wrapper's RUNPATH instead.
std::vector<std::string> ExecutableSearchPath() {
  std::vector<std::string> folders;
  // A null name gives a handle for the main program, so the search path reported is the
  // executable's.
  void* program = dlopen(nullptr, RTLD_LAZY);
  if (program == nullptr) return folders;
  Dl_serinfo size{};
  if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
    // The reported size covers the header, the entries and their strings. Elements of max_align_t
    // give the block the alignment Dl_serinfo needs, and + 1 makes up for the division rounding
    // down.
    std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    // RTLD_DI_SERINFO needs dls_size and dls_cnt already set in the same buffer, so the size
    // request is repeated on it first.
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0 && dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
      // The names are copied because they point into storage, which ends with this block.
      for (unsigned i = 0; i < info->dls_cnt; ++i) folders.emplace_back(info->dls_serpath[i].dls_name);
    }
  }
  dlclose(program);
  return folders;
}

// Reading dlerror also clears it, so call this once, straight after the failure.
std::string LastLoaderError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown loader error";
}

// Leaves fn null when the name is absent and appends the name to missing, giving a list such as
// "FlipImage, StringSearch".
template <typename Fn>
void Resolve(void* handle, const char* name, Fn& fn, std::string& missing) {
  fn = reinterpret_cast<Fn>(dlsym(handle, name));
  if (fn == nullptr) missing += missing.empty() ? name : std::string(", ") + name;
}

}  // namespace

MotionLibrary::MotionLibrary() {
  std::vector<std::string> folders{ExecutableFolder()};
  for (const std::string& folder : ExecutableSearchPath()) folders.push_back(folder + "/");
  std::string failures;
  for (const std::string& folder : folders) {
    const std::string path = folder + kFileName;
    // An unknown executable folder is skipped, as it would leave a bare name. Folders without the
    // file are passed over so that failures lists just files that exist but did not load.
    if (folder.empty() || access(path.c_str(), F_OK) != 0) continue;
    Load(path);
    // A file that opens ends the search even if it lacks exports.
    if (handle_ != nullptr) return;
    failures += error_ + "; ";
  }
  Load(kFileName);  // the dynamic linker's own search, its cache included
  if (handle_ == nullptr) error_ = failures + error_;
}

MotionLibrary::MotionLibrary(const std::string& path) { Load(path); }

MotionLibrary::~MotionLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

// Goes by the pointers, not handle_: an open library with one export absent is not loaded in this
// sense.
bool MotionLibrary::Loaded() const {
  return HasMotion() && HasMotionGrid() && HasMotionBlockMask() && HasFlipImage() && HasStringSearch() &&
         HasEnhanceImage();
}

void MotionLibrary::Load(const std::string& path) {
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
  // exports out of the lookup scope of libraries loaded afterwards.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    error_ = LastLoaderError();
    return;
  }
  Bind();
}

void MotionLibrary::Bind() {
  std::string missing;
  Resolve(handle_, "Motion", motion_, missing);
  Resolve(handle_, "MotionGrid", motionGrid_, missing);
  Resolve(handle_, "MotionBlockMask", motionBlockMask_, missing);
  Resolve(handle_, "FlipImage", flipImage_, missing);
  Resolve(handle_, "StringSearch", stringSearch_, missing);
  Resolve(handle_, "EnhanceImage", enhanceImage_, missing);
  link_map* map = nullptr;
  // The linker's own record gives the file really used, which the bare name in the default
  // constructor's last attempt does not tell.
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) path_ = map->l_name;
  if (!missing.empty()) error_ = std::string(kFileName) + " lacks the exports " + missing;
}

int32_t MotionLibrary::Motion(const MotionFrame& frame, int32_t blockSize, int32_t stepSize, int32_t& threshold,
                              int32_t markColour, int32_t mapFlag, int32_t& blocksChecked, int64_t& sumX,
                              int64_t& sumY, std::span<const uint8_t> maskBlocks,
                              std::span<uint8_t> previousValues, std::span<uint32_t> mapCounters) const {
  if (motion_ == nullptr) return -1;
  // A default-constructed maskBlocks span passes null, which the export takes as "no mask"; an
  // empty span with a non-null pointer is refused once the grid has positions.
  return motion_(&frame, blockSize, stepSize, &threshold, markColour, mapFlag, &blocksChecked, &sumX, &sumY,
                 maskBlocks.data(), maskBlocks.size(), previousValues.data(), previousValues.size(),
                 mapCounters.data(), mapCounters.size());
}

int32_t MotionLibrary::MotionGrid(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                                  int32_t& cols, int32_t& rows) const {
  if (motionGrid_ == nullptr) return -1;
  return motionGrid_(width, height, blockSize, stepSize, &cols, &rows);
}

int32_t MotionLibrary::MotionBlockMask(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                                       std::span<const MotionRect> rects, std::span<uint8_t> maskBlocks) const {
  if (motionBlockMask_ == nullptr) return -1;
  return motionBlockMask_(width, height, blockSize, stepSize, rects.data(), rects.size(), maskBlocks.data(),
                          maskBlocks.size());
}

int32_t MotionLibrary::FlipImage(std::span<uint8_t> pixels, int16_t width, int16_t height, int16_t mode) const {
  if (flipImage_ == nullptr) return -1;
  return flipImage_(pixels.data(), pixels.size(), width, height, mode);
}

int32_t MotionLibrary::StringSearch(std::span<const uint8_t> pattern, std::span<const uint8_t> buffer,
                                    int32_t& position) const {
  // The export takes 32-bit lengths: without this limit a buffer of 3221225472 bytes would arrive
  // as -1073741824.
  constexpr size_t kLargest = INT32_MAX;
  if (stringSearch_ == nullptr || pattern.size() > kLargest || buffer.size() > kLargest) {
    position = -1;
    return -1;
  }
  return stringSearch_(pattern.data(), static_cast<int32_t>(pattern.size()), buffer.data(),
                       static_cast<int32_t>(buffer.size()), &position);
}

int32_t MotionLibrary::EnhanceImage(std::span<uint8_t> pixels, int16_t width, int16_t height, double gamma,
                                    int16_t offset) const {
  if (enhanceImage_ == nullptr) return -1;
  return enhanceImage_(pixels.data(), pixels.size(), width, height, gamma, offset);
}

}  // namespace vorlane
