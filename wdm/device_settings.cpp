/*
 * Copies a node's settings into a DeviceState and writes such a state back, one ioctl per setting.
 * Reading is tolerant: a query the node refuses leaves that part of the state empty, and applying
 * then skips it. WritableControls decides which controls are read into a state, while applying
 * sends whatever controls the state holds. Nothing is kept between calls; the caller supplies the
 * open descriptor.
 */
#include "wdm/device_settings.h"

namespace vorlane {
namespace {

// Write-only controls are refused as well, since their value could not be read back into a state.
// The accepted types fit the 32-bit value of v4l2_control; strings and 64-bit integers would not.
bool UserSettable(const v4l2_query_ext_ctrl& control) {
  if (control.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_WRITE_ONLY)) return false;
  switch (control.type) {
    case V4L2_CTRL_TYPE_INTEGER:
    case V4L2_CTRL_TYPE_BOOLEAN:
    case V4L2_CTRL_TYPE_MENU:
    case V4L2_CTRL_TYPE_INTEGER_MENU:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::vector<v4l2_query_ext_ctrl> WritableControls(V4l2Io& io, int fd) {
  std::vector<v4l2_query_ext_ctrl> controls;
  v4l2_query_ext_ctrl query{};
  // With this flag the driver answers with the next control above the given id, so starting from 0
  // finds the first one.
  query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
  // A node lists each control once, in increasing id order; the bound only guards a faulty one.
  for (int i = 0; i < 4096 && io.Ioctl(fd, VIDIOC_QUERY_EXT_CTRL, &query) == 0; ++i) {
    if (UserSettable(query)) controls.push_back(query);
    // The driver has overwritten query with the control's description. The id is saved so that the
    // structure can be cleared before the next request.
    const uint32_t previous = query.id;
    query = {};
    query.id = previous | V4L2_CTRL_FLAG_NEXT_CTRL;
  }
  return controls;
}

// Enumeration runs from 0 without gaps and stops at the first refusal, so a position in the result
// is the V4L2 input number. InputDialog relies on this.
std::vector<v4l2_input> Inputs(V4l2Io& io, int fd) {
  std::vector<v4l2_input> inputs;
  for (uint32_t index = 0; index < 256; ++index) {
    v4l2_input input{};
    input.index = index;
    if (io.Ioctl(fd, VIDIOC_ENUMINPUT, &input) != 0) break;
    inputs.push_back(input);
  }
  return inputs;
}

DeviceState ReadDeviceState(V4l2Io& io, int fd) {
  DeviceState state;
  int input = 0;
  if (io.Ioctl(fd, VIDIOC_G_INPUT, &input) == 0) {
    state.input = static_cast<uint32_t>(input);
    v4l2_input info{};
    info.index = static_cast<uint32_t>(input);
    // A frequency is read when the current input is a tuner; otherwise tuner stays empty and
    // ApplyDeviceSettings leaves the frequency alone.
    if (io.Ioctl(fd, VIDIOC_ENUMINPUT, &info) == 0 && info.type == V4L2_INPUT_TYPE_TUNER) {
      v4l2_frequency frequency{};
      frequency.tuner = info.tuner;
      if (io.Ioctl(fd, VIDIOC_G_FREQUENCY, &frequency) == 0) {
        state.tuner = info.tuner;
        state.frequency = frequency.frequency;
      }
    }
  }
  v4l2_std_id standard = 0;
  if (io.Ioctl(fd, VIDIOC_G_STD, &standard) == 0) state.standard = standard;
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (io.Ioctl(fd, VIDIOC_G_FMT, &format) == 0) {
    DeviceFormat f{format.fmt.pix.pixelformat, format.fmt.pix.width, format.fmt.pix.height, format.fmt.pix.field, 0, 0};
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // If the node gives no frame interval the format is still kept, with the rate 0/0. An interval
    // of 1/25 s is stored as 25/1.
    if (io.Ioctl(fd, VIDIOC_G_PARM, &parm) == 0) {
      // Time per frame inverted: the rate.
      f.rateNumerator = parm.parm.capture.timeperframe.denominator;
      f.rateDenominator = parm.parm.capture.timeperframe.numerator;
    }
    state.format = f;
  }
  for (const v4l2_query_ext_ctrl& control : WritableControls(io, fd)) {
    // Stops at what a record can hold, so the state survives encoding without loss.
    if (state.controls.size() == kDeviceRecordMaxControls) break;
    v4l2_control value{};
    value.id = control.id;
    if (io.Ioctl(fd, VIDIOC_G_CTRL, &value) == 0) state.controls.push_back({control.id, value.value});
  }
  return state;
}

// The input goes first because switching it may change the standard and other settings; set
// earlier, those could be lost.
void ApplyDeviceSettings(V4l2Io& io, int fd, const DeviceState& state) {
  if (state.input) {
    int input = static_cast<int>(*state.input);
    io.Ioctl(fd, VIDIOC_S_INPUT, &input);
  }
  if (state.standard) {
    v4l2_std_id standard = *state.standard;
    io.Ioctl(fd, VIDIOC_S_STD, &standard);
  }
  if (state.tuner) {
    v4l2_frequency frequency{};
    frequency.tuner = *state.tuner;
    // Drivers refuse a frequency whose type does not fit the tuner, so it is filled in here; the
    // state does not store it.
    frequency.type = V4L2_TUNER_ANALOG_TV;
    frequency.frequency = state.frequency;
    io.Ioctl(fd, VIDIOC_S_FREQUENCY, &frequency);
  }
  for (const DeviceControlValue& control : state.controls) {
    v4l2_control value{control.id, control.value};
    io.Ioctl(fd, VIDIOC_S_CTRL, &value);
  }
}

}  // namespace vorlane
