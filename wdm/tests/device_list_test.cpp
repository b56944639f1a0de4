// Listing and selecting devices: names numbered where shared, every selection form, and the nodes
// that are never listed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wdm/tests/wdm_test_support.h"

namespace vorlane::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::StartsWith;

// Scripts fake nodes and checks which names the device lists and which node a selection opens.
// Each ListCase goes through one parameterised test: its nodes are added in order, the first as
// /dev/video0, the listing is read to its end, and the selections then run one after another on
// the same device. Small builders give a node its card name, an open error or metadata
// capabilities. Two plain tests cover releasing the list and what selecting does to the node's
// descriptor and size.
FakeNodeScript Named(const std::string& card) {
  FakeNodeScript script;
  script.card = card;
  return script;
}

FakeNodeScript Unopenable(const std::string& card) {
  FakeNodeScript script = Named(card);
  // The node exists but opening it fails, as it does for a user without permission.
  script.openError = EACCES;
  return script;
}

FakeNodeScript Metadata(const std::string& card) {
  FakeNodeScript script = Named(card);
  // Streaming alone does not make a capture device: without a video capture capability the node
  // must stay out of the list.
  script.deviceCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
  return script;
}

struct Selection {
  std::string name;
  std::string node;   // the node selected, "" for none
  std::string error;  // the text LastError starts with
};

// The names are expected in listing order. The order of the selections matters too, as each starts
// from what the one before it left selected.
struct ListCase {
  const char* what;
  std::vector<FakeNodeScript> nodes;
  std::vector<std::string> names;
  std::vector<Selection> selections;
};

class WdmDeviceList : public WdmFixture, public ::testing::WithParamInterface<ListCase> {};

// The empty name ends the listing, so the loop needs no count; EnumerateDevices must come first to
// start it.
std::vector<std::string> ReadNames(IWDMDevice& device) {
  device.EnumerateDevices();
  std::vector<std::string> names;
  for (std::string name = device.DeviceName(); !name.empty(); name = device.DeviceName()) names.push_back(name);
  return names;
}

TEST_P(WdmDeviceList, ListsAndSelects) {
  const ListCase& c = GetParam();
  for (const FakeNodeScript& node : c.nodes) io_.AddNode(node);
  MakeDevice();
  EXPECT_THAT(ReadNames(*device_), ElementsAreArray(c.names));
  EXPECT_EQ(device_->LastError(), c.names.empty() ? "There are no available capture devices on the system" : "Success");
  // Reading past the end must go on giving the empty name and not start the list again.
  EXPECT_EQ(device_->DeviceName(), "");
  for (const Selection& s : c.selections) {
    SCOPED_TRACE(s.name);
    device_->SelectDevice(s.name);
    // A failed selection must also drop the earlier one: "USB Video Device 3" follows a selection
    // of /dev/video2 and still expects an empty path.
    EXPECT_EQ(device_->NodePath(), s.node);
    // Only the start is compared, so a case can quote the first words of a long message.
    EXPECT_THAT(device_->LastError(), StartsWith(s.error.empty() ? "Success" : s.error));
  }
}

// Twelve nodes bring in two-digit numbers: "Cam 12" has to reach /dev/video11 and not be taken for
// "Cam 1".
std::vector<FakeNodeScript> Twelve() { return std::vector<FakeNodeScript>(12, Named("Cam")); }

// Expected when the name is known but the number is past the last such device. An unknown name,
// the number 0 or different letter case gets the "could not be found" text.
const std::string kNotAvailable = "No device available or requested device does not exist";

// A name used once is listed bare but also answers to number 1, and a shared name without a number
// means the first device. Nodes left out of the list do not count towards the numbering, so the
// openable "Cam" at /dev/video1 is listed without a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, WdmDeviceList,
    ::testing::Values(
        ListCase{"pair and one",
                 {Named("USB Video Device"), Named("USB Video Device"), Named("TV Card")},
                 {"USB Video Device 1", "USB Video Device 2", "TV Card"},
                 {{"USB Video Device 2", "/dev/video1", ""},
                  {"USB Video Device", "/dev/video0", ""},
                  {"USB Video Device 1", "/dev/video0", ""},
                  {"TV Card 1", "/dev/video2", ""},
                  {"TV Card", "/dev/video2", ""},
                  {"USB Video Device 3", "", kNotAvailable},
                  {"USB Video Device 0", "", "The selected device 'USB Video Device 0' could not be found on this "
                                              "system.\n\nThe most likely cause"},
                  {"usb video device 1", "", "The selected device 'usb video device 1' could not be found"}}},
        ListCase{"no devices",
                 {},
                 {},
                 {{"USB Video Device", "",
                   "There are no local capture devices available for selection. The most likely\ncause of this error, "
                   "is that the device 'USB Video Device' has been removed"}}},
        ListCase{"an unopenable node keeps its place",
                 {Unopenable("Cam"), Named("Cam")},
                 {"Cam"},
                 {{"Cam", "/dev/video1", ""}, {"Cam 2", "", kNotAvailable}}},
        ListCase{"twelve identical cameras",
                 Twelve(),
                 {"Cam 1", "Cam 2", "Cam 3", "Cam 4", "Cam 5", "Cam 6", "Cam 7", "Cam 8", "Cam 9", "Cam 10", "Cam 11",
                  "Cam 12"},
                 {{"Cam 12", "/dev/video11", ""}, {"Cam 10", "/dev/video9", ""}, {"Cam 13", "", kNotAvailable}}},
        ListCase{"a metadata node is no device",
                 {Named("Webcam"), Metadata("Webcam")},
                 {"Webcam"},
                 {{"Webcam", "/dev/video0", ""}, {"Webcam 2", "", kNotAvailable}}},
        ListCase{"the hidden name",
                 {Named("Picolo VfW Device"), Named("Picolo VfW Device (2)"), Named("Picolo Pro")},
                 {"Picolo Pro"},
                 {{"Picolo VfW Device", "", "The selected device 'Picolo VfW Device' could not be found"}}}),
    [](const ::testing::TestParamInfo<ListCase>& info) {
      std::string name;
      // A test name cannot hold spaces, so "pair and one" becomes pair_and_one. The cast is needed
      // because isalnum is undefined for negative char values.
      for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// This shares the parameterised fixture but runs without a parameter, so it must not call
// GetParam.
TEST_F(WdmDeviceList, AfterReleaseTheListingEnds) {
  io_.AddNode(Named("Cam"));
  MakeDevice();
  device_->EnumerateDevices();
  device_->ReleaseDeviceList();
  EXPECT_EQ(device_->DeviceName(), "");
  EXPECT_EQ(device_->DeviceName(), "");
}

TEST_F(WdmDeviceList, SelectionOpensTheNodeAndReadsItsSize) {
  const std::string path = io_.AddNode(Named("Cam"));
  MakeDevice();
  device_->SelectDevice("Cam");
  EXPECT_EQ(io_.State(path).openDescriptors, 1);
  StreamProperties stream;
  device_->GetStreamProperties(stream);
  EXPECT_EQ(stream.width, 640);
  EXPECT_EQ(stream.height, 480);
  device_->SelectDevice("Nothing");
  // Selecting an unknown name closes the node that was open.
  EXPECT_EQ(io_.State(path).openDescriptors, 0);
  device_->GetStreamProperties(stream);
  // With nothing selected the properties are back at 352 x 288 and 10 frames, not the last node's
  // 640 x 480.
  EXPECT_EQ(stream.width, 352);
  EXPECT_EQ(stream.height, 288);
  EXPECT_EQ(stream.fps, 10);
}

}  // namespace
}  // namespace vorlane::testing
