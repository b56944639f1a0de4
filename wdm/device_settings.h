// Reading and applying a node's settings: input, standard, tuner frequency, format and the
// writable controls.
#pragma once

#include <linux/videodev2.h>

#include <string>
#include <vector>

#include "wdm/device_record.h"
#include "wdm/v4l2_io.h"

namespace vorlane {

// The controls a user may set: integer, boolean and menu controls that are neither read-only nor
// disabled.
std::vector<v4l2_query_ext_ctrl> WritableControls(V4l2Io& io, int fd);

std::vector<v4l2_input> Inputs(V4l2Io& io, int fd);

// What the node is set to now.
DeviceState ReadDeviceState(V4l2Io& io, int fd);

// Sets input, standard, frequency and controls; errors of single settings are ignored. The
// format is the caller's (it needs a stopped stream).
void ApplyDeviceSettings(V4l2Io& io, int fd, const DeviceState& state);

}  // namespace vorlane
