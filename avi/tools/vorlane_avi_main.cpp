// vorlane-avi: writes JPEG files as one AVI file at the first image's size (a test harness).
//   vorlane-avi [--codec MJPG|DIB] [--fps N] out.avi a.jpg ...
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "avi/avi_results.h"
#include "avi/avi_writer.h"
#include "avi/compressor_options_text.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"
#include "platform/text/text_compare.h"

namespace {

using namespace vorlane;

constexpr const char* kUsage = "usage: vorlane-avi [--codec MJPG|DIB] [--fps N] out.avi a.jpg ...\n";

// The defaults stand for options that are not given. The codec is kept as four characters, so "DIB
// " carries a trailing space.
struct Arguments {
  std::string codec = "MJPG";
  int fps = 5;
  std::string output;
  std::vector<std::string> images;
};

// Options come first, and a repeated one overrides the earlier value. The first argument without
// leading dashes ends them and names the output. On false, some fields may already be changed.
bool ParseArguments(int argc, char** argv, Arguments& arguments) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option in last place has no value to take, so it falls through to the "--" branch and is
    // refused.
    if ((arg == "--codec" || arg == "--fps") && i + 1 < argc) {
      const std::string_view value = argv[++i];
      if (arg == "--codec") {
        if (EqualsIgnoreCase(value, "MJPG")) {
          arguments.codec = "MJPG";
        } else if (EqualsIgnoreCase(value, "DIB") || EqualsIgnoreCase(value, "DIB ")) {
          arguments.codec = "DIB ";
        } else {
          return false;
        }
      } else {
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), arguments.fps);
        // The end check refuses a number followed by other text, such as "5x". The upper bound is
        // the largest int16_t, the type main casts the rate to.
        if (error != std::errc() || end != value.data() + value.size() || arguments.fps < 1 || arguments.fps > 32767) {
          return false;
        }
      }
    } else if (arg.starts_with("--")) {
      return false;
    } else {
      break;
    }
  }
  // The output and at least one image must remain: "out.avi a.jpg" leaves exactly 2.
  if (argc - i < 2) return false;
  arguments.output = argv[i++];
  arguments.images.assign(argv + i, argv + argc);
  return true;
}

// The size of the first image that decodes; false when none does.
bool FirstImageSize(const std::vector<std::string>& images, int32_t& width, int32_t& height) {
  DIBSection image;
  for (const std::string& path : images) {
    // A ComError counts the same as a false return: the search goes on with the next image. Images
    // passed over here are tried again in main's loop.
    try {
      if (LoadJPG(image, path)) {
        width = image.Width();
        height = image.Height();
        return true;
      }
    } catch (const ComError&) {
    }
  }
  return false;
}

}  // namespace

// Exits with 2 for bad arguments, and with 1 when no size is found, the file cannot be opened or
// closed, or no frame was written. One written frame and a close without error give 0, even if the
// loop stopped early.
int main(int argc, char** argv) {
  Arguments arguments;
  if (!ParseArguments(argc, argv, arguments)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int32_t width = 0;
  int32_t height = 0;
  if (!FirstImageSize(arguments.images, width, height)) {
    std::fputs("vorlane-avi: none of the images is a readable JPEG\n", stderr);
    return 1;
  }
  // The sides are compared as 32-bit values, ahead of the casts to int16_t in the InitialiseAVI
  // call.
  if (width > AVIWriter::kMaxSide || height > AVIWriter::kMaxSide) {
    std::fprintf(stderr, "vorlane-avi: %s\n", avi_result::kFormatRefusedText);
    return 1;
  }

  AVIWriter writer([](const std::string& line) { std::fprintf(stderr, "vorlane-avi: %s\n", line.c_str()); });
  writer.SetCompressorOptions(CompressorOptionsText::Format({arguments.codec, 0, 7500, 0, {}}));
  if (writer.InitialiseAVI(arguments.output, static_cast<int16_t>(width), static_cast<int16_t>(height),
                           static_cast<int16_t>(arguments.fps), 1) != 0) {
    std::fprintf(stderr, "vorlane-avi: %s: %s\n", arguments.output.c_str(), writer.LastError().c_str());
    return 1;
  }
  int frames = 0;
  int skipped = 0;
  for (const std::string& image : arguments.images) {
    const int16_t result = writer.WriteJPGFromFile(image);
    // Two results concern the current image alone and let the loop go on. Any other error ends it,
    // but the file is still closed below with the frames written so far.
    if (result == 0) {
      ++frames;
    } else if (result == avi_result::kInvalidJpeg || result == avi_result::kJpegFileNotFound) {
      std::fprintf(stderr, "vorlane-avi: skipped %s: %s\n", image.c_str(), writer.LastError().c_str());
      ++skipped;
    } else {
      std::fprintf(stderr, "vorlane-avi: stopped at %s: %s\n", image.c_str(), writer.LastError().c_str());
      break;
    }
  }
  // The outcome of closing is read from the last error text. Without this reset, the text left by
  // a skipped image would pass for a failed close.
  writer.SetLastError(avi_result::kNoErrorText);
  writer.CloseAVI();
  if (writer.LastError() != avi_result::kNoErrorText) {
    std::fprintf(stderr, "vorlane-avi: %s: %s\n", arguments.output.c_str(), writer.LastError().c_str());
    return 1;
  }
  std::printf("%s: %d frames of %dx%d at %d fps (%s), %d skipped\n", arguments.output.c_str(), frames, width, height,
              arguments.fps, arguments.codec == "MJPG" ? "Motion JPEG" : "uncompressed", skipped);
  return frames > 0 ? 0 : 1;
}
