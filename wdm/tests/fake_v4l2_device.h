// A scripted set of V4L2 nodes behind the V4l2Io seam. Each node answers the ioctls the library
// uses from its script; open descriptors are real eventfds, so the capture thread polls them as it
// polls a device. The test delivers frames into queued buffers and waits until the capture
// thread has given them back.
#pragma once

#include <linux/videodev2.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "wdm/v4l2_io.h"

namespace vorlane::testing {

struct FakeControl {
  uint32_t id = 0;
  std::string name;
  uint32_t type = V4L2_CTRL_TYPE_INTEGER;
  int32_t minimum = 0;
  int32_t maximum = 255;
  int32_t step = 1;
  int32_t defaultValue = 128;
  uint32_t flags = 0;
};

struct FakeInput {
  std::string name;
  uint32_t type = V4L2_INPUT_TYPE_CAMERA;
  v4l2_std_id standards = 0;  // analogue inputs
};

struct FakeNodeScript {
  std::string card = "Fake Camera";
  uint32_t deviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
  int openError = 0;        // errno of every open (EBUSY, EACCES)
  bool unreadable = false;  // QUERYCAP fails
  std::vector<uint32_t> formats = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG};
  std::vector<std::pair<uint32_t, uint32_t>> sizes = {{640, 480}, {352, 288}, {320, 240}};
  uint32_t field = V4L2_FIELD_NONE;
  std::vector<std::pair<uint32_t, uint32_t>> refusedSizes;  // S_FMT answers EINVAL
  std::vector<FakeInput> inputs = {{"Camera 1"}};
  std::vector<FakeControl> controls = {{V4L2_CID_BRIGHTNESS, "Brightness"},
                                       {V4L2_CID_CONTRAST, "Contrast", V4L2_CTRL_TYPE_INTEGER, 0, 100, 1, 50},
                                       {V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic",
                                        V4L2_CTRL_TYPE_BOOLEAN, 0, 1, 1, 1}};
};

class FakeV4l2Device final : public V4l2Io {
 public:
  FakeV4l2Device() = default;
  ~FakeV4l2Device() override;

  // --- Script ---
  // Adds /dev/videoN (N counting from 0 in the order of adding).
  std::string AddNode(FakeNodeScript script = {});
  // Puts one frame into the first queued buffer of the streaming node: bytesused is the data's
  // size. False when no buffer is queued (the frame is lost, as on a device).
  // `path` names the node when several stream.
  bool Deliver(const std::vector<uint8_t>& data, const std::string& path = {});
  // Waits until the capture thread has given back every delivered buffer (after Unplug: until it
  // was told the device is gone), or streaming stopped.
  void WaitConsumed(const std::string& path = {});
  // The next dequeue fails with ENODEV, as when the camera is unplugged.
  void Unplug();
  void SetNoSignal(bool on);
  // Later opens of the node fail with this errno (0: they succeed again).
  void FailOpens(const std::string& path, int error);
  // Later S_FMT of these sizes on the node answer EINVAL (none: every size is taken again).
  void RefuseSizes(const std::string& path, std::vector<std::pair<uint32_t, uint32_t>> sizes);

  // --- Record ---
  struct NodeState {
    FakeNodeScript script;
    v4l2_format format{};
    v4l2_fract timePerFrame{1, 30};
    uint32_t input = 0;
    v4l2_std_id standard = 0;
    uint32_t frequency = 0;
    std::map<uint32_t, int32_t> values;
    int streamOns = 0;
    int openDescriptors = 0;
    bool streaming = false;
  };
  // A copy of the node's state.
  NodeState State(const std::string& path) const;
  void SetControl(const std::string& path, uint32_t id, int32_t value);
  int MappedBuffers() const;

  // Test pictures.
  static std::vector<uint8_t> YuyvFrame(uint32_t width, uint32_t height, uint8_t y, uint8_t u, uint8_t v);

  // --- V4l2Io ---
  std::vector<std::string> ListNodes() override;
  int Open(const std::string& path, int flags) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  void* Mmap(size_t length, int prot, int flags, int fd, off_t offset) override;
  int Munmap(void* address, size_t length) override;
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;

 private:
  struct Buffer {
    std::vector<uint8_t> memory;
    bool queued = false;
    bool mapped = false;
    uint32_t bytesused = 0;
  };
  struct Node {
    NodeState state;
    std::vector<Buffer> buffers;
    std::deque<uint32_t> done;
    int dequeued = 0;
    int streamingFd = -1;
    bool gone = false;
    bool goneSeen = false;  // a dequeue has answered ENODEV
    bool noSignal = false;
  };

  int Fail(int error);
  int NodeIoctl(Node& node, int fd, unsigned long request, void* arg);
  void Fit(const Node& node, v4l2_format& format) const;
  void StopStreaming(Node& node);
  void Signal(Node& node);
  void Drain(Node& node);
  // The streaming node of that path, or the first streaming node for "".
  Node* Streaming(const std::string& path);

  mutable std::mutex mutex_;
  std::condition_variable consumed_;
  std::vector<std::string> paths_;
  std::map<std::string, std::unique_ptr<Node>> nodes_;
  std::map<int, Node*> open_;
};

}  // namespace vorlane::testing
