/*
 * Streams video from a V4L2 node through memory-mapped buffers. Start maps and queues the buffers,
 * switches streaming on and launches the thread, which waits in Run, takes filled buffers,
 * converts those that are wanted and queues them again. Pictures leave by two routes: answered_,
 * guarded by mutex_, for a pending request, and the preview sink. The setup, the buffer list and
 * the conversion space are used by the thread without a lock, so Start fills them before the
 * thread exists and Stop joins it before unmapping.
 */
#include "wdm/capture_stream.h"

#include <libv4lconvert.h>
#include <sys/eventfd.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "vorlane/motion_library.h"
#include "wdm/frame_picture.h"

namespace vorlane {
namespace {

// Compressed frames vary in length, so TakeBuffer cannot demand sizeimage bytes of them.
bool Compressed(uint32_t fourcc) {
  return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG;
}

}  // namespace

CaptureStream::CaptureStream(V4l2Io& io, int fd, v4lconvert_data* convert, WdmLogger log)
    : io_(io), fd_(fd), convert_(convert), log_(std::move(log)) {}

// Also covers a Start that failed part way: Stop then unmaps the buffers that had been mapped.
CaptureStream::~CaptureStream() { Stop(); }

std::string CaptureStream::Start(const StreamSetup& setup) {
  setup_ = setup;
  const v4l2_pix_format& pix = setup.source.fmt.pix;
  width_ = static_cast<int32_t>(pix.width);
  // A single field holds half the lines, so a field of 288 lines gives a picture of 576.
  height_ = static_cast<int32_t>(setup.singleField ? 2 * pix.height : pix.height);
  target_ = setup.source;
  target_.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
  // Rows are packed without padding at 3 bytes a pixel; 640 by 480 needs 921600 bytes.
  target_.fmt.pix.bytesperline = pix.width * 3;
  target_.fmt.pix.sizeimage = pix.width * pix.height * 3;
  packed_.assign(target_.fmt.pix.sizeimage, 0);

  const std::string failure = "Could not start the video stream of " + setup.path + ": ";
  v4l2_requestbuffers request{};
  request.count = kBufferCount;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  if (io_.Ioctl(fd_, VIDIOC_REQBUFS, &request) != 0) return failure + std::strerror(errno);
  // The driver may change the count it was asked for, so this check and the loop use the returned
  // value.
  if (request.count < 2) return failure + "the device offers too few buffers";
  for (uint32_t i = 0; i < request.count; ++i) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = i;
    if (io_.Ioctl(fd_, VIDIOC_QUERYBUF, &buffer) != 0) return failure + std::strerror(errno);
    void* address = io_.Mmap(buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
    if (address == MAP_FAILED) return failure + std::strerror(errno);
    buffers_.push_back({address, buffer.length});
    if (io_.Ioctl(fd_, VIDIOC_QBUF, &buffer) != 0) return failure + std::strerror(errno);
  }
  // The thread polls this descriptor, so it has to exist before the thread starts.
  stop_.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!stop_.Valid()) return failure + std::strerror(errno);
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (io_.Ioctl(fd_, VIDIOC_STREAMON, &type) != 0) return "Could not control video stream";
  streaming_ = true;
  thread_ = std::thread([this] { Run(); });
  return {};
}

void CaptureStream::Stop() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    // Wakes the thread from a poll that has no time limit; without it the join could wait forever.
    [[maybe_unused]] const ssize_t written = write(stop_.Get(), &one, sizeof one);
    thread_.join();
  }
  if (streaming_) {
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    io_.Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    streaming_ = false;
  }
  Unmap();
}

void CaptureStream::Unmap() {
  if (buffers_.empty()) return;
  for (const Buffer& buffer : buffers_) io_.Munmap(buffer.address, buffer.length);
  buffers_.clear();
  // The count stays 0, which asks the driver to free its buffers; the mappings are removed first
  // because they refer to that memory.
  v4l2_requestbuffers release{};
  release.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  release.memory = V4L2_MEMORY_MMAP;
  io_.Ioctl(fd_, VIDIOC_REQBUFS, &release);
}

void CaptureStream::Request() {
  std::lock_guard lock(mutex_);
  requested_ = true;
  // Drops an earlier answer that was never collected, so TakeFrame cannot hand it out for this
  // request.
  answered_.reset();
}

void CaptureStream::CancelRequest() {
  std::lock_guard lock(mutex_);
  requested_ = false;
  answered_.reset();
}

std::shared_ptr<const DIBSection> CaptureStream::TakeFrame() {
  std::lock_guard lock(mutex_);
  // The request stays pending when there is no frame yet, so the caller can simply ask again.
  if (!answered_) return nullptr;
  requested_ = false;
  return std::move(answered_);
}

void CaptureStream::LogOnce(const std::string& kind, const std::string& line) {
  {
    std::lock_guard lock(mutex_);
    // A kind is logged once in the object's lifetime, so a fault that repeats with each frame does
    // not flood the log. The lock is released before the callback runs.
    if (!logged_.insert(kind).second) return;
  }
  if (log_) log_(line);
}

void CaptureStream::Run() {
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_.Get(), POLLIN, 0}};
    if (io_.Poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      LogOnce("poll", "Capture from " + setup_.path + " ended: " + std::strerror(errno));
      break;
    }
    // A requested stop returns without setting ended_, which is kept for a device that failed or
    // went away.
    if (fds[1].revents != 0) return;
    // Any event counts, including error flags, so that the dequeue in TakeBuffer can find out the
    // cause.
    if (fds[0].revents != 0 && !TakeBuffer()) break;
  }
  ended_ = true;
}

bool CaptureStream::TakeBuffer() {
  v4l2_buffer buffer{};
  buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buffer.memory = V4L2_MEMORY_MMAP;
  if (io_.Ioctl(fd_, VIDIOC_DQBUF, &buffer) != 0) {
    // No buffer was ready after all; the thread goes back to waiting.
    if (errno == EAGAIN) return true;
    const bool gone = errno == ENODEV;
    LogOnce("dqbuf", "Capture from " + setup_.path + " ended: " +
                         (gone ? std::string("the device was removed") : std::string(std::strerror(errno))));
    return false;
  }
  // The index comes from the driver and is checked before it selects a mapping.
  if (buffer.index >= buffers_.size()) {
    LogOnce("index", "The video device " + setup_.path + " returned an unknown buffer");
    return false;
  }
  const Buffer& mapped = buffers_[buffer.index];
  const uint32_t fourcc = setup_.source.fmt.pix.pixelformat;
  if (buffer.bytesused == 0) {
    LogOnce("empty", "The video device " + setup_.path + " delivered an empty buffer; such frames are dropped");
  } else if (buffer.bytesused > mapped.length ||
             (!Compressed(fourcc) && buffer.bytesused < setup_.source.fmt.pix.sizeimage)) {
    LogOnce("short", "The video device " + setup_.path + " delivered " + std::to_string(buffer.bytesused) +
                         " bytes for a frame of " + std::to_string(setup_.source.fmt.pix.sizeimage) +
                         "; such frames are dropped");
  } else {
    // Has to finish before the buffer is queued again below, since the driver may then overwrite
    // it. Dropped frames are queued again too, or the driver would run out of buffers.
    Convert(static_cast<const uint8_t*>(mapped.address), buffer.bytesused);
  }
  if (io_.Ioctl(fd_, VIDIOC_QBUF, &buffer) != 0) {
    LogOnce("qbuf", "Capture from " + setup_.path + " ended: " + std::strerror(errno));
    return false;
  }
  return true;
}

bool CaptureStream::NoSignal() {
  int index = 0;
  // If the input cannot be queried, the signal is taken as present and the frame is converted
  // normally.
  if (io_.Ioctl(fd_, VIDIOC_G_INPUT, &index) != 0) return false;
  v4l2_input input{};
  input.index = static_cast<uint32_t>(index);
  if (io_.Ioctl(fd_, VIDIOC_ENUMINPUT, &input) != 0) return false;
  return (input.status & V4L2_IN_ST_NO_SIGNAL) != 0;
}

std::shared_ptr<DIBSection> CaptureStream::FreePicture() {
  std::unique_ptr<DIBSection> picture;
  {
    std::lock_guard lock(pool_->mutex);
    if (!pool_->spare.empty()) {
      picture = std::move(pool_->spare.back());
      pool_->spare.pop_back();
    }
  }
  if (!picture) picture = std::make_unique<DIBSection>();
  // The deleter holds its own reference to the pool, so a picture can be released after the stream
  // is gone.
  return std::shared_ptr<DIBSection>(picture.release(), [pool = pool_](DIBSection* released) {
    // Declared before the lock, so a surplus picture is freed after the mutex has been released.
    std::unique_ptr<DIBSection> owned(released);
    std::lock_guard lock(pool->mutex);
    // The cell's frame, a frame in hand-over and a preview frame are the most in use at once.
    if (pool->spare.size() < 3) pool->spare.push_back(std::move(owned));
  });
}

void CaptureStream::Convert(const uint8_t* data, size_t size) {
  bool forRequest = false;
  {
    std::lock_guard lock(mutex_);
    forRequest = requested_ && !answered_;
  }
  PreviewSink* preview = setup_.preview;
  const bool forPreview = preview != nullptr && preview->ReadyForPreview();
  // Conversion is the costly part, so a frame nobody wants is skipped here.
  if (!forRequest && !forPreview) return;

  std::shared_ptr<DIBSection> picture = FreePicture();
  const int32_t rows = static_cast<int32_t>(setup_.source.fmt.pix.height);
  if (NoSignal()) {
    if (!picture->Create(width_, height_)) return;
    FillBlue(*picture);
  } else {
    // The library reads the source in place but its signature takes it writable.
    const int converted = v4lconvert_convert(convert_, &setup_.source, &target_, const_cast<uint8_t*>(data),
                                             static_cast<int>(size), packed_.data(), static_cast<int>(packed_.size()));
    // A negative result or a short one both mean there is no complete picture.
    if (converted < static_cast<int>(packed_.size())) {
      LogOnce("convert", "A frame of " + setup_.path + " could not be converted (" +
                             v4lconvert_get_error_message(convert_) + "); such frames are dropped");
      return;
    }
    const bool made = setup_.singleField ? PictureFromField(packed_.data(), width_, rows, *picture)
                                         : PictureFromPackedRows(packed_.data(), width_, rows, *picture);
    if (!made) return;
    const int16_t mode = setup_.flip != nullptr ? setup_.flip->load() : 0;
    if (mode > 0 && setup_.motion != nullptr && setup_.motion->HasFlipImage())
      setup_.motion->FlipImage(picture->Bits(), static_cast<int16_t>(width_), static_cast<int16_t>(height_), mode);
  }
  std::shared_ptr<const DIBSection> frame = std::move(picture);
  if (forRequest) {
    std::lock_guard lock(mutex_);
    // Checked again because the request may have been cancelled while the frame was being
    // converted.
    if (requested_ && !answered_) answered_ = frame;
  }
  // Request and preview share one picture, so the flip has to be done before this point.
  if (forPreview) preview->ShowPreview(std::move(frame));
}

}  // namespace vorlane
