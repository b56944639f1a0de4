// vorlane-streamgrab URL -n N -o DIR [-t SECONDS] [-i SECONDS]: reads a camera with the reader its
// scheme names and writes N distinct frames as JPEG files, one line per frame.
//   mjpg://...      multipart stream (MJpg), read over http://
//   aviosys://...   framed stream (AMJpg), read over http://
//   elmo://...      Elmo camera (Elmo4)
//   http://...      one image per request, at most one request per interval
// Only what decodes as JPEG is saved. A camera that answers with an HTTP error, a body that is no
// picture, a stream that ends, or silence past the time-out ends the tool with a message.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "httpclient/http_transfer.h"
#include "imaging/dib_section.h"
#include "imaging/intel_jpeg_library.h"
#include "netcapture/http_stream_reader.h"
#include "netcapture/image_cap.h"
#include "netcapture/jpg_reader.h"
#include "netcapture/netcapture.h"
#include "netcapture/vlcap_errors.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/core/objects.h"
#include "platform/data/propertyset.h"
#include "platform/text/text_compare.h"

namespace {

using namespace vorlane;
using namespace vorlane::netcapture;
using std::chrono::milliseconds;

// Largest reply body the polled path keeps, and what a failed stream's probe reads.
constexpr size_t kMaxBody = Jpg::kMaxBody;
constexpr size_t kProbeBody = 64 * 1024;

enum class Kind { Multipart, Framed, Elmo, Polled };

struct Source {
  Kind kind;
  std::string url;  // the address the reader or the request gets
};

struct Options {
  std::string folder;
  long count = 0;
  milliseconds timeout{5000};   // no reply, or no new frame, for this long ends the tool
  milliseconds interval{100};   // pause before asking again for a frame
};

bool SourceOf(const std::string& url, Source& source) {
  if (StartsWithIgnoreCase(url, "mjpg://")) source = {Kind::Multipart, "http://" + url.substr(7)};
  else if (StartsWithIgnoreCase(url, "aviosys://")) source = {Kind::Framed, "http://" + url.substr(10)};
  else if (StartsWithIgnoreCase(url, "elmo://")) source = {Kind::Elmo, url};
  else if (StartsWithIgnoreCase(url, "http://")) source = {Kind::Polled, url};
  else return false;
  return true;
}

// Seconds as given on the command line ("0.5"); false for anything else.
bool ParseSeconds(const char* text, milliseconds& value) {
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(seconds >= 0) || seconds > 86400) return false;
  value = milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
  return true;
}

std::string SecondsText(milliseconds value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value.count()) / 1000);
  return text;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vorlane-streamgrab: %s\n", message.c_str());
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: vorlane-streamgrab URL -n COUNT -o FOLDER [-t SECONDS] [-i SECONDS]\n"
               "  URL: mjpg://, aviosys://, elmo:// or http:// followed by the camera's address\n"
               "  -t: time-out for a reply or a new frame (default 5)\n"
               "  -i: pause before asking again for a frame (default 0.1)\n");
  return 2;
}

// "404 Not Found" from the reply's status line; empty when there is none.
std::string StatusOf(const std::string& headerBlock) {
  const std::string line = headerBlock.substr(0, headerBlock.find("\r\n"));
  const size_t space = line.find(' ');
  return space == std::string::npos ? "" : line.substr(space + 1);
}

bool IsSuccess(const std::string& status) { return status.size() >= 3 && status[0] == '2'; }

bool DecodesAsJpeg(const Bytes& bytes) {
  DIBSection picture;
  try {
    return !bytes.empty() && LoadJPGFromBytes(picture, bytes);
  } catch (const ComError&) {
    return false;
  }
}

// Why a request got no usable reply, in the user's words.
std::string TransferFailure(const HttpTransfer& transfer, TransferResult result, milliseconds timeout) {
  const std::string& text = transfer.ErrorText();
  if (transfer.TimedOut() && text.starts_with("Connection not made"))
    return "no connection within " + SecondsText(timeout) + " s";
  if (transfer.TimedOut()) return "no reply within " + SecondsText(timeout) + " s";
  if (result == TransferResult::Broken) return "the camera broke off its reply: " + text;
  return "cannot reach the camera: " + text;
}

// Writes frames as they come; counts, names and checks them.
class FrameWriter {
 public:
  explicit FrameWriter(const Options& options) : options_(options) {}

  bool Done() const { return written_ >= options_.count; }
  // False with a message when the frame cannot be written. A frame equal to the last one is not
  // written; Stale() then tells whether the camera has been silent for too long.
  bool Offer(Bytes frame, std::string& error) {
    const auto now = std::chrono::steady_clock::now();
    if (written_ > 0 && frame == previous_) return true;
    lastNew_ = now;
    if (!DecodesAsJpeg(frame)) {
      error = "the camera sent no JPEG picture (" + std::to_string(frame.size()) + " bytes)";
      return false;
    }
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04ld.jpg", written_ + 1);
    const std::string path = JoinPath(options_.folder, name);
    if (!WriteFileBytes(path, frame)) {
      error = "cannot write " + path;
      return false;
    }
    std::printf("%s %zu bytes\n", path.c_str(), frame.size());
    std::fflush(stdout);
    previous_ = std::move(frame);
    ++written_;
    return true;
  }
  bool Stale() const { return std::chrono::steady_clock::now() - lastNew_ >= options_.timeout; }

 private:
  const Options& options_;
  Bytes previous_;
  long written_ = 0;
  std::chrono::steady_clock::time_point lastNew_ = std::chrono::steady_clock::now();
};

int GrabPolled(const Source& source, const Options& options) {
  HttpTransfer transfer({.connect = options.timeout, .receive = options.timeout});
  FrameWriter writer(options);
  for (bool first = true; !writer.Done(); first = false) {
    if (!first) std::this_thread::sleep_for(options.interval);
    Bytes body;
    const TransferResult result =
        transfer.Perform({.url = source.url, .userAgent = Jpg::kUserAgent}, [&](std::span<const uint8_t> piece) {
          if (body.size() + piece.size() > kMaxBody) return false;
          body.insert(body.end(), piece.begin(), piece.end());
          return true;
        });
    if (result != TransferResult::Done) return Fail(TransferFailure(transfer, result, options.timeout));
    const std::string status = StatusOf(transfer.HeaderBlock());
    if (!IsSuccess(status)) return Fail("the camera answered " + status);
    std::string error;
    if (!writer.Offer(std::move(body), error)) return Fail(error);
    if (writer.Stale()) return Fail("the camera sends no new frame within " + SecondsText(options.timeout) + " s");
  }
  return 0;
}

// After a stream reader failed to connect: the status of a plain request to the same address, so
// that an HTTP error is named.
std::string ProbeStatus(const std::string& url, const Options& options) {
  HttpTransfer transfer({.connect = options.timeout, .receive = options.timeout});
  size_t received = 0;
  transfer.Perform({.url = url, .userAgent = Jpg::kUserAgent}, [&](std::span<const uint8_t> piece) {
    received += piece.size();
    return received <= kProbeBody;
  });
  const std::string status = StatusOf(transfer.HeaderBlock());
  return IsSuccess(status) ? "" : status;
}

std::unique_ptr<ImageCap> StreamReader(const Source& source, const Options& options) {
  HttpReaderOptions http{.timeouts = {.connect = options.timeout, .receive = options.timeout}};
  switch (source.kind) {
    case Kind::Multipart: return std::make_unique<MJpg>(http);
    case Kind::Framed: return std::make_unique<AMJpg>(http);
    default: return Create<ImageCap>(kProgIdElmo4);
  }
}

int GrabStream(const Source& source, const Options& options) {
  auto reader = StreamReader(source, options);
  PropertySet settings;
  settings.WriteProperty("URL", PropertyValue::String(source.url));
  try {
    if (!reader->connect(settings.Contents())) return Fail("the reader did not connect");
  } catch (const ComError& error) {
    if (source.kind != Kind::Elmo) {
      if (std::string status = ProbeStatus(source.url, options); !status.empty())
        return Fail("the camera answered " + status);
    }
    return Fail("cannot connect: " + error.text + " (error " + std::to_string(error.number) + ")");
  }
  FrameWriter writer(options);
  try {
    while (!writer.Done()) {
      std::string error;
      if (!writer.Offer(reader->JpgData(), error)) return Fail(error);
      if (writer.Done()) break;
      if (writer.Stale()) return Fail("the camera sends no new frame within " + SecondsText(options.timeout) + " s");
      if (!reader->Connected()) return Fail("the camera closed the stream");
    }
  } catch (const ComError& error) {
    if (error.number == VLCapErrorNotConnected || error.number == VLCapErrorDisconnected)
      return Fail("the camera closed the stream");
    return Fail(error.text + " (error " + std::to_string(error.number) + ")");
  }
  reader->Disconnect();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string url;
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "-n" && hasValue) options.count = std::strtol(argv[++i], nullptr, 10);
    else if (arg == "-o" && hasValue) options.folder = argv[++i];
    else if (arg == "-t" && hasValue) {
      if (!ParseSeconds(argv[++i], options.timeout) || options.timeout.count() == 0) return Usage();
    } else if (arg == "-i" && hasValue) {
      if (!ParseSeconds(argv[++i], options.interval)) return Usage();
    } else if (url.empty() && !arg.starts_with("-")) url = arg;
    else return Usage();
  }
  Source source;
  if (url.empty() || options.folder.empty() || options.count < 1 || !SourceOf(url, source)) return Usage();
  if (!MakePath(options.folder)) return Fail("cannot make the folder " + options.folder);

  RegisterNetCapture();
  try {
    return source.kind == Kind::Polled ? GrabPolled(source, options) : GrabStream(source, options);
  } catch (const ComError& error) {
    return Fail(error.text + " (error " + std::to_string(error.number) + ")");
  }
}
