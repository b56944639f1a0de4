#include <gtest/gtest.h>

#include "capture/picture_helpers.h"
#include "capture/tests/qt_environment.h"
#include "platform/errors.h"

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
  try {
    LoadResourceBytes("", 10, 999);
    FAIL() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number, err::kSubscript);
  }
}

}  // namespace
}  // namespace vorlane
