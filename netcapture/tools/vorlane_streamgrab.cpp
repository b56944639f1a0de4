// vorlane-streamgrab URL -n N -o DIR: reads a camera with the reader its scheme names and writes
// N distinct frames as JPEG files, one line per frame.
//   mjpg://...      multipart stream (MJpg), read over http://
//   aviosys://...   framed stream (AMJpg), read over http://
//   elmo://...      Elmo camera (Elmo4)
//   http://...      one image per request (Jpg)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "netcapture/image_cap.h"
#include "netcapture/netcapture.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/objects.h"
#include "platform/propertyset.h"
#include "platform/text_compare.h"

namespace {

using namespace vorlane;
using namespace vorlane::netcapture;

struct Source {
  const char* progId;
  std::string url;
};

// The reader and the address it is given, as the capture control chooses them.
bool SourceOf(const std::string& url, Source& source) {
  if (StartsWithIgnoreCase(url, "mjpg://")) source = {kProgIdMJpg, "http://" + url.substr(7)};
  else if (StartsWithIgnoreCase(url, "aviosys://")) source = {kProgIdAMJpg, "http://" + url.substr(10)};
  else if (StartsWithIgnoreCase(url, "elmo://")) source = {kProgIdElmo4, url};
  else if (StartsWithIgnoreCase(url, "http://")) source = {kProgIdJpg, url};
  else return false;
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: vorlane-streamgrab URL -n COUNT -o FOLDER\n"
                       "  URL: mjpg://, aviosys://, elmo:// or http:// followed by the camera's address\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string url;
  std::string folder;
  long count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-n" && i + 1 < argc) count = std::strtol(argv[++i], nullptr, 10);
    else if (arg == "-o" && i + 1 < argc) folder = argv[++i];
    else if (url.empty() && !arg.starts_with("-")) url = arg;
    else return Usage();
  }
  Source source;
  if (url.empty() || folder.empty() || count < 1 || !SourceOf(url, source)) return Usage();
  if (!MakePath(folder)) {
    std::fprintf(stderr, "cannot make the folder %s\n", folder.c_str());
    return 1;
  }

  RegisterNetCapture();
  try {
    auto reader = Create<ImageCap>(source.progId);
    PropertySet options;
    options.WriteProperty("URL", PropertyValue::String(source.url));
    if (!reader->connect(options.Contents())) {
      std::fprintf(stderr, "the reader did not connect\n");
      return 1;
    }
    constexpr int kMaxRepeats = 100;
    Bytes previous;
    int repeats = 0;
    for (long written = 0; written < count;) {
      Bytes frame = reader->JpgData();
      if (frame == previous) {  // no new frame within the receive time-out
        if (++repeats > kMaxRepeats) {
          std::fprintf(stderr, "the camera sends no new frame\n");
          return 1;
        }
        continue;
      }
      repeats = 0;
      char name[32];
      std::snprintf(name, sizeof name, "frame-%04ld.jpg", written + 1);
      const std::string path = JoinPath(folder, name);
      if (!WriteFileBytes(path, frame)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
      std::printf("%s %zu bytes\n", path.c_str(), frame.size());
      std::fflush(stdout);
      previous = std::move(frame);
      ++written;
    }
    reader->Disconnect();
  } catch (const ComError& error) {
    std::fprintf(stderr, "error %ld: %s\n", error.number, error.text.c_str());
    return 1;
  }
  return 0;
}
