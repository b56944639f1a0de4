/*
 * Checks how picture addresses are split, how they are carried inside a parameter string, and what
 * escaping preserves on the way.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/resources/picture_address.h"
#include "capture/parameters.h"

namespace vorlane {
namespace {

TEST(ResourceAddressTest, TypeAndNumberAreTheLastTwoParts) {
  struct Case {
    const char* url;
    int type;
    int number;
  };
  // Splitting counts from the end, so slashes or backslashes in the module path do no harm; both
  // spellings of the scheme are taken.
  for (const Case& c : {Case{"Res:///usr/bin/vorlane/10/300", 10, 300},
                        Case{"res://C:\\Program Files\\Vorlane\\Vorlane.exe/10/301", 10, 301}}) {
    std::optional<ResourceAddress> address = ParseResourceAddress(c.url);
    ASSERT_TRUE(address) << c.url;
    EXPECT_EQ(address->type, c.type);
    EXPECT_EQ(address->number, c.number);
    EXPECT_EQ(ResourcePath(*address), ":/res/" + std::to_string(c.type) + "/" + std::to_string(c.number));
  }
  // In turn: a foreign scheme, nothing after the scheme, an empty number, a type that is no
  // number, and too few parts.
  for (const char* bad : {"http://host/10/300", "Res://", "Res://x/10/", "Res://x/ten/300", "Res://300"}) {
    EXPECT_FALSE(ParseResourceAddress(bad)) << bad;
  }
}

TEST(ResourceAddressTest, ParametersCarryTheProgramPathEscaped) {
  std::string parameters = BuiltInPictureParameters(301);
  EXPECT_EQ(parameters.rfind("URL=Res://", 0), 0u);
  std::string url = GetParameter(parameters, "url");
  EXPECT_EQ(url, "Res://" + QCoreApplication::applicationFilePath().toStdString() + "/10/301");
  // %7C, %3D and %25 stand for "|", "=" and "%".
  EXPECT_EQ(GetParameter("Stream=1|URL=Res://a%7Cb%3Dc%25/10/300", "URL"), "Res://a|b=c%/10/300");
  EXPECT_EQ(GetParameter("Stream=1", "URL"), "");
}

// A raw "=" ends a value, as in the capture control: only an escaped one reaches the address.
TEST(ResourceAddressTest, ASecondEqualsEndsTheValue) {
  EXPECT_EQ(GetParameter("URL=Res://a=b/10/300", "URL"), "Res://a");
  EXPECT_EQ(GetParameter("URL=" + EscapeParameter("Res://a=b/10/300"), "URL"), "Res://a=b/10/300");
  EXPECT_FALSE(ParseResourceAddress(GetParameter("URL=Res://a=b/10/300", "URL")));
}

}  // namespace
}  // namespace vorlane
