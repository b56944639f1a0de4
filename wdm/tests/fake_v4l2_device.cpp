/*
 * Plays capture nodes in memory and passes frames from a test thread to the capture thread. A
 * buffer goes round: QBUF marks it queued, Deliver fills it and puts its index into done, DQBUF
 * hands the index out and counts it in dequeued, and the next QBUF takes that count back. The
 * eventfd counter of the streaming descriptor is what wakes a poll. Open, Close, Ioctl, Deliver
 * and the like take the one mutex before they call the private helpers, which rely on it being
 * held.
 */
#include "wdm/tests/fake_v4l2_device.h"

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vorlane::testing {
namespace {

// Distance between the mmap offsets of two buffers. QUERYBUF hands out index * step and Mmap
// divides to get the index back: buffer 3 has offset 50331648, and 50331648 / 16777216 is 3.
constexpr uint32_t kOffsetStep = 1u << 24;

// Clears the whole field and copies at most size - 1 bytes, so the text ends in a zero byte even
// when it is cut. size must be at least 1.
void CopyName(uint8_t* target, size_t size, const std::string& name) {
  std::memset(target, 0, size);
  std::memcpy(target, name.data(), std::min(size - 1, name.size()));
}

void CopyName(char* target, size_t size, const std::string& name) {
  CopyName(reinterpret_cast<uint8_t*>(target), size, name);
}

// 640 pixels of YUYV give 1280. A compressed format gives 0, since its rows have no fixed length,
// and Fit then sizes the buffer another way.
uint32_t BytesPerPixelRow(uint32_t fourcc, uint32_t width) {
  switch (fourcc) {
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_RGB24:
      return width * 3;
    case V4L2_PIX_FMT_GREY:
      return width;
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
      return 0;
    default:
      return width * 2;
  }
}

}  // namespace

// Closes the eventfds still open. No lock is taken, so other threads must have stopped using the
// device.
FakeV4l2Device::~FakeV4l2Device() {
  for (const auto& [fd, node] : open_) ::close(fd);
}

// The script needs at least one size, because front() is read here and in Fit; empty format and
// input lists are allowed.
std::string FakeV4l2Device::AddNode(FakeNodeScript script) {
  std::lock_guard lock(mutex_);
  const std::string path = "/dev/video" + std::to_string(paths_.size());
  auto node = std::make_unique<Node>();
  node->state.script = std::move(script);
  v4l2_format& format = node->state.format;
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.pixelformat = node->state.script.formats.empty() ? 0 : node->state.script.formats.front();
  format.fmt.pix.width = node->state.script.sizes.front().first;
  format.fmt.pix.height = node->state.script.sizes.front().second;
  // Fills in the derived fields, so REQBUFS has a sizeimage even without an S_FMT: 640x480 in YUYV
  // gives 614400 bytes.
  Fit(*node, format);
  for (const FakeControl& control : node->state.script.controls) node->state.values[control.id] = control.defaultValue;
  if (!node->state.script.inputs.empty()) {
    const v4l2_std_id standards = node->state.script.inputs.front().standards;
    // An input that takes any PAL variant starts with the full PAL mask, another one with its
    // whole mask.
    node->state.standard = standards & V4L2_STD_PAL ? V4L2_STD_PAL : standards;
  }
  paths_.push_back(path);
  nodes_[path] = std::move(node);
  return path;
}

FakeV4l2Device::NodeState FakeV4l2Device::State(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return nodes_.at(path)->state;
}

// Skips the range check of S_CTRL, so a test can also set a value outside the control's limits.
void FakeV4l2Device::SetControl(const std::string& path, uint32_t id, int32_t value) {
  std::lock_guard lock(mutex_);
  nodes_.at(path)->state.values[id] = value;
}

int FakeV4l2Device::MappedBuffers() const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const auto& [path, node] : nodes_)
    for (const Buffer& buffer : node->buffers) count += buffer.mapped ? 1 : 0;
  return count;
}

// Four bytes carry two neighbouring pixels, which share U and V. width * height must be even, or
// the last step would write past the end.
std::vector<uint8_t> FakeV4l2Device::YuyvFrame(uint32_t width, uint32_t height, uint8_t y, uint8_t u, uint8_t v) {
  std::vector<uint8_t> frame(size_t(width) * height * 2);
  for (size_t i = 0; i < frame.size(); i += 4) {
    frame[i] = y;
    frame[i + 1] = u;
    frame[i + 2] = y;
    frame[i + 3] = v;
  }
  return frame;
}

// With an empty path the order of the path text decides, so /dev/video10 comes before /dev/video2.
FakeV4l2Device::Node* FakeV4l2Device::Streaming(const std::string& path) {
  for (auto& [nodePath, node] : nodes_)
    if (node->state.streaming && (path.empty() || path == nodePath)) return node.get();
  return nullptr;
}

void FakeV4l2Device::Signal(Node& node) {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(node.streamingFd, &one, sizeof one);
}

// One read takes the counter back to 0, however many signals it holds. The descriptor is
// non-blocking, so the read also returns at once at 0.
void FakeV4l2Device::Drain(Node& node) {
  uint64_t count = 0;
  if (node.streamingFd >= 0) [[maybe_unused]] const ssize_t read = ::read(node.streamingFd, &count, sizeof count);
}

// Takes the queued buffer with the lowest index, not the one queued first: with 0 and 2 queued, 0
// is filled even if 2 was queued earlier.
bool FakeV4l2Device::Deliver(const std::vector<uint8_t>& data, const std::string& path) {
  std::lock_guard lock(mutex_);
  Node* node = Streaming(path);
  if (node == nullptr) return false;
  for (uint32_t index = 0; index < node->buffers.size(); ++index) {
    Buffer& buffer = node->buffers[index];
    if (!buffer.queued) continue;
    // Longer data is cut to the buffer. Shorter data leaves old bytes behind it, and bytesused
    // tells where the new ones end.
    const size_t size = std::min(data.size(), buffer.memory.size());
    // data() of an empty vector may be null, which memcpy must not get even for 0 bytes.
    if (size > 0) std::memcpy(buffer.memory.data(), data.data(), size);
    buffer.bytesused = static_cast<uint32_t>(size);
    buffer.queued = false;
    node->done.push_back(index);
    Signal(*node);
    return true;
  }
  return false;
}

// Has no time limit. The node is looked up anew at each wake-up, because it may have stopped
// streaming meanwhile.
void FakeV4l2Device::WaitConsumed(const std::string& path) {
  std::unique_lock lock(mutex_);
  consumed_.wait(lock, [&] {
    const Node* node = Streaming(path);
    // Both counts are needed: DQBUF empties done but sets dequeued to 1 while the frame is still
    // being read, and the QBUF that brings it to 0 ends the wait. A gone node hands out no more
    // buffers, so there the ENODEV answer counts instead.
    return node == nullptr || (node->gone ? node->goneSeen : node->done.empty() && node->dequeued == 0);
  });
}

// Marks the nodes that stream at this moment. The signal wakes a thread asleep in poll, which
// would otherwise not try a dequeue and learn of the loss. A stop or a new open does not reset
// gone.
void FakeV4l2Device::Unplug() {
  std::lock_guard lock(mutex_);
  for (auto& [path, node] : nodes_) {
    if (!node->state.streaming) continue;
    node->gone = true;
    Signal(*node);
  }
}

void FakeV4l2Device::SetNoSignal(bool on) {
  std::lock_guard lock(mutex_);
  for (auto& [path, node] : nodes_) node->noSignal = on;
}

void FakeV4l2Device::FailOpens(const std::string& path, int error) {
  std::lock_guard lock(mutex_);
  nodes_.at(path)->state.script.openError = error;
}

void FakeV4l2Device::RefuseSizes(const std::string& path, std::vector<std::pair<uint32_t, uint32_t>> sizes) {
  std::lock_guard lock(mutex_);
  nodes_.at(path)->state.script.refusedSizes = std::move(sizes);
}

std::vector<std::string> FakeV4l2Device::ListNodes() {
  std::lock_guard lock(mutex_);
  return paths_;
}

int FakeV4l2Device::Fail(int error) {
  errno = error;
  return -1;
}

// Each open gets its own eventfd, so several descriptors can share a node. It starts at 0, not
// readable.
int FakeV4l2Device::Open(const std::string& path, int /*flags*/) {
  std::lock_guard lock(mutex_);
  const auto found = nodes_.find(path);
  if (found == nodes_.end()) return Fail(ENOENT);
  if (found->second->state.script.openError != 0) return Fail(found->second->state.script.openError);
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return -1;
  open_[fd] = found->second.get();
  ++found->second->state.openDescriptors;
  return fd;
}

// Closing the descriptor that started the stream ends the stream; closing another one leaves it
// running. StopStreaming comes before ::close because it still reads from the eventfd.
int FakeV4l2Device::Close(int fd) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(fd);
  if (found == open_.end()) return Fail(EBADF);
  Node& node = *found->second;
  if (node.streamingFd == fd) StopStreaming(node);
  --node.state.openDescriptors;
  open_.erase(found);
  ::close(fd);
  consumed_.notify_all();
  return 0;
}

// Gives out the buffer's own memory, so what Deliver copies shows up at the mapped address. The
// address holds until a REQBUFS replaces the buffers.
void* FakeV4l2Device::Mmap(size_t length, int /*prot*/, int /*flags*/, int fd, off_t offset) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(fd);
  const size_t index = static_cast<size_t>(offset) / kOffsetStep;
  if (found == open_.end() || index >= found->second->buffers.size() ||
      length > found->second->buffers[index].memory.size()) {
    errno = EINVAL;
    return MAP_FAILED;
  }
  found->second->buffers[index].mapped = true;
  return found->second->buffers[index].memory.data();
}

int FakeV4l2Device::Munmap(void* address, size_t /*length*/) {
  std::lock_guard lock(mutex_);
  for (auto& [path, node] : nodes_)
    for (Buffer& buffer : node->buffers)
      if (buffer.memory.data() == address) buffer.mapped = false;
  return 0;
}

// Runs without mutex_. Sleeping here with the lock held would keep Deliver and Unplug from sending
// the signal that the poll waits for.
int FakeV4l2Device::Poll(pollfd* fds, nfds_t count, int timeoutMs) { return ::poll(fds, count, timeoutMs); }

int FakeV4l2Device::Ioctl(int fd, unsigned long request, void* arg) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(fd);
  if (found == open_.end()) return Fail(EBADF);
  return NodeIoctl(*found->second, fd, request, arg);
}

// Moves an asked format to one the script has instead of refusing it. An unknown pixel format
// becomes the first scripted one.
void FakeV4l2Device::Fit(const Node& node, v4l2_format& format) const {
  const FakeNodeScript& script = node.state.script;
  v4l2_pix_format& pix = format.fmt.pix;
  if (std::find(script.formats.begin(), script.formats.end(), pix.pixelformat) == script.formats.end())
    pix.pixelformat = script.formats.empty() ? 0 : script.formats.front();
  auto nearest = script.sizes.front();
  int64_t best = -1;
  for (const auto& size : script.sizes) {
    // Sum of both side differences, in 64 bits so that it can go below 0 before llabs. For 352x240
    // the default sizes give 528, 48 and 32, so 320x240 wins; at a tie the earlier size stays.
    const int64_t distance = std::llabs(int64_t(size.first) - pix.width) + std::llabs(int64_t(size.second) - pix.height);
    if (best < 0 || distance < best) {
      best = distance;
      nearest = size;
    }
  }
  pix.width = nearest.first;
  pix.height = nearest.second;
  pix.field = script.field;
  pix.bytesperline = BytesPerPixelRow(pix.pixelformat, pix.width);
  pix.sizeimage = pix.bytesperline != 0 ? pix.bytesperline * pix.height : pix.width * pix.height * 2;
  pix.colorspace = V4L2_COLORSPACE_SRGB;
}

// Drain has to run before streamingFd becomes -1, or a leftover signal would wake the next stream
// on the same descriptor. The buffers keep their memory and mappings but must be queued again.
void FakeV4l2Device::StopStreaming(Node& node) {
  Drain(node);
  node.state.streaming = false;
  node.streamingFd = -1;
  node.done.clear();
  node.dequeued = 0;
  for (Buffer& buffer : node.buffers) buffer.queued = false;
  consumed_.notify_all();
}

// Returns 0, or -1 with errno set. arg must point to the struct that belongs to the request.
int FakeV4l2Device::NodeIoctl(Node& node, int fd, unsigned long request, void* arg) {
  NodeState& state = node.state;
  const FakeNodeScript& script = state.script;
  switch (request) {
    case VIDIOC_QUERYCAP: {
      if (script.unreadable) return Fail(EIO);
      auto* caps = static_cast<v4l2_capability*>(arg);
      *caps = {};
      CopyName(caps->driver, sizeof caps->driver, "fake");
      CopyName(caps->card, sizeof caps->card, script.card);
      CopyName(caps->bus_info, sizeof caps->bus_info, "platform:fake");
      caps->device_caps = script.deviceCaps;
      caps->capabilities = script.deviceCaps | V4L2_CAP_DEVICE_CAPS;
      return 0;
    }
    case VIDIOC_ENUM_FMT: {
      auto* description = static_cast<v4l2_fmtdesc*>(arg);
      if (description->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || description->index >= script.formats.size())
        return Fail(EINVAL);
      // Saved because the next line clears the whole struct, the caller's index included.
      const uint32_t index = description->index;
      *description = {};
      description->index = index;
      description->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      description->pixelformat = script.formats[index];
      if (description->pixelformat == V4L2_PIX_FMT_MJPEG) description->flags = V4L2_FMT_FLAG_COMPRESSED;
      CopyName(description->description, sizeof description->description,
               std::string(reinterpret_cast<const char*>(&description->pixelformat), 4));
      return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
      auto* size = static_cast<v4l2_frmsizeenum*>(arg);
      if (std::find(script.formats.begin(), script.formats.end(), size->pixel_format) == script.formats.end() ||
          size->index >= script.sizes.size())
        return Fail(EINVAL);
      size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
      size->discrete = {script.sizes[size->index].first, script.sizes[size->index].second};
      return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
      auto* interval = static_cast<v4l2_frmivalenum*>(arg);
      static constexpr uint32_t kRates[] = {30, 15, 10, 5};
      if (interval->index >= 4) return Fail(EINVAL);
      interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
      interval->discrete = {1, kRates[interval->index]};
      return 0;
    }
    case VIDIOC_G_FMT:
      *static_cast<v4l2_format*>(arg) = state.format;
      return 0;
    case VIDIOC_TRY_FMT:
    case VIDIOC_S_FMT: {
      auto* format = static_cast<v4l2_format*>(arg);
      if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return Fail(EINVAL);
      const std::pair<uint32_t, uint32_t> asked{format->fmt.pix.width, format->fmt.pix.height};
      // A refused size fails for S_FMT alone; TRY_FMT still takes it. It is compared as asked,
      // before Fit moves it to a supported size.
      if (request == VIDIOC_S_FMT &&
          std::find(script.refusedSizes.begin(), script.refusedSizes.end(), asked) != script.refusedSizes.end())
        return Fail(EINVAL);
      // The buffers were sized for the current format, so it can't change while they exist. A
      // REQBUFS with count 0 frees them.
      if (request == VIDIOC_S_FMT && !node.buffers.empty()) return Fail(EBUSY);
      Fit(node, *format);
      if (request == VIDIOC_S_FMT) state.format = *format;
      return 0;
    }
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM: {
      auto* parm = static_cast<v4l2_streamparm*>(arg);
      // A denominator of 0 leaves the interval as it was. Other values are taken even if
      // ENUM_FRAMEINTERVALS does not list them.
      if (request == VIDIOC_S_PARM && parm->parm.capture.timeperframe.denominator != 0)
        state.timePerFrame = parm->parm.capture.timeperframe;
      parm->parm.capture = {};
      parm->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
      parm->parm.capture.timeperframe = state.timePerFrame;
      return 0;
    }
    case VIDIOC_REQBUFS: {
      auto* request_ = static_cast<v4l2_requestbuffers*>(arg);
      if (request_->memory != V4L2_MEMORY_MMAP) return Fail(EINVAL);
      if (state.streaming) return Fail(EBUSY);
      // Old buffers go first, with their memory and mapped flags. A count above 8 is cut and
      // reported back: 20 becomes 8.
      node.buffers.clear();
      node.buffers.resize(std::min<uint32_t>(request_->count, 8));
      for (Buffer& buffer : node.buffers) buffer.memory.assign(state.format.fmt.pix.sizeimage, 0);
      request_->count = static_cast<uint32_t>(node.buffers.size());
      return 0;
    }
    case VIDIOC_QUERYBUF: {
      auto* buffer = static_cast<v4l2_buffer*>(arg);
      if (buffer->index >= node.buffers.size()) return Fail(EINVAL);
      buffer->length = static_cast<uint32_t>(node.buffers[buffer->index].memory.size());
      buffer->m.offset = buffer->index * kOffsetStep;
      return 0;
    }
    case VIDIOC_QBUF: {
      auto* buffer = static_cast<v4l2_buffer*>(arg);
      if (buffer->index >= node.buffers.size() || node.buffers[buffer->index].queued) return Fail(EINVAL);
      // A buffer queued for the first time was not dequeued before, so the count must not go below
      // 0 for it.
      if (state.streaming && node.dequeued > 0) --node.dequeued;
      node.buffers[buffer->index].queued = true;
      consumed_.notify_all();
      return 0;
    }
    case VIDIOC_DQBUF: {
      auto* buffer = static_cast<v4l2_buffer*>(arg);
      // Comes before the look at done, so frames still waiting are lost with the device.
      if (node.gone) {
        node.goneSeen = true;
        consumed_.notify_all();
        return Fail(ENODEV);
      }
      if (!state.streaming || node.done.empty()) {
        // A signal left without a frame would make poll return again and again.
        Drain(node);
        return Fail(EAGAIN);
      }
      const uint32_t index = node.done.front();
      node.done.pop_front();
      ++node.dequeued;
      // With two frames done the descriptor must stay readable after the first dequeue, or poll
      // would sleep over the second.
      if (node.done.empty()) Drain(node);
      buffer->index = index;
      buffer->bytesused = node.buffers[index].bytesused;
      buffer->length = static_cast<uint32_t>(node.buffers[index].memory.size());
      buffer->field = state.format.fmt.pix.field;
      return 0;
    }
    case VIDIOC_STREAMON:
      if (node.buffers.empty()) return Fail(EINVAL);
      state.streaming = true;
      node.streamingFd = fd;
      ++state.streamOns;
      return 0;
    case VIDIOC_STREAMOFF:
      StopStreaming(node);
      return 0;
    case VIDIOC_G_INPUT:
      if (script.inputs.empty()) return Fail(ENOTTY);
      *static_cast<int*>(arg) = static_cast<int>(state.input);
      return 0;
    case VIDIOC_S_INPUT: {
      const int input = *static_cast<int*>(arg);
      if (input < 0 || static_cast<size_t>(input) >= script.inputs.size()) return Fail(EINVAL);
      if (state.streaming) return Fail(EBUSY);
      state.input = static_cast<uint32_t>(input);
      return 0;
    }
    case VIDIOC_ENUMINPUT: {
      auto* input = static_cast<v4l2_input*>(arg);
      if (input->index >= script.inputs.size()) return Fail(EINVAL);
      const FakeInput& scripted = script.inputs[input->index];
      const uint32_t index = input->index;
      *input = {};
      input->index = index;
      CopyName(input->name, sizeof input->name, scripted.name);
      input->type = scripted.type;
      input->std = scripted.standards;
      input->tuner = 0;
      if (index == state.input && node.noSignal) input->status = V4L2_IN_ST_NO_SIGNAL;
      return 0;
    }
    case VIDIOC_ENUMSTD: {
      static const std::pair<v4l2_std_id, const char*> kStandards[] = {
          {V4L2_STD_PAL, "PAL"}, {V4L2_STD_NTSC, "NTSC"}, {V4L2_STD_SECAM, "SECAM"}};
      auto* standard = static_cast<v4l2_standard*>(arg);
      // One input with a standard is enough for the node to list all three, whichever input is
      // selected.
      const bool analogue = std::any_of(script.inputs.begin(), script.inputs.end(),
                                        [](const FakeInput& input) { return input.standards != 0; });
      if (!analogue) return Fail(ENODATA);
      if (standard->index >= 3) return Fail(EINVAL);
      const uint32_t index = standard->index;
      *standard = {};
      standard->index = index;
      standard->id = kStandards[index].first;
      CopyName(standard->name, sizeof standard->name, kStandards[index].second);
      return 0;
    }
    case VIDIOC_G_STD:
      if (script.inputs.empty() || script.inputs[state.input].standards == 0) return Fail(ENODATA);
      *static_cast<v4l2_std_id*>(arg) = state.standard;
      return 0;
    case VIDIOC_S_STD: {
      const v4l2_std_id standard = *static_cast<v4l2_std_id*>(arg);
      // One shared bit is enough, and the mask is stored as asked, so a single PAL variant passes
      // on a PAL input.
      if (script.inputs.empty() || (script.inputs[state.input].standards & standard) == 0) return Fail(EINVAL);
      state.standard = standard;
      return 0;
    }
    case VIDIOC_G_FREQUENCY:
    case VIDIOC_S_FREQUENCY: {
      const bool tuner = std::any_of(script.inputs.begin(), script.inputs.end(),
                                     [](const FakeInput& input) { return input.type == V4L2_INPUT_TYPE_TUNER; });
      if (!tuner) return Fail(EINVAL);
      auto* frequency = static_cast<v4l2_frequency*>(arg);
      if (request == VIDIOC_S_FREQUENCY) state.frequency = frequency->frequency;
      frequency->type = V4L2_TUNER_ANALOG_TV;
      frequency->frequency = state.frequency;
      return 0;
    }
    case VIDIOC_QUERYCTRL:
    case VIDIOC_QUERY_EXT_CTRL: {
      const bool extended = request == VIDIOC_QUERY_EXT_CTRL;
      uint32_t id = extended ? static_cast<v4l2_query_ext_ctrl*>(arg)->id : static_cast<v4l2_queryctrl*>(arg)->id;
      const bool next = (id & V4L2_CTRL_FLAG_NEXT_CTRL) != 0;
      id &= ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
      const FakeControl* found = nullptr;
      for (const FakeControl& control : script.controls) {
        // With the NEXT flag this takes the smallest id above the asked one, whatever the script's
        // order: with ids 5, 9 and 7, NEXT after 5 finds 7, then 9, then nothing, which ends the
        // listing with EINVAL.
        if (next ? control.id > id && (found == nullptr || control.id < found->id) : control.id == id) found = &control;
      }
      if (found == nullptr) return Fail(EINVAL);
      if (extended) {
        auto* query = static_cast<v4l2_query_ext_ctrl*>(arg);
        *query = {};
        query->id = found->id;
        query->type = found->type;
        CopyName(query->name, sizeof query->name, found->name);
        query->minimum = found->minimum;
        query->maximum = found->maximum;
        query->step = static_cast<uint64_t>(found->step);
        query->default_value = found->defaultValue;
        query->flags = found->flags;
        query->elem_size = 4;
        query->elems = 1;
      } else {
        auto* query = static_cast<v4l2_queryctrl*>(arg);
        *query = {};
        query->id = found->id;
        query->type = found->type;
        CopyName(query->name, sizeof query->name, found->name);
        query->minimum = found->minimum;
        query->maximum = found->maximum;
        query->step = found->step;
        query->default_value = found->defaultValue;
        query->flags = found->flags;
      }
      return 0;
    }
    case VIDIOC_G_CTRL:
    case VIDIOC_S_CTRL: {
      auto* control = static_cast<v4l2_control*>(arg);
      const auto scripted = std::find_if(script.controls.begin(), script.controls.end(),
                                         [&](const FakeControl& c) { return c.id == control->id; });
      if (scripted == script.controls.end()) return Fail(EINVAL);
      if (request == VIDIOC_G_CTRL) {
        control->value = state.values[control->id];
        return 0;
      }
      // Both limits are allowed: Contrast takes 0 and 100 and refuses 101. The step is not
      // checked.
      if (control->value < scripted->minimum || control->value > scripted->maximum) return Fail(ERANGE);
      state.values[control->id] = control->value;
      return 0;
    }
    default:
      return Fail(ENOTTY);
  }
}

}  // namespace vorlane::testing
