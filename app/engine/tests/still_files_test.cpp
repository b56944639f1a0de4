/*
 * Saves stills under a clock the tests set and checks the files, day index, recent list, notices
 * and log that result. A still's name comes from the current second and a sequence within it, and
 * its file holds the JPEG, a metadata block and a signature trailer. One FrameJpeg is shared by
 * the users of a frame and keeps its encoding, so a test that moves to a new frame calls
 * Invalidate first. The ring behind the recent list and the metadata writer are also tested on
 * their own.
 */
#include "app/engine/stills/still_files.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/engine/stills/fifo.h"
#include "app/engine/stills/still_metadata.h"
#include "app/engine/tests/file_size_limit.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "imaging/digital_signature.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/tests/error_number.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::FileSizeLimit;
using testing::LocalTime;

constexpr const char* kGuid = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

// ListFiles also fills in a count and a total, which the tests do not need.
std::vector<std::string> Names(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, folder, pattern, count, total);
  return names;
}

std::vector<std::string> Items(const FIFO& ring) {
  std::vector<std::string> items;
  for (int32_t i = 0; i < ring.Count(); ++i) items.push_back(ring.Item(i));
  return items;
}

TEST(FIFOTest, ItemCountsFromTheOldestEntry) {
  FIFO ring(30);
  for (int i = 1; i <= 5; ++i) ring.Add(std::to_string(i));
  // A new ring already has 30 empty items, so five additions leave items 0 to 24 empty and stand
  // at 25 to 29.
  std::vector<std::string> afterFive(25, "");
  afterFive.insert(afterFive.end(), {"1", "2", "3", "4", "5"});
  EXPECT_EQ(Items(ring), afterFive);

  // The 31st addition overwrites "1", which makes "2" the oldest.
  for (int i = 6; i <= 31; ++i) ring.Add(std::to_string(i));
  EXPECT_EQ(ring.Item(0), "2");
  EXPECT_EQ(ring.Item(29), "31");
  EXPECT_EQ(ErrorNumberOf([&] { ring.Item(30); }), err::kSubscript);
  EXPECT_EQ(ErrorNumberOf([&] { ring.Item(-1); }), err::kSubscript);
}

TEST(FIFOTest, CountKeepsTheSlotsThatRemain) {
  FIFO ring(4);
  for (const char* text : {"a", "b", "c", "d", "e", "f"}) ring.Add(text);  // slots e f c d, next 2
  // Reading starts at the next position, 2, so the new slots 4 and 5 come after c and d and before
  // e and f.
  ring.SetCount(6);
  EXPECT_EQ(Items(ring), (std::vector<std::string>{"c", "d", "", "", "e", "f"}));
  ring.SetCount(2);  // slots e f; the next position wraps to the start
  // g replaces e in slot 0. The next position is then 1, so f is read first.
  ring.Add("g");
  EXPECT_EQ(Items(ring), (std::vector<std::string>{"f", "g"}));
  // A refused count leaves the ring at its earlier size.
  EXPECT_EQ(ErrorNumberOf([&] { ring.SetCount(0); }), err::kInvalidProperty);
  EXPECT_EQ(ring.Count(), 2);
}


// Gives the tests a 64 by 48 frame, a stills folder inside the test's program folder and a clock
// that moves when told to.
class StillFilesFixture : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    testing::ProgramFolderTest::SetUp();
    folders_.StillsFolder = folder_ + "Stills/";
    settings_.MainGUID = kGuid;
    settings_.MainSaveQuality = 75;
    ASSERT_TRUE(frame_.Create(64, 48));
    frame_.RandomiseBits(false);
    // The fraction of a second shows in the time of a notice but not in names or index records.
    clock_.SetNow(LocalTime(2024, 3, 15, 9, 30, 7) + 570ms);
    stills_.AddImage = [this](int32_t day, int32_t time, const std::string& name) {
      notices_.emplace_back(day, time, name);
    };
  }

  std::string Still(const std::string& relative) const { return folders_.StillsFolder + relative; }
  Bytes FileBytes(const std::string& path) const {
    Bytes bytes;
    // A marker text instead of no bytes, so that a file that cannot be read does not compare equal
    // to an empty one.
    if (!ReadFileBytes(path, bytes)) bytes = ToBytes("<missing>");
    return bytes;
  }
  Bytes Index(const std::string& day) const { return FileBytes(Still(day + "/index.dat")); }
  std::string Log() const { return ReadText(LogFileName(OleNow(clock_))); }
  OleDate Now() const { return OleNow(clock_); }

  Folders folders_;
  Settings settings_{SettingsServices{.folders = &folders_}};
  DIBSection frame_;
  FrameJpeg jpeg_;
  // Members are built in the order they are declared, and this one is given settings_, frame_ and
  // jpeg_, so it must stay below them.
  StillFiles stills_{settings_, frame_, jpeg_, clock_};
  std::vector<std::tuple<int32_t, int32_t, std::string>> notices_;
};

using StillFilesTest = StillFilesFixture;

// The segment goes in front of the end marker, so bytes that do not end in FF D9 raise an error
// and stay as they were.
TEST_F(StillFilesTest, MetadataNeedsAClosedJpegAndFitsOneSegment) {
  PropertySet bag;
  bag.WriteProperty("Motion", PropertyValue::Boolean(true));
  Bytes open = {0xFF, 0xD8, 0x00};
  EXPECT_EQ(ErrorNumberOf([&] { AddMetaData(open, bag); }), err::kInvalidCall);
  EXPECT_EQ(open.size(), 3U);
  Bytes empty;
  EXPECT_EQ(ErrorNumberOf([&] { AddMetaData(empty, bag); }), err::kInvalidCall);

  // A set of exactly 65533 bytes still fits; one more does not.
  const size_t overhead = PropertySet().Contents().size();
  PropertySet large;
  // This first text serves to measure: the total less the text length is the fixed cost of a set
  // with this property. The second text is then sized to land exactly on the limit.
  large.WriteProperty("T", PropertyValue::String(std::string(kMaxMetadataBytes - overhead, 'x')));
  const size_t fixed = large.Contents().size() - (kMaxMetadataBytes - overhead);
  large.WriteProperty("T", PropertyValue::String(std::string(kMaxMetadataBytes - fixed, 'x')));
  ASSERT_EQ(large.Contents().size(), kMaxMetadataBytes);
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  AddMetaData(jpeg, large);
  // The 4 bytes of JPEG, the data, and 4 bytes for marker and length. The length counts its own
  // two bytes: 65533 + 2 = 65535, the largest 16-bit value.
  EXPECT_EQ(jpeg.size(), 4 + kMaxMetadataBytes + 4);
  EXPECT_EQ(jpeg[3], 0xFE);
  EXPECT_EQ(jpeg[4] << 8 | jpeg[5], 65535);
  large.WriteProperty("T", PropertyValue::String(std::string(kMaxMetadataBytes - fixed + 1, 'x')));
  Bytes jpeg2 = {0xFF, 0xD8, 0xFF, 0xD9};
  EXPECT_EQ(ErrorNumberOf([&] { AddMetaData(jpeg2, large); }), err::kInvalidCall);
  EXPECT_EQ(jpeg2.size(), 4U);
}

// The last two digits are the revision itself for 7, giving 07, and its hundreds for the larger
// ones: 145 gives 01 and 1203 gives 12.
TEST_F(StillFilesTest, VersionTextTakesTheBuildFromTheRevision) {
  EXPECT_EQ(StillVersionText(3, 2, 145), "QTS-030201");
  EXPECT_EQ(StillVersionText(3, 2, 7), "QTS-030207");
  EXPECT_EQ(StillVersionText(12, 0, 1203), "QTS-120012");
}

TEST_F(StillFilesTest, NamesCountTheStillsOfOneSecond) {
  std::vector<std::string> names;
  // The last character runs from 1 to 9 and then from a to z, which makes 9 + 26 = 35 names for
  // one second.
  for (int i = 0; i < 35; ++i) names.push_back(stills_.NextImageName(Now()));
  EXPECT_EQ(names[0], "240315/2403150930071.jpg");
  EXPECT_EQ(names[1], "240315/2403150930072.jpg");
  EXPECT_EQ(names[2], "240315/2403150930073.jpg");
  EXPECT_EQ(names[8], "240315/2403150930079.jpg");
  EXPECT_EQ(names[9], "240315/240315093007a.jpg");
  EXPECT_EQ(names[34], "240315/240315093007z.jpg");

  // The 36th and later get no name, logged once for the second.
  EXPECT_EQ(stills_.NextImageName(Now()), "");
  EXPECT_EQ(stills_.NextImageName(Now()), "");
  const std::string log = Log();
  const std::string line = "Still not saved: 35 stills in second 240315093007";
  ASSERT_THAT(log, HasSubstr(line));
  // The first and last match are at the same position, so the line was logged once.
  EXPECT_EQ(log.find(line), log.rfind(line));

  clock_.Advance(1s);
  EXPECT_EQ(stills_.NextImageName(Now()), "240315/2403150930081.jpg");
}

TEST_F(StillFilesTest, FirstStillOfADayMakesItsFolderAndIndex) {
  for (int i = 0; i < 9; ++i) stills_.NextImageName(Now());  // pre-record frames named, never saved
  // The nine names are used up although no file has them, so this still is the tenth and gets the
  // suffix a.
  stills_.SaveMotionImage(true);

  const std::string name = "240315/240315093007a.jpg";
  EXPECT_TRUE(FileExists(Still(name)));
  // An index record is four bytes: hour 9, minute 30, second 7 and sequence 10.
  EXPECT_EQ(Index("240315"), (Bytes{0x09, 0x1E, 0x07, 0x0A}));
  // The list has 30 places with the newest at 29, so an empty item 28 shows that the unsaved names
  // were not added.
  EXPECT_EQ(stills_.RecentImages().Item(29), name);
  EXPECT_EQ(stills_.RecentImages().Item(28), "");
  ASSERT_EQ(notices_.size(), 1U);
  // 9:30:07 is 34207 seconds into the day. The time in the notice is that times 1000 plus 57, the
  // hundredths in .570. The name comes without its day folder.
  EXPECT_EQ(notices_[0], std::make_tuple(static_cast<int32_t>(DayNumber(Now())), 34207057, "240315093007a.jpg"));
  EXPECT_EQ(DayNumber(Now()), 19798);
}

TEST_F(StillFilesTest, StillFileHoldsTheJpegTheBlockAndTheTrailer) {
  stills_.SaveMotionImage(true);
  const Bytes file = FileBytes(Still("240315/2403150930071.jpg"));
  const Bytes jpeg = stills_.CurrentFrameJpeg();

  // JPEG up to its end marker, FF FE and the block's length n + 2, the set, FF D9, the trailer.
  const size_t head = jpeg.size() - 2;
  ASSERT_GT(file.size(), head + 4);
  EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(head), file.begin()));
  EXPECT_EQ(file[head], 0xFF);
  EXPECT_EQ(file[head + 1], 0xFE);
  // The stored length includes its own two bytes, which are taken off to get the size of the set.
  const size_t n = static_cast<size_t>(file[head + 2] << 8 | file[head + 3]) - 2;
  // The file grows by the n bytes of the set, 4 bytes of marker and length, and 58 bytes of
  // trailer.
  ASSERT_EQ(file.size(), jpeg.size() + n + 4 + 58);
  EXPECT_EQ(file[jpeg.size() + n + 2], 0xFF);
  EXPECT_EQ(file[jpeg.size() + n + 3], 0xD9);

  PropertySet bag;
  bag.SetContents(Bytes(file.begin() + static_cast<std::ptrdiff_t>(head + 4),
                        file.begin() + static_cast<std::ptrdiff_t>(head + 4 + n)));
  EXPECT_EQ(bag.Count(), 4U);
  EXPECT_EQ(bag.ReadString("Version"), StillVersionText());
  EXPECT_EQ(bag.ReadString("ID"), kGuid);
  EXPECT_EQ(bag.ReadDate("Time"), Now());
  EXPECT_TRUE(bag.ReadBoolean("Motion"));

  std::string text;
  ASSERT_TRUE(ReadSignature(Still("240315/2403150930071.jpg"), text));
  // The signature text is the GUID followed by the full date and time, with a four-digit year
  // unlike the file name.
  EXPECT_EQ(text, std::string(kGuid) + "20240315093007");
  DIBSection decoded;
  // Neither the block nor the trailer keeps the file from loading as a JPEG.
  ASSERT_TRUE(LoadJPGFromBytes(decoded, file));
  EXPECT_EQ(decoded.Width(), 64);
  EXPECT_EQ(decoded.Height(), 48);
}

// The sequence starts again at 1 in the new second, while the recent list runs on across both
// days.
TEST_F(StillFilesTest, MidnightStartsTheNextDaysFolderAndIndex) {
  clock_.SetNow(LocalTime(2024, 3, 15, 23, 59, 59));
  stills_.SaveMotionImage(false);
  clock_.Advance(1s);
  stills_.SaveMotionImage(false);

  EXPECT_TRUE(FileExists(Still("240315/2403152359591.jpg")));
  EXPECT_TRUE(FileExists(Still("240316/2403160000001.jpg")));
  EXPECT_EQ(Index("240315"), (Bytes{23, 59, 59, 1}));
  EXPECT_EQ(Index("240316"), (Bytes{0, 0, 0, 1}));
  EXPECT_EQ(Items(stills_.RecentImages()).back(), "240316/2403160000001.jpg");
}

TEST_F(StillFilesTest, TheThirtySixthStillOfASecondIsSkippedAndLogged) {
  for (int i = 0; i < 36; ++i) stills_.SaveMotionImage(true);

  Bytes expected;
  // Sequences 1 to 35 have a record. The skipped 36th adds no record, file, list entry or notice.
  for (uint8_t sequence = 1; sequence <= 35; ++sequence) expected.insert(expected.end(), {9, 30, 7, sequence});
  EXPECT_EQ(Index("240315"), expected);
  EXPECT_EQ(Names(Still("240315"), "*.jpg").size(), 35U);
  EXPECT_EQ(stills_.RecentImages().Item(29), "240315/240315093007z.jpg");
  EXPECT_EQ(notices_.size(), 35U);
  EXPECT_THAT(Log(), HasSubstr("Still not saved: 35 stills in second 240315093007"));
}

TEST_F(StillFilesTest, ANewEngineInTheSameSecondTakesTheNextFreeName) {
  stills_.SaveMotionImage(true);
  const Bytes first = FileBytes(Still("240315/2403150930071.jpg"));

  // A different picture makes an overwritten first file show up in the comparison below.
  // Invalidate goes with it, as jpeg_ would otherwise hand out the encoding it kept.
  frame_.RandomiseBits(true);
  jpeg_.Invalidate();
  StillFiles restarted(settings_, frame_, jpeg_, clock_);
  // The new object has no count of its own for this second, so it has to take account of the still
  // already on disk. It uses 2, and the index is extended rather than started over.
  restarted.SaveMotionImage(true);
  EXPECT_EQ(restarted.NextImageName(Now()), "240315/2403150930073.jpg");

  EXPECT_EQ(FileBytes(Still("240315/2403150930071.jpg")), first);
  EXPECT_TRUE(FileExists(Still("240315/2403150930072.jpg")));
  EXPECT_EQ(Index("240315"), (Bytes{9, 30, 7, 1, 9, 30, 7, 2}));
  EXPECT_EQ(restarted.RecentImages().Item(29), "240315/2403150930072.jpg");
}

TEST_F(StillFilesTest, ATornIndexTailIsCutBackToWholeRecords) {
  ASSERT_TRUE(MakePath(Still("240315")));
  // One whole record and two bytes of another. If these stayed, the next record would begin at
  // offset 6 and no longer line up with steps of 4.
  ASSERT_TRUE(WriteFileBytes(Still("240315/index.dat"), Bytes{9, 0, 0, 1, 9, 0}));
  stills_.SaveMotionImage(true);
  EXPECT_EQ(Index("240315"), (Bytes{9, 0, 0, 1, 9, 30, 7, 1}));
}

TEST_F(StillFilesTest, AnUnwritableFolderLeavesNothing) {
  // The stills folder is a file, so no day folder can be made in it.
  ASSERT_TRUE(WriteFileBytes(folder_ + "Stills", ToBytes("not a folder")));
  stills_.SaveMotionImage(true);
  // A second failure in the same second must not add another line to the log.
  stills_.SaveMotionImage(true);
  EXPECT_FALSE(FolderExists(Still("240315")));
  EXPECT_EQ(Items(stills_.RecentImages()), std::vector<std::string>(30, ""));
  EXPECT_TRUE(notices_.empty());
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("Still not saved: " + Still("240315/2403150930071.jpg") + ": cannot make its folder"));
  EXPECT_EQ(log.find("Still not saved"), log.rfind("Still not saved"));
}

TEST_F(StillFilesTest, AStillCutShortByAFullDiskIsRemoved) {
  {
    // The write fails partway under this limit, which the inner block confines to the one save.
    FileSizeLimit limit(1000);
    stills_.SaveMotionImage(true);
  }
  EXPECT_THAT(Names(Still("240315"), "*"), ::testing::IsEmpty());
  EXPECT_EQ(stills_.RecentImages().Item(29), "");
  EXPECT_TRUE(notices_.empty());
  EXPECT_THAT(Log(), HasSubstr("Still not saved: " + Still("240315/2403150930071.jpg") + ": File too large"));

  // The next still, with room again, is whole and first in the index.
  stills_.SaveMotionImage(true);
  // The failed still used up sequence 1, so this one is 2, and the index holds no record of the
  // failed one.
  EXPECT_EQ(Index("240315"), (Bytes{9, 30, 7, 2}));
}

TEST_F(StillFilesTest, EncoderErrorsAreLoggedWithTheSizesAndLeaveNothing) {
  DIBSection empty;
  StillFiles noFrame(settings_, empty, jpeg_, clock_);
  EXPECT_EQ(ErrorNumberOf([&] { noFrame.SaveMotionImage(true); }), kJpegError);
  // A failed encode must not leave an empty day folder behind.
  EXPECT_FALSE(FolderExists(Still("240315")));
  EXPECT_EQ(noFrame.RecentImages().Item(29), "");
  EXPECT_THAT(Log(), HasSubstr("Error 26001 (Failed to save to JPG: "));
  EXPECT_THAT(Log(), HasSubstr(") has occured saving a JPG on line 0"));
  EXPECT_THAT(Log(), HasSubstr("Bitmap buffer=0, JPG buffer=0, Width=0, Height=0"));

  // Metadata too long for its segment: the frame's real sizes are reported.
  const StillProperties huge = {{"Note", PropertyValue::String(std::string(70000, 'x'))}};
  // 70000 characters exceed the 65533 bytes that fit in a segment. The error reaches the caller as
  // well as the log.
  EXPECT_EQ(ErrorNumberOf([&] { stills_.SaveJpegWithMetadata(folder_ + "feed.jpg", huge); }), err::kInvalidCall);
  EXPECT_FALSE(FileExists(folder_ + "feed.jpg"));
  EXPECT_THAT(Log(), HasSubstr("Bitmap buffer=" + std::to_string(frame_.SizeImage()) +
                               ", JPG buffer=" + std::to_string(JpegBufferSize(frame_)) + ", Width=64, Height=48"));
  EXPECT_GT(JpegBufferSize(frame_), frame_.SizeImage());
}

TEST_F(StillFilesTest, SingleFilesAreReplacedWhole) {
  const std::string path = folder_ + "webcam.jpg";
  ASSERT_TRUE(WriteFileBytes(path, ToBytes("old picture")));
  ASSERT_TRUE(stills_.SaveJpegWithMetadata(path));
  const Bytes file = FileBytes(path);
  // The clock has not moved, so building the bytes again gives the same result as the file,
  // trailer included.
  EXPECT_EQ(file, stills_.MakeJpegWithMetadata());
  std::string text;
  EXPECT_TRUE(ReadSignature(path, text));

  // A name that continues after "webcam.jpg." would be a leftover of the replacement.
  EXPECT_THAT(Names(folder_, "*"), ::testing::Not(::testing::Contains(HasSubstr("webcam.jpg."))));
  // A missing folder is reported by the return value and not by an exception.
  EXPECT_FALSE(stills_.SaveJpegWithMetadata(folder_ + "missing/webcam.jpg"));
}

TEST_F(StillFilesTest, OneEncodeServesEveryConsumerOfAFrame) {
  // Comparing addresses shows that later calls reuse the same buffer, which equal bytes alone
  // would not prove.
  const uint8_t* first = stills_.CurrentFrameJpeg().data();
  stills_.SaveMotionImage(true);
  stills_.MakeJpegWithMetadata({{"Motion", PropertyValue::Boolean(false)}});
  EXPECT_EQ(stills_.CurrentFrameJpeg().data(), first);
  EXPECT_EQ(jpeg_.EncodeCount(), 1);

  // The next frame encodes again, into the same buffer.
  jpeg_.Invalidate();
  stills_.CurrentFrameJpeg();
  stills_.CurrentFrameJpeg();
  EXPECT_EQ(jpeg_.EncodeCount(), 2);
  EXPECT_EQ(stills_.CurrentFrameJpeg().data(), first);

  // Another quality is another encoding.
  const size_t at75 = stills_.CurrentFrameJpeg().size();
  // No Invalidate is needed here: a kept encoding counts for the quality it was made with.
  settings_.MainSaveQuality = 10;
  EXPECT_LT(stills_.CurrentFrameJpeg().size(), at75);
  EXPECT_EQ(jpeg_.EncodeCount(), 3);
}

TEST_F(StillFilesTest, AKeptEncodingStaysUnchangedWhileLaterFramesEncode) {
  // Holding this pointer keeps the buffer in use, so the next encode has to go to another one.
  std::shared_ptr<const Bytes> kept = jpeg_.Shared(frame_, 75);
  EXPECT_EQ(kept.get(), &stills_.CurrentFrameJpeg());  // every user of the frame gets the same bytes
  const Bytes before = *kept;

  jpeg_.Invalidate();
  frame_.RandomiseBits(true);
  const std::shared_ptr<const Bytes> next = jpeg_.Shared(frame_, 75);
  EXPECT_NE(next.get(), kept.get());
  EXPECT_NE(*next, before);
  EXPECT_EQ(*kept, before);

  // A buffer whose holders let go serves a later frame.
  const Bytes* released = kept.get();
  kept.reset();
  jpeg_.Invalidate();
  // With kept gone, the third encode goes into the first buffer again, while next still holds the
  // second.
  EXPECT_EQ(jpeg_.Shared(frame_, 75).get(), released);
  EXPECT_EQ(jpeg_.EncodeCount(), 3);
}

}  // namespace
}  // namespace vorlane
