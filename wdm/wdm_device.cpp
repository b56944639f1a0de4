/*
 * Drives one capture device: selecting it opens its node, starting capture negotiates a format and
 * hands the node and converter to a CaptureStream, and the caller then polls for single frames.
 * The node can be open without a stream, which is when sizes are read from the driver and settings
 * are written directly. Changes of format, rate or input during capture tear down the stream but
 * keep the node open, then start again with the stored values. Results are reported through
 * lastError_, which most calls reset first, so it must be read straight after the call it belongs
 * to.
 */
#include "wdm/wdm_device.h"

#include <fcntl.h>
#include <libv4l-plugin.h>
#include <libv4lconvert.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>

#include "wdm/device_list.h"
#include "wdm/device_settings.h"

namespace vorlane {
namespace {

constexpr const char* kNoDevices = "There are no available capture devices on the system";
constexpr const char* kNotAvailable = "No device available or requested device does not exist";
constexpr const char* kTimeout = "Timeout waiting for frame";
constexpr const char* kNoFormat = "Could not set the capture device to a compatible video format.";

std::string NoLocalDevices(const std::string& name) {
  return "There are no local capture devices available for selection. The most likely\ncause of this error, is that "
         "the device '" +
         name +
         "' has been removed since\nit was last used. Please reconnect this device, or select a network source\nto "
         "capture from.";
}

std::string NotFound(const std::string& name) {
  return "The selected device '" + name +
         "' could not be found on this system.\n\nThe most likely cause of this error, is that it is no longer "
         "plugged in,\nor has been removed from its slot. Please reconnect the device, or choose\nanother device to "
         "capture from.";
}

std::string Refused(const std::string& name) {
  return "The selected device '" + name +
         "' is known to be incompatible with the\nLinux video capture system.\n\nThere may be updated drivers "
         "available for this device which\nresolve this incompatibility.";
}

std::string OpenFailure(const std::string& path, int error) {
  std::string text = "Could not open the video device " + path + ": " + std::strerror(error) + ".";
  if (error == EACCES) text += " The user must be a member of the \"video\" group.";
  if (error == EBUSY) text += " Another program may be using it.";
  return text;
}

std::string Busy(const std::string& path) {
  return "The video device " + path + " is busy (" + std::strerror(EBUSY) + "). Another program may be using it.";
}

// These field orders deliver half the picture's lines per buffer, so a height reported by the
// driver must be doubled.
bool SingleField(uint32_t field) {
  return field == V4L2_FIELD_TOP || field == V4L2_FIELD_BOTTOM || field == V4L2_FIELD_ALTERNATE;
}

// libv4lconvert reaches the node through the seam.
int ConvertIoctl(void* io, int fd, unsigned long request, void* arg) {
  // The first argument is the V4l2Io that OpenNode registers along with kConvertOps.
  return static_cast<V4l2Io*>(io)->Ioctl(fd, request, arg);
}
ssize_t ConvertRead(void*, int, void*, size_t) {
  errno = EINVAL;
  return -1;
}
ssize_t ConvertWrite(void*, int, const void*, size_t) {
  errno = EINVAL;
  return -1;
}
// Nothing to release here: the V4l2Io belongs to the caller, and CloseNode closes the descriptor.
void ConvertClose(void*) {}
const libv4l_dev_ops kConvertOps = {nullptr, ConvertClose, ConvertIoctl, ConvertRead, ConvertWrite,
                                    nullptr, nullptr,      nullptr,      nullptr,     nullptr,
                                    nullptr, nullptr};

}  // namespace

// io is kept by reference and is still used by the destructor, so it must outlive the device.
WDMDevice::WDMDevice(V4l2Io& io, const Clock& clock, std::unique_ptr<DeviceDialogs> dialogs, WdmLogger log)
    : io_(io), clock_(clock), dialogs_(std::move(dialogs)), log_(std::move(log)) {}

WDMDevice::~WDMDevice() { StopCapture(); }

void WDMDevice::Log(const std::string& line) {
  if (log_) log_(line);
}

// --- Listing ---

void WDMDevice::EnumerateDevices() {
  names_ = DeviceList::Read(io_).Names();
  nextName_ = 0;
  nameReturned_ = false;
  lastError_ = kWDMSuccess;
}

// nameReturned_ is kept, so DeviceName after a release still ends with success if a name was
// handed out before.
void WDMDevice::ReleaseDeviceList() {
  names_.clear();
  nextName_ = 0;
  lastError_ = kWDMSuccess;
}

// Hands out one name per call and an empty string at the end. With two devices the third call
// returns empty with success; with none, the first call returns empty with the no-devices error.
std::string WDMDevice::DeviceName() {
  if (nextName_ < names_.size()) {
    nameReturned_ = true;
    lastError_ = kWDMSuccess;
    return names_[nextName_++];
  }
  lastError_ = nameReturned_ ? kWDMSuccess : kNoDevices;
  return {};
}

// --- Selection and the node ---

void WDMDevice::SelectDevice(const std::string& DevName) {
  // Closes the old node before path_ changes; otherwise OpenNode would see an open descriptor and
  // keep the previous device.
  StopCapture();
  path_.clear();
  format_.reset();
  const DeviceList list = DeviceList::Read(io_);
  const DeviceList::Match match = list.Find(DevName);
  if (!match.recognised) {
    lastError_ = list.Nodes().empty() ? NoLocalDevices(DevName) : NotFound(DevName);
    return;
  }
  for (const std::string& refused : RefusedDeviceNames()) {
    // Matches a prefix, so one refused entry covers each card name that begins with it.
    if (match.card.rfind(refused, 0) == 0) {
      lastError_ = Refused(DevName);
      return;
    }
  }
  if (match.node < 0) {
    lastError_ = kNotAvailable;
    return;
  }
  path_ = list.Nodes()[static_cast<size_t>(match.node)].path;
  if (!OpenNode()) return;
  lastError_ = kWDMSuccess;
  // Called for its side effect: it takes the node's current size as the requested size. A failure
  // there replaces the success set above.
  int32_t width = 0, height = 0;
  GetVideoFrameSize(width, height);
}

// Does nothing if the node is already open, so callers can use it freely to reopen after
// StopCapture. With no path it fails and leaves lastError_ alone, which keeps the reason a
// selection failed.
bool WDMDevice::OpenNode() {
  if (fd_ >= 0) return true;
  if (path_.empty()) return false;
  fd_ = io_.Open(path_, O_RDWR | O_NONBLOCK);
  if (fd_ < 0) {
    lastError_ = OpenFailure(path_, errno);
    return false;
  }
  convert_ = v4lconvert_create_with_dev_ops(fd_, &io_, &kConvertOps);
  if (convert_ == nullptr) {
    lastError_ = "Could not prepare the format conversion of the video device " + path_ + ".";
    CloseNode();
    return false;
  }
  return true;
}

// The converter works on the descriptor, so it goes first. Also copes with a node that is half
// open or already closed.
void WDMDevice::CloseNode() {
  if (convert_ != nullptr) v4lconvert_destroy(convert_);
  convert_ = nullptr;
  if (fd_ >= 0) io_.Close(fd_);
  fd_ = -1;
}

// --- Capture ---

void WDMDevice::CaptureDevice(FrameCell& cell, PreviewSink* preview) {
  if (stream_) {
    lastError_ = "Already Capturing";
    return;
  }
  if (!OpenNode()) {
    StopCapture();
    return;
  }
  // Only the address is kept: the cell must stay alive as long as WaitForFrame may deliver into
  // it.
  cell_ = &cell;
  preview_ = preview;
  lastError_ = kWDMSuccess;
  StartCapture();
}

// Shared by first starts and restarts; needs an open node. An out-of-range rate falls back to 10
// rather than to the nearest limit, so 60 becomes 10, not 30.
void WDMDevice::StartCapture() {
  if (fps_ < 1 || fps_ > 30) fps_ = 10;
  if (requestedWidth_ < 1) requestedWidth_ = 352;
  if (requestedHeight_ < 1) requestedHeight_ = 288;

  // Stored settings go in before the format is set, so the format chosen below has the last word.
  // Clearing pending_ keeps a later restart from applying them again.
  if (pending_ && stored_) {
    ApplyDeviceSettings(io_, fd_, *stored_);
    pending_ = false;
  }

  v4l2_format source{};
  source.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // A format chosen by dialog or record is used as it is; without one, the converter picks the
  // source format.
  if (format_) {
    source.fmt.pix.pixelformat = format_->fourcc;
    source.fmt.pix.field = format_->field;
  } else {
    // The node's own format from which libv4lconvert makes BGR24 at the requested size.
    v4l2_format target{};
    target.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    target.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    target.fmt.pix.width = static_cast<uint32_t>(requestedWidth_);
    target.fmt.pix.height = static_cast<uint32_t>(requestedHeight_);
    target.fmt.pix.field = V4L2_FIELD_ANY;
    if (v4lconvert_try_format(convert_, &target, &source) != 0) {
      FailCapture(kNoFormat);
      return;
    }
  }
  source.fmt.pix.width = static_cast<uint32_t>(requestedWidth_);
  source.fmt.pix.height = static_cast<uint32_t>(requestedHeight_);
  // The driver writes the format it really chose back into source, and the stream is set up from
  // that, not from the request.
  if (io_.Ioctl(fd_, VIDIOC_S_FMT, &source) != 0) {
    FailCapture(errno == EBUSY ? Busy(path_) : kNoFormat);
    return;
  }

  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  parm.parm.capture.timeperframe = {1, static_cast<uint32_t>(fps_)};
  io_.Ioctl(fd_, VIDIOC_S_PARM, &parm);  // a node without frame rates keeps its own

  StreamSetup setup;
  setup.path = path_;
  setup.source = source;
  setup.singleField = SingleField(source.fmt.pix.field);
  setup.preview = noRender_ != 0 ? nullptr : preview_;
  // The stream gets the addresses of these members, not copies of their values.
  setup.flip = &flip_;
  setup.motion = &motion_;
  stream_ = std::make_unique<CaptureStream>(io_, fd_, convert_, log_);
  const std::string failure = stream_->Start(setup);
  // FailCapture also stops this stream, so Stop must cope with a stream whose Start has failed.
  if (!failure.empty()) {
    FailCapture(failure);
    return;
  }
  // The size really obtained replaces the request, so a restart asks for what worked.
  deviceWidth_ = requestedWidth_ = stream_->Width();
  deviceHeight_ = requestedHeight_ = stream_->Height();
  // A restart destroys the old stream together with its request. Asking again lets a caller who is
  // already waiting get a frame instead of a time-out.
  if (requestPending_) stream_->Request();
}

// Unlike StopCapture, keeps the node open and the pending request alive. Does nothing when no
// capture runs.
void WDMDevice::Restart() {
  if (!stream_) return;
  stream_->Stop();
  stream_.reset();
  RestartCapture();
}

void WDMDevice::FailCapture(const std::string& why) {
  // Must come first: StopCapture clears captureLost_, which is set below.
  StopCapture();
  lastError_ = why;
  if (!restarting_) return;  // a first start reports the failure to its caller
  captureLost_ = why;
  Log("Capture stopped: " + why);
}

// The flag makes FailCapture remember the failure for WaitForFrame, since no caller of
// CaptureDevice is there to read it.
void WDMDevice::RestartCapture() {
  restarting_ = true;
  StartCapture();
  restarting_ = false;
}

void WDMDevice::StopCapture() {
  // Ignores a nested call made while a stop is under way.
  if (stopping_) return;
  stopping_ = true;
  captureLost_.clear();
  // The stream uses the descriptor and the converter, so it must end before CloseNode releases
  // them.
  if (stream_) stream_->Stop();
  stream_.reset();
  CloseNode();
  requestPending_ = false;
  stopping_ = false;
}

// A poll that does not wait: the first call places a request, and later calls collect the frame or
// end with a time-out. BoolDone of 1 means the request is over, not that it succeeded; lastError_
// tells which.
void WDMDevice::WaitForFrame(int32_t& BoolDone) {
  lastError_ = kWDMSuccess;
  // captureLost_ stays set until StopCapture, so further calls fail in the same way.
  if (!stream_ && !captureLost_.empty()) {
    // A restart failed: the request ends at once, failed, so the caller counts a lost feed.
    lastError_ = captureLost_;
    BoolDone = 1;
    return;
  }
  if (!stream_) {
    BoolDone = 0;
    return;
  }
  const auto now = clock_.Monotonic();
  if (!requestPending_) {
    stream_->Request();
    requestPending_ = true;
    requestTime_ = now;
    BoolDone = 0;
    return;
  }
  if (auto frame = stream_->TakeFrame()) {
    cell_->frame = std::move(frame);
    requestPending_ = false;
    requestTime_ = now;
    BoolDone = 1;
    return;
  }
  // Before the time-out BoolDone is left untouched, so the caller must set it to 0 beforehand.
  if (now - requestTime_ > kFrameTimeout) {
    lastError_ = kTimeout;
    // Withdraws the request, so that a late frame is not taken as the answer to the next one.
    stream_->CancelRequest();
    requestPending_ = false;
    BoolDone = 1;
  }
}

// Asks the running stream, or else the driver, opening the node if needed. On failure width and
// height keep the caller's values.
void WDMDevice::GetVideoFrameSize(int32_t& width, int32_t& height) {
  if (stream_) {
    width = stream_->Width();
    height = stream_->Height();
    return;
  }
  if (!OpenNode()) return;
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (io_.Ioctl(fd_, VIDIOC_G_FMT, &format) != 0) {
    lastError_ = "Can't retrieve video size from stream";
    return;
  }
  width = static_cast<int32_t>(format.fmt.pix.width);
  // A node that delivers single fields of 240 lines is reported as 480 high.
  height = static_cast<int32_t>(format.fmt.pix.height) * (SingleField(format.fmt.pix.field) ? 2 : 1);
  // Without a stream, the driver's size also replaces the requested one.
  deviceWidth_ = requestedWidth_ = width;
  deviceHeight_ = requestedHeight_ = height;
  lastError_ = kWDMSuccess;
}

// Ignored while the node is closed. The values are only stored: a running stream keeps its own
// until the next start.
void WDMDevice::SetStreamProperties(const StreamProperties& properties) {
  lastError_ = kWDMSuccess;
  if (fd_ < 0) return;
  requestedWidth_ = properties.width;
  requestedHeight_ = properties.height;
  fps_ = properties.fps;
}

void WDMDevice::GetStreamProperties(StreamProperties& properties) {
  lastError_ = kWDMSuccess;
  if (fd_ < 0) {
    properties = {352, 288, 10};
    return;
  }
  // The two results are not used; the call brings requestedWidth_ and requestedHeight_ up to date.
  int32_t width = 0, height = 0;
  GetVideoFrameSize(width, height);
  properties = {requestedWidth_, requestedHeight_, fps_};
}

// --- Settings record ---

std::string WDMDevice::DeviceParameters() {
  lastError_ = kWDMSuccess;
  if (fd_ < 0) return {};
  DeviceState state = ReadDeviceState(io_, fd_);
  stored_ = state;
  // The state just read is also queued, so the next start puts it back on the device.
  pending_ = true;
  return EncodeDeviceRecord(state);
}

void WDMDevice::DeviceParameters(const std::string& settings) {
  lastError_ = kWDMSuccess;
  std::string why;
  std::optional<DeviceState> state = DecodeDeviceRecord(settings, why);
  if (!state) {
    // A bad record leaves lastError_ at success and is logged only the first time, however often
    // it is passed in.
    if (logged_.insert("record").second) Log("Device settings ignored: " + why);
    return;
  }
  stored_ = state;
  if (fd_ < 0) return;
  pending_ = true;
  if (!state->format) return;
  const DeviceFormat& wanted = *state->format;
  // Without a stream there is nothing to compare with, so the format is applied regardless.
  bool changed = true;
  if (stream_) {
    const v4l2_pix_format& running = stream_->Source().fmt.pix;
    // Whole frames per second, rounded down: 30000/1001 gives 29. A zero denominator means no
    // rate, and the current one stays.
    const int32_t rate = wanted.rateDenominator != 0 ? int32_t(wanted.rateNumerator / wanted.rateDenominator) : fps_;
    changed = running.pixelformat != wanted.fourcc || running.width != wanted.width ||
              running.height != wanted.height || running.field != wanted.field || rate != fps_;
  }
  // An equal format does not interrupt the running capture.
  if (changed) ChangeFormat(wanted);
}

// --- Dialogs ---

void WDMDevice::GetDeviceDialogCaps(int32_t& DevCaps) {
  lastError_ = kWDMSuccess;
  if (fd_ < 0) {
    DevCaps = 10;
    return;
  }
  // The bits 4 to 64 are the ids DisplayConfigDialog accepts: 4 source, 8 format, 16 frame rate,
  // 32 input, 64 tuner.
  int32_t caps = 8 | 16 | 128;
  if (!WritableControls(io_, fd_).empty()) caps |= 4;
  const std::vector<v4l2_input> inputs = Inputs(io_, fd_);
  if (inputs.size() > 1) caps |= 32;
  for (const v4l2_input& input : inputs)
    if (input.type == V4L2_INPUT_TYPE_TUNER) caps |= 64;
  DevCaps = caps;
}

// Ids 1 and 4 open the same dialog. Unknown ids, a closed node or missing dialogs do nothing and
// leave lastError_ as it was.
void WDMDevice::DisplayConfigDialog(int32_t DialogID) {
  switch (DialogID) {
    case 1:
    case 4:
      ShowFilterConfig();
      break;
    case 8:
      ShowPinConfig();
      break;
    case 16:
      ShowFrameRateDialog();
      break;
    case 32:
      if (dialogs_ && fd_ >= 0) dialogs_->ShowInput(*this);
      break;
    case 64:
      if (dialogs_ && fd_ >= 0) dialogs_->ShowTuner(*this);
      break;
    default:
      break;
  }
}

void WDMDevice::ShowFilterConfig() {
  if (dialogs_ && fd_ >= 0) dialogs_->ShowSource(*this);
}

void WDMDevice::ShowPinConfig() {
  if (dialogs_ && fd_ >= 0) dialogs_->ShowFormat(*this);
}

void WDMDevice::ShowFrameRateDialog() {
  if (!dialogs_ || fd_ < 0) return;
  const std::optional<int32_t> rate = dialogs_->ShowFrameRate(fps_);
  if (!rate) return;
  // StartCapture checks the range, so a rate outside 1 to 30 becomes 10 on the restart.
  fps_ = *rate;
  Restart();
}

void WDMDevice::ChangeFormat(const DeviceFormat& format) {
  // Stays in force for later starts until another device is selected.
  format_ = format;
  requestedWidth_ = static_cast<int32_t>(format.width);
  requestedHeight_ = static_cast<int32_t>(format.height);
  if (format.rateDenominator != 0) fps_ = static_cast<int32_t>(format.rateNumerator / format.rateDenominator);
  if (stream_) {
    Restart();
  } else if (fd_ >= 0) {
    v4l2_format source{};
    source.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    source.fmt.pix.pixelformat = format.fourcc;
    source.fmt.pix.width = format.width;
    source.fmt.pix.height = format.height;
    source.fmt.pix.field = format.field;
    // The result is not checked; StartCapture sets the format again and reports a failure.
    io_.Ioctl(fd_, VIDIOC_S_FMT, &source);
  }
}

void WDMDevice::ChangeInput(uint32_t input, std::optional<uint64_t> standard) {
  if (fd_ < 0) return;
  // Noted now, because stream_ is empty by the time the restart is decided.
  const bool running = stream_ != nullptr;
  if (running) {
    stream_->Stop();
    stream_.reset();
  }
  // Only input and standard are filled in; the other parts stay empty.
  DeviceState state;
  state.input = input;
  state.standard = standard;
  ApplyDeviceSettings(io_, fd_, state);
  if (running) RestartCapture();
}

}  // namespace vorlane
