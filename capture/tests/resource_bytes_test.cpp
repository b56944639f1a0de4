#include <gtest/gtest.h>

#include "capture/picture_helpers.h"
#include "imaging/tests/qt_app.h"
#include "imaging/tests/test_helpers.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

TEST(PictureHelpers, ResourcesComeFromTheProgramWhateverTheModule) {
  const char* modules[] = {"C:\\Program Files\\Vorlane\\Vorlane.exe", "/usr/bin/vorlane", "", "missing.dll"};
  for (const char* module : modules) {
    EXPECT_EQ(AsText(LoadResourceBytes(module, 10, 300)), "built-in picture 300\n") << module;
    EXPECT_TRUE(LoadResourceBytes(module, 10, 301).empty()) << module;
    EXPECT_TRUE(LoadResourceBytes(module, 11, 300).empty()) << module;
    EXPECT_TRUE(LoadResourceBytes(module, 10, -300).empty()) << module;
  }
}

TEST(PictureHelpers, EmptyResourceRaises) {
  EXPECT_EQ(testing::RaisedBy([] { LoadResourceBytes("", 10, 999); }).number, err::kSubscript);
}

}  // namespace
}  // namespace vorlane
