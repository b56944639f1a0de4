#include <gtest/gtest.h>

#include "capture/parameters.h"
#include "imaging/tests/test_helpers.h"

namespace vorlane {
namespace {

TEST(CaptureParameters, GetParameterTable) {
  struct Case {
    const char* parameters;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"URL=http://cam/a.jpg", "url", "http://cam/a.jpg"},
      {"url=x", "URL", "x"},
      {"Url=x", "uRL", "x"},
      {"URL=first|URL=second", "URL", "first"},
      {"Stream=640x480x25XX|DeviceSettings=00FF", "devicesettings", "00FF"},
      {"URL=a=b", "URL", "a"},                        // the value ends at the next "="
      {"URL=a%3Db%7Cc%25d", "URL", "a=b|c%d"},
      {"URL=a%3db%7cc", "URL", "a%3db%7cc"},          // lower-case escapes stay
      {"URL=%253D", "URL", "%3D"},
      {"URL=", "URL", ""},
      {"Other=1", "URL", ""},
      {"", "URL", ""},
      {"||URL=x", "URL", "x"},                         // empty items
      {"URL|URL=x", "URL", "x"},                       // an item without "="
      {"URL", "URL", ""},
      {"=x|URL=y", "", "x"},
      {"lasturl=res://a/10/300|URL=b", "lasturl", "res://a/10/300"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetParameter(c.parameters, c.key), c.value) << c.parameters << " / " << c.key;
  }
}

TEST(CaptureParameters, EscapeRoundTrips) {
  for (const char* value : {"", "plain", "a=b|c%d", "%3D", "%7C%25", "|||", "http://u:p@h/x?a=1&b=2|%"}) {
    const std::string escaped = EscapeParameter(value);
    EXPECT_EQ(escaped.find_first_of("=|"), std::string::npos) << value;
    EXPECT_EQ(UnescapeParameter(escaped), value);
    EXPECT_EQ(GetParameter("Other=1|URL=" + escaped, "url"), value);
  }
  EXPECT_EQ(EscapeParameter("a%=|"), "a%25%3D%7C");
}

TEST(CaptureParameters, StreamTextTable) {
  struct Case {
    const char* text;
    int width, height, fps;
  };
  const Case cases[] = {
      {"352x288x10XX", 352, 288, 10}, {"352x288x10", 352, 288, 10}, {"640x480x25XX", 640, 480, 25},
      {"1920x1080x30", 1920, 1080, 30}, {"x288x10", 0, 288, 10},   {"352xx", 352, 0, 0},
      {"2.5x3.5x4.5X", 2, 4, 4},       {"12abcx34x5X9", 12, 34, 5}, {"320x240x15x99", 320, 240, 15},
  };
  for (const Case& c : cases) {
    const StreamProperties stream = ParseStreamText(c.text);
    EXPECT_EQ(stream.width, c.width) << c.text;
    EXPECT_EQ(stream.height, c.height) << c.text;
    EXPECT_EQ(stream.fps, c.fps) << c.text;
  }
  for (const char* text : {"", "352", "352x288", "352X288X10", "352x288X10"}) {
    EXPECT_EQ(testing::RaisedBy([&] { ParseStreamText(text); }).number, 5) << text;
  }
  EXPECT_EQ(testing::RaisedBy([] { ParseStreamText("40000x480x25"); }).number, 6);
  EXPECT_EQ(FormatStreamText({640, 480, 25}), "640x480x25XX");
  EXPECT_EQ(FormatStreamText({352, 288, 5}), "352x288x5XXX");
  EXPECT_EQ(FormatStreamText({1920, 1080, 30}), "1920x1080x30");
  EXPECT_EQ(FormatStreamText({0, 0, 0}), "0x0x0XXXXXXX");
}

}  // namespace
}  // namespace vorlane
