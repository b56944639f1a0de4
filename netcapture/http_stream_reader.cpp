#include "netcapture/http_stream_reader.h"

#include "netcapture/reader_common.h"
#include "netcapture/url.h"
#include "netcapture/vlcap_errors.h"

namespace vorlane::netcapture {

HttpStreamReader::HttpStreamReader(HttpReaderOptions options)
    : options_(options), transfer_(options.timeouts) {}

HttpStreamReader::~HttpStreamReader() {
  stop_ = true;
  StopWorker();
}

void HttpStreamReader::StopWorker() {
  transfer_.Stop();
  if (worker_.joinable()) worker_.join();
}

bool HttpStreamReader::connect(const Bytes& OptionData) {
  const std::string url = ReadOptions(OptionData).ReadString("URL");
  if (url.empty()) RaiseCapError(VLCapErrorDeviceNotFound, captext::kInvalidHostname);
  const auto parts = CrackURL(url);
  if (!parts) RaiseCapError(VLCapErrorDeviceNotFound, captext::kInvalidHostname);
  if (parts->schemeNumber != UrlScheme::Http) RaiseCapError(VLCapErrorDeviceNotFound, captext::kSessionFailed);
  if (!transfer_.Valid() || LibraryStringSearch() == nullptr) {
    RaiseCapError(VLCapErrorDeviceNotFound, captext::kSessionFailed);
  }

  StopWorker();  // a stream left from an earlier connect
  transfer_.ClearStop();
  frames_.BeginConnect();
  HttpRequest request{.url = HttpAddress(*parts), .userAgent = kUserAgent};
  worker_ = std::thread(&HttpStreamReader::Run, this, std::move(request));
  try {
    frames_.WaitConnected();
  } catch (const ComError&) {
    worker_.join();
    throw;
  }
  return true;
}

bool HttpStreamReader::Connected() { return frames_.Connected(); }

Bytes HttpStreamReader::JpgData() { return frames_.Fetch(options_.timeouts.receive); }

void HttpStreamReader::Disconnect() {
  stop_ = true;
  if (frames_.Connected()) transfer_.Stop();
}

void HttpStreamReader::Run(HttpRequest request) {
  parser_ = MakeParser();
  firstImageDeadline_.reset();
  ending_ = Ending::None;
  imageStored_ = false;
  const TransferResult result = transfer_.Perform(request, [this](auto chunk) { return OnChunk(chunk); });
  parser_.reset();
  frames_.End(ConnectFailure(result));
}

bool HttpStreamReader::OnChunk(std::span<const uint8_t> chunk) {
  if (!firstImageDeadline_) firstImageDeadline_ = options_.clock->Monotonic() + options_.firstImage;
  const ParseStatus status = parser_->Feed(chunk, [this](auto image) {
    frames_.Store(image);
    imageStored_ = true;
    if (ImageCapEvents* events = events_) events->PictureReady();
  });
  switch (status) {
    case ParseStatus::Ok: break;
    case ParseStatus::Overflow: ending_ = Ending::Overflow; return false;
    case ParseStatus::BadFrame: ending_ = Ending::BadFrame; return false;
  }
  if (frames_.Current() == FrameHandOver::State::Connecting) {
    // Checked even when this chunk completed the first image.
    if (options_.clock->Monotonic() > *firstImageDeadline_) {
      ending_ = Ending::FirstImageLate;
      return false;
    }
    if (!imageStored_) return true;
    frames_.MarkReceiving();
  }
  if (stop_) {
    ending_ = Ending::Stop;
    return false;
  }
  return true;
}

namespace {

// Whether the reply's status line ("HTTP/1.1 401 Unauthorized") says the camera wants other
// credentials.
bool CredentialsRefused(const std::string& headerBlock) {
  const size_t space = headerBlock.find(' ');
  return space != std::string::npos && headerBlock.compare(space + 1, 3, "401") == 0 &&
         (headerBlock.size() == space + 4 || headerBlock[space + 4] == ' ' || headerBlock[space + 4] == '\r');
}

}  // namespace

// What connect raises when the transfer ended before the first image.
ComError HttpStreamReader::ConnectFailure(TransferResult result) const {
  auto error = [](VLCapErrors number, const char* text) { return ComError(number, text); };
  if (ending_ != Ending::Stop && CredentialsRefused(transfer_.HeaderBlock())) {
    return error(VLCapErrorConnectFailed, captext::kLoginRefused);
  }
  switch (ending_) {
    case Ending::FirstImageLate:
    case Ending::BadFrame:
      return error(VLCapErrorImageTimeout, captext::kFirstImageMissing);
    case Ending::Overflow:
      return error(VLCapErrorDisconnected, captext::kReceiveFailed);
    case Ending::Stop:
    case Ending::None:
      break;
  }
  switch (result) {
    case TransferResult::BadAddress:
    case TransferResult::Refused:
      return error(VLCapErrorDeviceNotFound, captext::kRequestFailed);
    case TransferResult::NoReply:
      return error(VLCapErrorConnectFailed, captext::kServerFailed);
    case TransferResult::Broken:
      if (!transfer_.TimedOut()) return error(VLCapErrorDisconnected, captext::kReceiveFailed);
      break;  // silence
    case TransferResult::Done:  // the body ended
    case TransferResult::Stopped:
      break;
  }
  return error(VLCapErrorImageTimeout, captext::kFirstImageMissing);
}

std::unique_ptr<StreamParser> MJpg::MakeParser() const {
  return std::make_unique<MultipartParser>(LibraryStringSearch());
}

std::unique_ptr<StreamParser> AMJpg::MakeParser() const { return std::make_unique<FramedStreamParser>(); }

}  // namespace vorlane::netcapture
