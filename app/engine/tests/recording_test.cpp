// The pre-record cache over real still files, and the monitor feed file.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine/detection/trigger.h"
#include "app/engine/engine_context.h"
#include "app/engine/recording/event_recording.h"
#include "app/engine/recording/image_cache.h"
#include "app/engine/stills/still_files.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/engine/tests/still_properties.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "avi/dib_encoder.h"
#include "avi/riff_avi_writer.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::LocalTime;

// Wires a real EventRecording to a temporary program folder, a fake clock and fake video and
// capture parts. Stills and logs are real files, so tests check them on disk.
class RecordingFixture : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    testing::ProgramFolderTest::SetUp();
    folders_.StillsFolder = folder_ + "Stills/";
    settings_.MainGUID = "{00000000-0000-0000-0000-00000000000A}";
    settings_.MainSaveQuality = 75;
    settings_.PreRecordEnabled = true;
    settings_.PreRecordPeriod = 5;
    // The frame stays the same unless a test changes it, so repeated stills can share one
    // encoding.
    ASSERT_TRUE(context_.CurrentFrameDIB.Create(64, 48));
    context_.CurrentFrameDIB.RandomiseBits(false);
    // Starting 100 ms into the second leaves room for a second still after 400 ms that still
    // belongs to 10:30:05.
    clock_.SetNow(LocalTime(2026, 12, 14, 10, 30, 5) + 100ms);
    // Records the names announced for saved stills, in the order in which they are announced.
    context_.Stills.AddImage = [this](int32_t, int32_t, const std::string& name) { added_.push_back(name); };
    recording_.Attach(context_);
  }

  std::string Still(const std::string& relative) const { return folders_.StillsFolder + relative; }
  // Reads a day's index, which holds four bytes per still: hour, minute, second and the number
  // within that second.
  Bytes Index(const std::string& day) const {
    Bytes bytes;
    ReadFileBytes(Still(day + "/index.dat"), bytes);
    return bytes;
  }
  // Log files are named by day, so this reads the one for the clock's current day. A test that
  // crosses midnight must fetch the earlier one itself.
  std::string Log() const { return ReadText(LogFileName(OleNow(clock_))); }
  ImageCache& Cache() { return *recording_.PreRecordCache(); }
  std::vector<std::string> CachedNames() {
    std::vector<std::string> names;
    for (const CachedImage& entry : Cache().Entries()) names.push_back(entry.FileName);
    return names;
  }
  // Seconds since the epoch of the file's modification time.
  static int64_t ModifiedAt(const std::string& path) {
    // A failed stat gives -1, which cannot be mistaken for one of the expected times.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mtim.tv_sec : -1;
  }
  static int64_t Epoch(std::chrono::system_clock::time_point when) {
    return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
  }

  // The order of these members matters: settings_ points at folders_, context_ is built on
  // settings_ and the clock, and recording_ on the parts declared before it.
  Folders folders_;
  Settings settings_{SettingsServices{.folders = &folders_}};
  EngineContext context_{settings_, clock_};
  Trigger startTrigger_ = MakeTrigger(1, 10, 0, clock_);  // every event fires
  testing::CallLog calls_;
  testing::FakeTimespanRecorder avi_{calls_};
  testing::FakeFrameCapture capture_;
  // A small cap: tests of the cap fill it with a few stills.
  EventRecording recording_{settings_, clock_, startTrigger_, avi_, capture_, 200 * 1024};
  std::vector<std::string> added_;
};

using PreRecordCacheTest = RecordingFixture;

// Names are date, time and number within the second, so 2612141030052 is the second still of
// 10:30:05. Caching reserves the name at once, which is why the trigger's own still at 10:30:06
// becomes number 2.
TEST_F(PreRecordCacheTest, ATriggerWritesItsStillThenTheCachedOnesInCacheOrder) {
  recording_.AddToPreRecordCache();  // 10:30:05 #1
  clock_.Advance(400ms);
  recording_.AddToPreRecordCache();  // 10:30:05 #2
  clock_.Advance(600ms);
  recording_.AddToPreRecordCache();  // 10:30:06 #1
  EXPECT_EQ(CachedNames(), (std::vector<std::string>{"261214/2612141030051.jpg", "261214/2612141030052.jpg",
                                                     "261214/2612141030061.jpg"}));
  EXPECT_EQ(context_.CurrentFrameJpeg.EncodeCount(), 1);  // one frame, one encoding

  // Must come before StartTimespan(), because the index lists stills in the order they are written
  // and the trigger's has to be first.
  context_.Stills.SaveMotionImage(true);  // the trigger's still, 10:30:06 #2
  recording_.StartTimespan(false);
  EXPECT_TRUE(Cache().Entries().empty());
  EXPECT_EQ(Cache().ByteCount(), 0u);

  // Four groups of four bytes: the trigger's 10:30:06 #2, then the cached 05 #1, 05 #2 and 06 #1.
  // The index is therefore not sorted by time.
  EXPECT_EQ(Index("261214"), (Bytes{10, 30, 6, 2, 10, 30, 5, 1, 10, 30, 5, 2, 10, 30, 6, 1}));
  EXPECT_EQ(added_, (std::vector<std::string>{"2612141030062.jpg", "2612141030051.jpg", "2612141030052.jpg",
                                              "2612141030061.jpg"}));
  EXPECT_EQ(context_.Stills.RecentImages().Item(29), "261214/2612141030062.jpg");
  // The slot before the newest is empty, so the cached stills were not entered in the recent
  // images.
  EXPECT_EQ(context_.Stills.RecentImages().Item(28), "");
  // The files are written at 10:30:06 but must carry the second in which the frame was cached.
  const int64_t at5 = Epoch(LocalTime(2026, 12, 14, 10, 30, 5));
  EXPECT_EQ(ModifiedAt(Still("261214/2612141030051.jpg")), at5);
  EXPECT_EQ(ModifiedAt(Still("261214/2612141030052.jpg")), at5);
  EXPECT_EQ(ModifiedAt(Still("261214/2612141030061.jpg")), at5 + 1);
  // Cached stills carry no "Motion"; the trigger's does.
  EXPECT_FALSE(testing::StillProperty(Still("261214/2612141030051.jpg"), "Motion").has_value());
  EXPECT_EQ(testing::StillProperty(Still("261214/2612141030062.jpg"), "Motion"), std::optional<bool>(true));
}

TEST_F(PreRecordCacheTest, AnEntryAsOldAsThePeriodStaysAndOneASecondOlderGoes) {
  recording_.AddToPreRecordCache();
  clock_.Advance(5s);
  recording_.AddToPreRecordCache();
  // The first entry is now exactly 5 seconds old, equal to the period, and stays. One second later
  // it is 6 seconds old and goes.
  EXPECT_EQ(Cache().Entries().size(), 2u);
  clock_.Advance(1s);
  recording_.AddToPreRecordCache();
  EXPECT_EQ(CachedNames(), (std::vector<std::string>{"261214/2612141030101.jpg", "261214/2612141030111.jpg"}));
}

TEST_F(PreRecordCacheTest, AWallClockSetBackKeepsOnePeriodOfFrames) {
  recording_.AddToPreRecordCache();
  clock_.Advance(1s);
  // The entry from 10:30:05 now lies almost an hour in the future. An age test that merely looked
  // for old entries would keep it until the clock caught up.
  clock_.SetNow(clock_.Now() - 1h);
  for (int i = 0; i < 10; ++i) {
    recording_.AddToPreRecordCache();
    clock_.Advance(1s);
  }
  // The last frame is added at 09:30:15. With a period of 5 seconds, both ends included, 09:30:10
  // to 09:30:15 remain, which makes six.
  ASSERT_EQ(Cache().Entries().size(), 6u);
  EXPECT_EQ(Cache().Entries().front().FileName, "261214/2612140930101.jpg");
}

TEST_F(PreRecordCacheTest, NothingIsCachedOnceTheSecondsNamesAreUsedUp) {
  const OleDate now = TimeTToOle(std::chrono::system_clock::to_time_t(clock_.Now()));
  // Asking for a name uses it up even if no file is written, so 35 calls exhaust the second.
  for (int i = 0; i < 35; ++i) ASSERT_FALSE(context_.Stills.NextImageName(now).empty());
  recording_.AddToPreRecordCache();
  EXPECT_TRUE(Cache().Entries().empty());
  EXPECT_THAT(Log(), HasSubstr("Still not saved: 35 stills in second 261214103005"));
  // Numbering starts again at 1 with the new second, so caching resumes without a reset.
  clock_.Advance(1s);
  recording_.AddToPreRecordCache();
  EXPECT_EQ(CachedNames(), (std::vector<std::string>{"261214/2612141030061.jpg"}));
}

TEST_F(PreRecordCacheTest, AReservedNameTakenOnDiskMovesToTheNextNameOfItsSecond) {
  recording_.AddToPreRecordCache();  // reserves 10:30:05 #1
  ASSERT_TRUE(MakePath(Still("261214")));
  // Puts a foreign file under the name reserved in the cache, which the later write must not
  // replace.
  ASSERT_TRUE(WriteFileBytes(Still("261214/2612141030051.jpg"), ToBytes("someone else's")));
  recording_.StartTimespan(false);

  Bytes other;
  ASSERT_TRUE(ReadFileBytes(Still("261214/2612141030051.jpg"), other));
  EXPECT_EQ(other, ToBytes("someone else's"));
  EXPECT_TRUE(FileExists(Still("261214/2612141030052.jpg")));
  // The index has to show number 2, the name really used, and not the reserved number 1.
  EXPECT_EQ(Index("261214"), (Bytes{10, 30, 5, 2}));
  // The run's own naming of the second goes on where it was.
  EXPECT_EQ(context_.Stills.NextImageName(OleNow(clock_)), "261214/2612141030053.jpg");
}

TEST_F(PreRecordCacheTest, AnEntryThatCannotBeWrittenIsLoggedAndTheRestAreSaved) {
  // The two frames fall on either side of midnight and so belong to different day folders, which
  // lets one fail while the other succeeds.
  clock_.SetNow(LocalTime(2026, 12, 14, 23, 59, 59));
  recording_.AddToPreRecordCache();
  clock_.Advance(1s);
  recording_.AddToPreRecordCache();
  ASSERT_TRUE(MakePath(folders_.StillsFolder));
  // A plain file where the day folder should be makes it impossible to write the first entry.
  ASSERT_TRUE(WriteFileBytes(Still("261214"), ToBytes("not a folder")));
  recording_.StartTimespan(false);

  // Both days' logs are joined, so the check holds whichever of them received the line.
  EXPECT_THAT(ReadText(LogFileName(FieldsToOle({2026, 12, 14, 23, 59, 59}))) + Log(),
              HasSubstr("Still not saved: " + Still("261214/2612142359591.jpg")));
  EXPECT_TRUE(FileExists(Still("261215/2612150000001.jpg")));
  EXPECT_EQ(Index("261215"), (Bytes{0, 0, 0, 1}));
  // The entry that failed is dropped as well and is not kept for another try.
  EXPECT_TRUE(Cache().Entries().empty());
}

TEST_F(PreRecordCacheTest, AtTheByteCapTheOldestGoLoggedOncePerFill) {
  const size_t still = context_.Stills.MakeJpegWithMetadata().size();
  // The frame does not change, so one still's size stands for the rest. At 3000 bytes, for
  // example, 204800 / 3000 gives 68 whole stills.
  const size_t fits = 200 * 1024 / still;
  ASSERT_GE(fits, 2u);
  // An hour is long enough that age removes nothing here and the byte cap alone decides.
  settings_.PreRecordPeriod = 3600;
  auto addFrames = [this](size_t count) {
    for (size_t i = 0; i < count; ++i) {
      recording_.AddToPreRecordCache();
      clock_.Advance(1s);
    }
  };
  addFrames(fits + 3);
  EXPECT_EQ(Cache().Entries().size(), fits);
  EXPECT_LE(Cache().ByteCount(), 200u * 1024);
  // Three frames too many push out those of 10:30:05, 06 and 07, leaving 08 at the front.
  EXPECT_EQ(Cache().Entries().front().FileName, "261214/2612141030081.jpg");  // the fourth frame
  const std::string full = "Pre-record cache full at ";
  // The first and last match coincide, so the line was not repeated for the further evictions.
  EXPECT_EQ(Log().find(full), Log().rfind(full));

  // Writing out the cache empties it, so the frames that follow count as a new fill.
  recording_.StartTimespan(false);
  addFrames(fits + 1);
  const std::string log = Log();
  EXPECT_NE(log.find(full), log.rfind(full));  // a new fill, a new line
}

using TimespanVideoTest = RecordingFixture;

// A time-span video killed while it was written (three frames, no counts, no index) is made whole
// before the recorder first writes into the folder, with a log line; other files are left alone.
TEST_F(TimespanVideoTest, ACutVideoIsRepairedBeforeTheRecorderWritesIntoTheFolder) {
  folders_.VideosFolder = folder_ + "Videos/";
  ASSERT_TRUE(MakePath(folders_.VideosFolder));
  const std::string cut = folders_.VideosFolder + "261213090000.avi";
  const std::string exported = folders_.VideosFolder + "exported.avi";
  DibEncoder encoder;
  RiffAviWriter writer;
  ASSERT_TRUE(writer.Open(OpenAviFile(cut), encoder.Format(8, 8, 5)));
  DIBSection frame;
  ASSERT_TRUE(frame.Create(8, 8));
  for (int i = 0; i < 3; ++i) {
    std::span<const uint8_t> chunk;
    ASSERT_TRUE(encoder.Encode({frame.Bits(), 8, 8, frame.BytesPerScanLine(), &frame}, chunk));
    ASSERT_EQ(writer.AppendFrame(chunk), RiffAviWriter::AppendResult::kWritten);
  }
  Bytes killed;
  // The writer has not been closed, so the file on disk is what a killed process would leave.
  ASSERT_TRUE(ReadFileBytes(cut, killed));
  // The same damaged bytes under a name that is not a time stamp; this copy must come through
  // unchanged.
  ASSERT_TRUE(WriteFileBytes(exported, killed));
  const auto u32 = [](const Bytes& bytes, size_t at) {
    // Reads a little-endian number, the byte order of RIFF files.
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  // The RIFF size still says 216 although three frames have been appended, so the header was not
  // brought up to date.
  ASSERT_EQ(u32(killed, 4), 216U);

  settings_.PreRecordEnabled = false;
  settings_.TimespanEnabled = true;
  settings_.TimespanSaveAs = 1;
  settings_.TimespanAVIFrameRate = 5;
  recording_.StartTimespan(true);

  Bytes repaired;
  ASSERT_TRUE(ReadFileBytes(cut, repaired));
  // The index takes 8 bytes for its chunk header and 16 for each frame, here 8 + 48 = 56.
  EXPECT_EQ(repaired.size(), killed.size() + 8 + 3 * 16);  // the index added
  // The RIFF size leaves out the tag and the size field itself, hence the 8.
  EXPECT_EQ(u32(repaired, 4) + 8, repaired.size());
  // Offset 48 is the total frame count in the main AVI header.
  EXPECT_EQ(u32(repaired, 48), 3U);
  EXPECT_THAT(Log(), HasSubstr("Repaired the video " + cut + ", cut short: 3 frame(s) kept"));
  Bytes other;
  ASSERT_TRUE(ReadFileBytes(exported, other));
  EXPECT_EQ(other, killed);
  EXPECT_THAT(calls_, ::testing::Contains(::testing::StartsWith("InitialiseAVI(" + folders_.VideosFolder)));
}

using MonitorFeedTest = RecordingFixture;

TEST_F(MonitorFeedTest, TheFeedCarriesMotionAndLeavesNoTemporaryFile) {
  settings_.MainMonitorEnabled = true;
  settings_.MainMonitorPath = folder_ + "feed.jpg";
  recording_.SaveMonitorFeed(true);
  EXPECT_EQ(testing::StillProperty(settings_.MainMonitorPath, "Motion"), std::optional<bool>(true));
  recording_.SaveMonitorFeed(false);
  EXPECT_EQ(testing::StillProperty(settings_.MainMonitorPath, "Motion"), std::optional<bool>(false));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
  // The trailing dot matters: it matches a name with something added after feed.jpg, but not the
  // feed itself.
  EXPECT_THAT(names, ::testing::Not(::testing::Contains(HasSubstr("feed.jpg."))));

  settings_.MainMonitorEnabled = false;
  // The old feed is removed first, so a file found afterwards could only come from the disabled
  // call.
  ASSERT_TRUE(RemoveFile(settings_.MainMonitorPath));
  recording_.SaveMonitorFeed(true);
  EXPECT_FALSE(FileExists(settings_.MainMonitorPath));
}

TEST_F(MonitorFeedTest, FailuresAreLoggedEveryFrame) {
  settings_.MainMonitorEnabled = true;
  struct Case {
    std::string path;
    int frames;
  };
  // The paths are a missing folder, a relative name and a drive-letter path. The differing frame
  // counts show that failures are logged per frame and not once per path.
  for (const Case& c : {Case{folder_ + "missing/feed.jpg", 3}, Case{"feed.jpg", 2}, Case{"C:\\feed.jpg", 1}}) {
    SCOPED_TRACE(c.path);
    settings_.MainMonitorPath = c.path;
    for (int i = 0; i < c.frames; ++i) recording_.SaveMonitorFeed(false);
    const std::string line = "\tError saving Monitor feed to " + c.path + "\r\n";
    const std::string log = Log();
    size_t count = 0;
    // The log keeps growing over the three cases, but the searched line contains the full path and
    // its line end, so earlier cases are not counted.
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    EXPECT_EQ(count, static_cast<size_t>(c.frames));
  }
  // The rejected paths must not have been taken as file names in the working directory.
  EXPECT_FALSE(FileExists("feed.jpg"));
  EXPECT_FALSE(FileExists("C:\\feed.jpg"));
}

TEST_F(MonitorFeedTest, AFailedEncodingRemovesTheOldFeed) {
  settings_.MainMonitorEnabled = true;
  settings_.MainMonitorPath = folder_ + "feed.jpg";
  recording_.SaveMonitorFeed(false);
  ASSERT_TRUE(FileExists(settings_.MainMonitorPath));
  context_.CurrentFrameDIB.ClearUp();
  // Clearing the frame is not enough: the JPEG already encoded from it has to be discarded too, or
  // it could be used again.
  context_.CurrentFrameJpeg.Invalidate();
  recording_.SaveMonitorFeed(false);
  // A feed that cannot be renewed is deleted, so its reader does not go on seeing an outdated
  // picture.
  EXPECT_FALSE(FileExists(settings_.MainMonitorPath));
  EXPECT_THAT(Log(), HasSubstr("Error saving Monitor feed to " + settings_.MainMonitorPath));
  EXPECT_THAT(Log(), HasSubstr("has occured saving a JPG on line 0"));
}

}  // namespace
}  // namespace vorlane
