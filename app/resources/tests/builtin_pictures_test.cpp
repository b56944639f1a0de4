/*
 * Loads both built-in pictures through the resource loader and checks that they decode at the
 * expected size and differ from each other.
 */
#include <gtest/gtest.h>

#include "app/resources/builtin_pictures.h"
#include "capture/picture_helpers.h"
#include "imaging/intel_jpeg_library.h"

namespace vorlane {
namespace {

TEST(BuiltinPictures, AreDistinct352x288JpegsReadThroughAnyModule) {
  Bytes seen;
  for (int16_t number : {kPictureNoSource, kPictureSourceLost}) {
    const Bytes bytes = LoadResourceBytes("C:\\Program Files\\Vorlane\\Vorlane.exe", kBuiltinPictureType, number);
    ASSERT_FALSE(bytes.empty()) << number;
    DIBSection picture;
    ASSERT_TRUE(LoadJPGFromBytes(picture, bytes)) << number;
    EXPECT_EQ(picture.Width(), 352);
    EXPECT_EQ(picture.Height(), 288);
    // seen holds the previous picture's bytes and is empty at first, so the second pass does the
    // real comparison.
    EXPECT_NE(bytes, seen);
    seen = bytes;
  }
  EXPECT_EQ(BuiltinPicturePath(kPictureSourceLost), ":/res/10/301");
}

}  // namespace
}  // namespace vorlane
