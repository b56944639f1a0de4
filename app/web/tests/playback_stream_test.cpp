// Web playback's stream: head and part bytes, play, keep-alive parts, actions and the stills that
// cannot be shown.
#include <gtest/gtest.h>

#include "app/web/mjpeg_parts.h"
#include "app/web/tests/playback_fixture.h"

namespace vorlane::test {
namespace {

// Time comes from the fake clock, so a test moves it with clock_.Advance and then calls Tick to
// let the server act. NewParts is also called just to empty the queue, so that the next call
// returns only what the step under test produced.
class PlaybackStreamTest : public PlaybackFixture {
 protected:
  // A five-still day (11 December 2026) at quality 0, loaded, with its stream open on socket 20.
  void OpenStream() {
    // Kept in time order, so files[0] is the 08:00:00 still that HeadAndPartBytes compares with
    // the part it receives.
    files = WriteDay("261211", {"080000", "080030", "091500", "120000", "170000"});
    Start();
    session = Open("?date=2026-12-11");
    Tick();
    Cgi(session, "image.cgi", "&quality=0");
    Cgi(session, "stream.cgi", "", 20);
    // Takes the HTTP head off the queue, so the next NewParts call starts with the first real
    // part. at(0) throws if opening the stream queued nothing.
    head = NewParts().at(0);
  }
  // The parts queued on a connection since the last call, one text each.
  std::vector<std::string> NewParts(int32_t socket = 20) {
    // Indexing creates an empty list for a socket that has no stream yet, so asking too early
    // gives no parts rather than an error.
    std::vector<std::string> parts;
    auto& blocks = bridge_->streams[socket];
    for (size_t i = seen[socket]; i < blocks.size(); ++i) parts.push_back(Joined(blocks[i]));
    seen[socket] = blocks.size();
    return parts;
  }
  static std::string Field(const std::string& part, const std::string& name) {
    // The first match in the part wins, so a header is found before any body bytes. For
    // "Frame-Index: 0\r\n" at position 0 the value starts at 11 + 2 = 13, the line ends at 14, and
    // the length is 14 - 0 - 11 - 2 = 1. An absent field and an empty one both give "".
    const size_t at = part.find(name + ": ");
    if (at == std::string::npos) return "";
    return part.substr(at + name.size() + 2, part.find("\r\n", at) - at - name.size() - 2);
  }
  std::string Action(const std::string& query) { return Cgi(session, "action.cgi", "&action=" + query); }

  std::vector<Bytes> files;
  Opened session;
  std::string head;
  // Blocks already handed out by NewParts, per socket. A socket not yet asked about starts at 0,
  // so its first call returns everything queued, the head included.
  std::map<int32_t, size_t> seen;
};

TEST_F(PlaybackStreamTest, HeadAndPartBytes) {
  OpenStream();
  const std::string boundary(kStreamBoundary);
  EXPECT_EQ(head,
            "HTTP/1.0 200 OK\r\nServer: Vorlane/3.1.2\r\nDate: Mon, 14 Dec 2026\r\n"
            "Content-Type: multipart/x-mixed-replace;boundary=\"" + boundary + "\"\r\n"
            "Pragma: no-cache\r\nCache-Control: no-cache\r\nExpires: -1\r\n\r\n--" + boundary + "\r\n");
  Tick();
  const std::string still = Text(files[0]);
  // Content-Length counts the still alone, not the line break and boundary after it. Each part
  // closes with the boundary that opens the next one, which is why the head already ends with a
  // boundary.
  EXPECT_EQ(NewParts(), std::vector<std::string>{"Content-Type: Image/Jpeg\r\nContent-Length: " +
                                                 std::to_string(still.size()) +
                                                 "\r\nFrame-Type: Image\r\nFrame-Time: 080000\r\nFrame-Index: 0\r\n"
                                                 "Frame-Control: 199947\r\n\r\n" + still + "\r\n--" + boundary + "\r\n"});
  // The release key goes into "Frame-Control" only as up to ten digits.
  for (const auto& [sent, echoed] : std::vector<std::pair<std::string, std::string>>{
           {"1%0D%0AX:%20y", "0"}, {"4711", "4711"}, {"12345678901", "0"}, {"", "0"}, {"-5", "0"}}) {
    // The first key decodes to "1", a line break and "X: y". Copied as it stands it would add a
    // header line to the part, so it is echoed as 0. Eleven digits also give 0 and are not cut
    // down to ten.
    Cgi(session, "action.cgi", "&action=first&ReleaseKey=" + sent);
    Tick();
    const std::vector<std::string> parts = NewParts();
    ASSERT_EQ(parts.size(), 1U);
    EXPECT_EQ(Field(parts[0], "Frame-Control"), echoed) << sent;
    EXPECT_EQ(parts[0].find("\r\nX: y"), std::string::npos);
  }
  // The action's own reply is just a white pixel; the still it asks for travels on the stream.
  EXPECT_EQ(Body(Action("first")), Picture(web_binary::kWhitePixel));
}

TEST_F(PlaybackStreamTest, PlaysForwardsAtDoubleSpeedOnlyWhenTheConnectionHasRoom) {
  OpenStream();
  Tick();
  NewParts();
  Action("speed&speed=0");
  Tick();
  NewParts();
  Action("play");
  // With 200 ms gone a still is due, but a full connection holds it back. Once there is room the
  // part has index 2, not 4, so waiting delays the picture without skipping further ahead.
  bridge_->bufferEmpty = 0;
  clock_.Advance(std::chrono::milliseconds(200));
  Tick();
  EXPECT_TRUE(NewParts().empty());
  bridge_->bufferEmpty = 1;
  Tick();
  std::vector<std::string> parts = NewParts();
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(Field(parts[0], "Frame-Index"), "2");
  // No more often than every 100 ms.
  clock_.Advance(std::chrono::milliseconds(100));
  Tick();
  EXPECT_TRUE(NewParts().empty());
  // The interval must be exceeded, not just reached: nothing is sent at 100 ms, and index 4
  // follows at 101 ms.
  clock_.Advance(std::chrono::milliseconds(1));
  Tick();
  parts = NewParts();
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(Field(parts[0], "Frame-Index"), "4");
  EXPECT_EQ(Field(parts[0], "Frame-Time"), "170000");
  // The end of the day: one "AtEnd" part, and play stops.
  clock_.Advance(std::chrono::milliseconds(101));
  Tick();
  parts = NewParts();
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(Field(parts[0], "Frame-Type"), "AtEnd");
  EXPECT_EQ(Field(parts[0], "Content-Type"), "Image/gif");
  EXPECT_EQ(sessions->Session(1)->PlayState, 0);
  // Then a keep-alive part, and nothing more while stopped.
  clock_.Advance(std::chrono::milliseconds(500));
  Tick();
  parts = NewParts();
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(Field(parts[0], "Frame-Type"), "Empty");
  clock_.Advance(std::chrono::milliseconds(500));
  Tick();
  EXPECT_TRUE(NewParts().empty());
}

TEST_F(PlaybackStreamTest, PlaysBackwardsToTheFirstStill) {
  OpenStream();
  // The time code counts minutes from midnight: 485 = 8 * 60 + 5. The first still at or after that
  // time is chosen.
  Action("specframe&timecode=485");  // 08:05, so 09:15, the third still
  Tick();
  EXPECT_EQ(Field(NewParts().at(0), "Frame-Index"), "2");
  // FrameIndex moves the position to still 1, so one backward step of two falls before index 0.
  // From index 2 the same step would land on the first still and not report an end.
  Action("speed&speed=0&FrameIndex=1");
  Tick();
  NewParts();
  Action("bplay");
  clock_.Advance(std::chrono::milliseconds(101));
  Tick();
  const std::vector<std::string> parts = NewParts();
  ASSERT_EQ(parts.size(), 1U);
  // The part type is "AtEnd" at either end of the day; the session's AtStart tells which one was
  // reached.
  EXPECT_EQ(Field(parts[0], "Frame-Type"), "AtEnd");
  EXPECT_TRUE(sessions->Session(1)->AtStart);
}

TEST_F(PlaybackStreamTest, ActionsMoveAndAnswerEvenWhenPastTheEnd) {
  OpenStream();
  Tick();
  NewParts();
  Action("last");
  // Both actions arrive before one Tick, so a single part comes out and it belongs to the later
  // action, with its release key. The still asked for by "last" is not sent separately.
  Action("next&ReleaseKey=77");
  Tick();
  std::vector<std::string> parts = NewParts();
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(Field(parts[0], "Frame-Type"), "AtEnd");
  EXPECT_EQ(Field(parts[0], "Frame-Control"), "77");
  EXPECT_NE(parts[0].find(Picture(web_binary::kNoImages)), std::string::npos);
  // A speed outside 0..4, or a frame index that is no number, changes nothing.
  EXPECT_EQ(Status(Action("speed&speed=7")), 500);
  // Speed 1 is valid by itself, so this shows that the index is checked before the speed is
  // stored.
  EXPECT_EQ(Status(Action("speed&speed=1&FrameIndex=x")), 500);
  EXPECT_EQ(sessions->Session(1)->FrameInterval, 300);
  EXPECT_EQ(sessions->Session(1)->FrameSkip, 0);
  // The position stands one past the last still, so one step back gives index 4 again.
  Action("previous");
  Tick();
  EXPECT_EQ(Field(NewParts().at(0), "Frame-Index"), "4");
  // Stopping takes over the client's index without sending its still, and "next" then counts on
  // from 1 to 2.
  Action("stop&FrameIndex=1");
  Tick();
  parts = NewParts();
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(Field(parts[0], "Frame-Type"), "Empty");
  Action("next");
  Tick();
  EXPECT_EQ(Field(NewParts().at(0), "Frame-Index"), "2");
}

TEST_F(PlaybackStreamTest, LoadingPartsThenTheFirstStillOrAtEnd) {
  OpenStream();
  // An existing but empty day folder, so the load can finish without finding a still.
  MakePath(stills + "261212");
  Tick();
  NewParts();
  // Holds the load unfinished; each of the three ticks then queues its own "Loading" part.
  loadsOpen = false;
  Action("load&year=2026&month=12&day=12");
  Tick(3);
  std::vector<std::string> parts = NewParts();
  ASSERT_EQ(parts.size(), 3U);
  for (const std::string& part : parts) EXPECT_EQ(Field(part, "Frame-Type"), "Loading");
  loadsOpen = true;
  Tick();
  parts = NewParts();
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(Field(parts[0], "Frame-Type"), "AtEnd");
  Action("load&year=2026&month=12&day=11");
  Tick();
  parts = NewParts();
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(Field(parts[0], "Frame-Index"), "0");
}

TEST_F(PlaybackStreamTest, AnIdleStreamCarriesOneEmptyPartEveryTenSeconds) {
  OpenStream();
  Tick();
  NewParts();
  // 9900 + 100 ms is exactly 10 seconds, and here reaching the limit is enough, unlike the play
  // interval.
  clock_.Advance(std::chrono::milliseconds(9900));
  Tick();
  EXPECT_TRUE(NewParts().empty());
  clock_.Advance(std::chrono::milliseconds(100));
  Tick();
  std::vector<std::string> parts = NewParts();
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(Field(parts[0], "Frame-Type"), "Empty");
  EXPECT_NE(parts[0].find(Picture(web_binary::kWhitePixel)), std::string::npos);
  // A gone connection ends the stream; the keep-alive parts did not keep the session alive.
  bridge_->goneSockets.insert(20);
  // 10 + 290 seconds make 300 since the last request, but only 290 since the keep-alive part.
  clock_.Advance(std::chrono::seconds(290));
  Tick();
  EXPECT_EQ(sessions->Session(1), nullptr);
}

TEST_F(PlaybackStreamTest, AStillThatCannotBeShownStaysInItsSession) {
  OpenStream();
  // Spoils the noon still, index 3, after the day was loaded, so it is still listed when a session
  // asks for it.
  WriteFileBytes(stills + "261211/2612111200000.jpg", ToBytes("not a picture"));
  Action("quality&quality=48");
  const Opened other = Open("?date=2026-12-11");
  Tick();
  Cgi(other, "stream.cgi", "", 21);
  Tick();
  NewParts();
  NewParts(21);
  log_.clear();
  // 720 = 12 * 60, the exact time of the spoilt still, while the other session moves to an intact
  // one in the same tick.
  Action("specframe&timecode=720");
  Cgi(other, "action.cgi", "&action=last");
  Tick();
  std::vector<std::string> parts = NewParts();
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(Field(parts[0], "Frame-Type"), "AtEnd");
  EXPECT_EQ(Field(NewParts(21).at(0), "Frame-Time"), "170000");
  ASSERT_EQ(log_.size(), 1U);
  EXPECT_NE(log_[0].find("2612111200000.jpg cannot be shown"), std::string::npos) << log_[0];
  // Asked again, the still gives the same part and no second log line.
  Action("specframe&timecode=720");
  Tick();
  EXPECT_EQ(Field(NewParts().at(0), "Frame-Type"), "AtEnd");
  EXPECT_EQ(log_.size(), 1U);
  // As a single picture it ends its own request only.
  EXPECT_EQ(Status(Cgi(session, "image.cgi")), 500);
  EXPECT_EQ(Status(Cgi(other, "image.cgi")), 200);
}

}  // namespace
}  // namespace vorlane::test
