#include "app/ui/setup/device_wizard_flow.h"

#include <gtest/gtest.h>

#include "platform/data/propertyset.h"

namespace vorlane {
namespace {

// Chooses a model and fills panel 3 the way the dialog does.
void ChooseNetworkCamera(DeviceWizardFlow& flow, const std::string& maker, const std::string& model,
                         const std::string& kind) {
  flow.ChooseManufacturer(maker);
  flow.ChooseModel(model);
  const CameraModel* chosen = flow.Model();
  ASSERT_NE(chosen, nullptr);
  for (size_t i = 0; i < chosen->kinds.size(); ++i) {
    if (chosen->kinds[i].kind == kind) flow.ChooseKind(static_cast<int>(i));
  }
}

// Next on each panel until the flow stops, returning the panels passed.
std::string Walk(DeviceWizardFlow& flow) {
  std::string message;
  std::string seen = std::to_string(flow.Current());
  for (;;) {
    const int next = flow.NextPanel(message);
    if (next <= 0 || next == DeviceWizardFlow::kTest) {
      if (next > 0) {
        flow.Show(next);
        seen += "," + std::to_string(next);
      }
      return seen;
    }
    flow.Show(next);
    seen += "," + std::to_string(next);
  }
}

TEST(CameraUrlTest, ComposesAndFillsTheCameraUrl) {
  struct Case {
    const char* name;
    const char* maker;
    const char* model;
    const char* kind;
    const char* address;
    int port;
    const char* user;
    const char* password;
    std::vector<std::string> values;
    const char* panels;
    const char* url;
  };
  const Case cases[] = {
      {"prefix and path dropped", "Axis", "Axis 205", "mjpg", "http://10.0.0.5/some/path", 80, "", "", {}, "1,3,5",
       "mjpg://10.0.0.5/axis-cgi/mjpg/video.cgi"},
      {"custom path and port", "Custom", "Custom", "jpg", "10.0.0.5/cam/pic.jpg", 8080, "", "", {}, "1,3,5",
       "http://10.0.0.5:8080/cam/pic.jpg"},
      {"custom url row gets its slash", "Custom", "Custom", "jpg", "10.0.0.5", 80, "", "", {"snap.jpg"}, "1,3,4,5",
       "http://10.0.0.5/snap.jpg"},
      {"user only", "Axis", "Axis 205", "jpg", "cam", 80, "u", "", {}, "1,3,5", "http://u:@cam/axis-cgi/jpg/image.cgi"},
      {"password only", "Axis", "Axis 205", "jpg", "cam", 80, "", "p", {}, "1,3,5",
       "http://:p@cam/axis-cgi/jpg/image.cgi"},
      {"credentials encoded", "Axis", "Axis 205", "jpg", "cam", 80, "us er", "p@ss:w/rd#", {}, "1,3,5",
       "http://us%20er:p%40ss%3Aw%2Frd%23@cam/axis-cgi/jpg/image.cgi"},
      {"feed number", "Axis", "Axis 241Q", "mjpg", "cam", 80, "", "", {"3"}, "1,3,4,5",
       "mjpg://cam/axis-cgi/mjpg/video.cgi?camera=3"},
      {"feed number minus one", "Stardot", "Stardot Express 6 server", "jpg", "cam", 80, "", "", {"1"}, "1,3,4,5",
       "http://cam/jpeg.cgi?0"},
      {"feed name encoded", "Vorlane", "Console", "jpg", "cam", 80, "", "", {"my cam&x=1#"}, "1,3,4,5",
       "http://cam/image.jpg?feed=my%20cam%26x%3D1%23"},
      {"notes go by panel 4", "Sony", "SNC-P1", "jpg", "cam", 81, "", "", {}, "1,3,4,5",
       "http://cam:81/oneshotimage.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceWizardFlow flow(CameraCatalog::BuiltIn());
    flow.Show(DeviceWizardFlow::kSourceType);
    flow.sourceType = 1;
    ChooseNetworkCamera(flow, c.maker, c.model, c.kind);
    flow.addressText = c.address;
    flow.endpoint.port = c.port;
    flow.endpoint.user = c.user;
    flow.endpoint.password = c.password;
    flow.placeholderValues = c.values;
    EXPECT_EQ(Walk(flow), c.panels);
    EXPECT_EQ(flow.CameraUrl(), c.url);
    EXPECT_EQ(flow.CameraUrlForDisplay().find('@'), std::string::npos);
  }
}

TEST(CameraUrlTest, PlaceholderFields) {
  const auto limited = FindPlaceholders("/a?camera=[feednumber,1-4]");
  ASSERT_EQ(limited.size(), 1u);
  EXPECT_EQ(limited[0].caption, "Port number");
  EXPECT_EQ(limited[0].minimum, 1);
  EXPECT_EQ(limited[0].maximum, 4);
  const auto rows = FindPlaceholders("[feednumber][feednumber0,6][feedname,/feedlist.txt][url][other]");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].maximum, 255);
  EXPECT_EQ(rows[1].maximum, 6);
  EXPECT_EQ(rows[2].caption, "Feed name");
  EXPECT_EQ(rows[3].caption, "URL");
  EXPECT_EQ(rows[4].field, CameraPlaceholder::Field::None);
  // Unknown placeholders stay; a "[" the user typed is not read as one.
  EXPECT_EQ(FillPlaceholders("/x[other]/[url]/[feednumber]", {"", "[feednumber]", "2"}), "/x[other]//[feednumber]/2");
  EXPECT_EQ(FillPlaceholders("/[feedname]", {"two words"}), "/two%20words");
}

TEST(DeviceWizardFlowTest, BackFollowsTheHistory) {
  DeviceWizardFlow flow(CameraCatalog::BuiltIn());
  flow.Show(1);
  EXPECT_FALSE(flow.CanGoBack());
  flow.sourceType = 1;
  ChooseNetworkCamera(flow, "Axis", "Axis 241Q", "jpg");
  EXPECT_EQ(Walk(flow), "1,3,4,5");
  EXPECT_EQ(flow.History(), " 0 1 3 4");
  EXPECT_EQ(flow.Back(), 4);
  EXPECT_EQ(flow.Back(), 3);
  // A model without placeholders now skips panel 4.
  flow.ChooseModel("Axis 205");
  std::string message;
  EXPECT_EQ(flow.NextPanel(message), DeviceWizardFlow::kTest);
  EXPECT_EQ(flow.Back(), 1);
  EXPECT_FALSE(flow.CanGoBack());
  EXPECT_EQ(flow.Back(), 0);
  EXPECT_EQ(flow.Current(), 1);
}

TEST(DeviceWizardFlowTest, LocalDeviceStaysUntilOneWorks) {
  DeviceWizardFlow flow(CameraCatalog::BuiltIn());
  flow.Show(1);
  std::string message;
  ASSERT_EQ(flow.NextPanel(message), 2);
  flow.Show(2);
  EXPECT_EQ(flow.NextPanel(message), DeviceWizardFlow::kStay);
  EXPECT_EQ(message, "You need to select a video device.");
  flow.selectedDevice = 0;
  EXPECT_EQ(flow.NextPanel(message), DeviceWizardFlow::kStay);  // failed its preview
  flow.selectedDeviceWorks = true;
  flow.selectedDeviceId = "v4l2:/dev/video0";
  flow.deviceParameters = "Stream=640x480x25XX";
  ASSERT_EQ(flow.NextPanel(message), 6);
  flow.Show(6);
  ASSERT_EQ(flow.NextPanel(message), DeviceWizardFlow::kFinished);
  EXPECT_EQ(flow.Result().driver, "v4l2:/dev/video0");
  EXPECT_EQ(flow.Result().driverParameters, "Stream=640x480x25XX");
  EXPECT_FALSE(flow.Result().setPtz);
}

TEST(DeviceWizardFlowTest, FinishWritesTheNetworkSourceAndPtzAddress) {
  DeviceWizardFlow flow(CameraCatalog::BuiltIn());
  flow.Show(1);
  flow.sourceType = 1;
  ChooseNetworkCamera(flow, "Sony", "SNC-RZ30N/P", "jpg");
  flow.addressText = "10.1.2.3";
  flow.endpoint = {"", 8080, "u", "p@ss"};
  flow.configurePtz = true;
  EXPECT_EQ(Walk(flow), "1,3,4,5");
  flow.testPassed = true;
  std::string message;
  ASSERT_EQ(flow.NextPanel(message), 6);
  flow.Show(6);
  ASSERT_EQ(flow.NextPanel(message), DeviceWizardFlow::kFinished);
  const DeviceWizardResult& result = flow.Result();
  EXPECT_EQ(result.driver, "Network device");
  EXPECT_EQ(result.driverParameters, "URL=http://u:p%2540ss@10.1.2.3:8080/oneshotimage.jpg");
  ASSERT_TRUE(result.setPtz);
  EXPECT_EQ(result.ptzDriver, "vlptz.sony");
  PropertySet ptz;
  ptz.SetContents(result.ptzSettings);
  EXPECT_EQ(ptz.ReadString("Address"), "u:p%40ss@10.1.2.3:8080");

  // A model without PTZ chosen after ticking leaves the PTZ settings alone.
  DeviceWizardFlow plain(CameraCatalog::BuiltIn());
  plain.Show(1);
  plain.sourceType = 1;
  plain.configurePtz = true;
  ChooseNetworkCamera(plain, "Axis", "Axis 205", "jpg");
  Walk(plain);
  plain.testPassed = true;
  plain.Show(plain.NextPanel(message));
  ASSERT_EQ(plain.NextPanel(message), DeviceWizardFlow::kFinished);
  EXPECT_FALSE(plain.Result().setPtz);
}

TEST(DeviceWizardFlowTest, NotesShowTheTypedAddress) {
  DeviceWizardFlow flow(CameraCatalog::BuiltIn());
  ChooseNetworkCamera(flow, "Link Server", "CAS 501", "mjpg");
  flow.endpoint.address = "";
  EXPECT_NE(flow.NotesText().find("http://ip.ad.dr.ess/adm"), std::string::npos);
  flow.endpoint.address = "192.168.0.9";
  EXPECT_NE(flow.NotesText().find("http://192.168.0.9/adm/file.cgi?h_videotype=mpeg4&todo=save"), std::string::npos);
}

}  // namespace
}  // namespace vorlane
