/*
 * Checks the text trailer that AppendSignature puts behind a file's bytes and ReadSignature finds
 * again from the end of the file. The trailer is a four-byte offset, the text and a two-byte
 * length m, both numbers little-endian. The offset equals the position where the trailer starts,
 * which lets the reader tell a real trailer from chance bytes. When there is none, it returns
 * false and leaves the caller's text alone.
 */
#include "imaging/digital_signature.h"

#include <gtest/gtest.h>

#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

Bytes Counting(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i);
  return b;
}

TEST(Signature, AppendsOffsetTextAndLength) {
  Bytes bytes = Counting(100);
  AppendSignature(bytes, "abc");
  ASSERT_EQ(bytes.size(), 109u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 100), Counting(100));
  // The offset is the previous length, 100, and m = 4 + 3 = 7 counts the offset and the text but
  // not its own two bytes.
  EXPECT_EQ(Bytes(bytes.begin() + 100, bytes.end()), (Bytes{100, 0, 0, 0, 'a', 'b', 'c', 7, 0}));

  Bytes empty;
  AppendSignature(empty, "");
  EXPECT_EQ(empty, (Bytes{0, 0, 0, 0, 4, 0}));
}

TEST(Signature, ReadsBackWhatWasAppended) {
  testing::TempFolder folder;
  const std::string still = "{0F3C2A1B-5D6E-4F70-8192-A3B4C5D6E7F8}20240131235959";
  for (const std::string& text : {still, std::string(), std::string("x")}) {
    Bytes bytes = Counting(300);
    AppendSignature(bytes, text);
    // The preset text shows that reading an empty signature really assigns an empty string.
    std::string read = "untouched";
    EXPECT_TRUE(ReadSignature(folder.Write("still.jpg", bytes), read));
    EXPECT_EQ(read, text);
  }
  Bytes bare;
  // With nothing in front of it the trailer starts at 0, which is a valid offset.
  AppendSignature(bare, "only");
  std::string read;
  EXPECT_TRUE(ReadSignature(folder.Write("bare.jpg", bare), read));
  EXPECT_EQ(read, "only");
}

TEST(Signature, FilesWithoutAValidTrailerGiveFalseAndKeepTheText) {
  Bytes still = Counting(200);
  AppendSignature(still, "{GUID}20240101000000");
  Bytes appended = still;
  // The extra byte shifts the end, so m is read from two zero bytes as 0, below the minimum of 4.
  appended.push_back(0);
  // Without its last byte the file ends in '0' and 24, which reads as m = 0x1830 = 6192, far more
  // than the 225 bytes there are.
  const Bytes truncated(still.begin(), still.end() - 1);
  // m = 2, and the four bytes at L - m - 2 happen to hold that offset (0x20000): a text of
  // m - 4 bytes would be read.
  Bytes smallM(0x20000, 0);
  smallM.insert(smallM.end(), {0x00, 0x00, 0x02, 0x00});
  Bytes negativeM = Counting(50);
  // As a signed 16-bit number these bytes are -1.
  negativeM.insert(negativeM.end(), {0xFF, 0xFF});
  Bytes mPastStart = Counting(10);
  mPastStart.insert(mPastStart.end(), {0x00, 0x10});
  Bytes offsetPastEnd = Counting(10);  // trailer bytes claim offset 10 but m points before them
  // The file has 16 bytes and m = 5, so the offset is read at 16 - 5 - 2 = 9. The bytes 9, 10, 0,
  // 0 found there give 2569, not 9.
  offsetPastEnd.insert(offsetPastEnd.end(), {10, 0, 0, 0, 5, 0});
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xFF, 0xD9};

  std::vector<std::pair<std::string, Bytes>> cases = {
      {"plain jpeg", jpeg},
      {"truncated still", truncated},
      {"bytes appended", appended},
      {"m below 4", smallM},
      {"negative m", negativeM},
      {"m past the start", mPastStart},
      {"offset mismatch", offsetPastEnd},
  };
  // The smallest trailer, one with an empty text, takes 6 bytes, so shorter files can't hold one.
  for (size_t n = 0; n <= 5; ++n) cases.push_back({std::to_string(n) + " bytes", Bytes(n, 0)});
  // Here m = 4 is acceptable, but the trailer would have to start at 5 - 4 - 2 = -1.
  cases.push_back({"5 bytes of an empty trailer", {0, 0, 0, 4, 0}});

  testing::TempFolder folder;
  for (const auto& [name, bytes] : cases) {
    std::string text = "untouched";
    EXPECT_FALSE(ReadSignature(folder.Write("file.jpg", bytes), text)) << name;
    EXPECT_EQ(text, "untouched") << name;
  }
  std::string text = "untouched";
  // A file that can't be read counts as unsigned and raises nothing.
  EXPECT_FALSE(ReadSignature(folder / "missing.jpg", text));
  EXPECT_FALSE(ReadSignature(folder / "", text));
  EXPECT_EQ(text, "untouched");
}

}  // namespace
}  // namespace vorlane
