// Web playback's single-picture endpoints, the timeline picture and the replies deferred while a
// day loads.
#include <gtest/gtest.h>

#include "app/web/playback/timeline_picture.h"
#include "app/web/tests/playback_fixture.h"

namespace vorlane::test {
namespace {

// Checks which picture each playback request answers with, and when. Most of the tests write a day
// of five stills, load it with a Tick and compare reply bodies with the files' bytes or the
// built-in placeholder pictures. Closing loadsOpen holds a load pending, so replies that wait for
// it stay unsent until a later Tick finishes the load or the wait runs out. Timelines are checked
// by the size in their GIF header and, drawn directly, pixel by pixel.
class PlaybackStillsTest : public PlaybackFixture {
 protected:
  // A five-still day, 11 December 2026, scanned (no index.dat); the session loaded on it at
  // quality 0, so served stills are the files' bytes.
  void OpenFiveStillDay() {
    files = WriteDay("261211", {"080000", "080030", "091500", "120000", "170000"});
    Start();
    session = Open("?date=2026-12-11");
    Tick();
    // The session keeps quality 0 for later requests; without it stills would be encoded again and
    // Shown could not match them by their bytes.
    Cgi(session, "image.cgi", "&quality=0");
  }
  // Which still a reply holds: "0".."4", "noimages", "pleasewait" or the reply's start.
  std::string Shown(const std::string& reply) const {
    const std::string body = Body(reply);
    for (size_t i = 0; i < files.size(); ++i) {
      if (body == Text(files[i])) return std::to_string(i);
    }
    if (body == Picture(web_binary::kNoImages)) return "noimages";
    if (body == Picture(web_binary::kPleaseWait)) return "pleasewait";
    return reply.substr(0, 40);
  }
  static std::pair<int, int> GifSize(const std::string& reply) {
    const std::string body = Body(reply);
    if (body.size() < 10 || !body.starts_with("GIF")) return {-1, -1};
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(body[at]); };
    // Bytes 6 to 9 hold width and height, low byte first: 0xE4 and 0x01 make 228 + 256 = 484.
    return {byte(6) + 256 * byte(7), byte(8) + 256 * byte(9)};
  }

  std::vector<Bytes> files;
  Opened session;
};

TEST_F(PlaybackStillsTest, StepsThroughADay) {
  OpenFiveStillDay();
  struct Step {
    std::string path;
    std::string extra;
    std::string uniq;  // "" for a fresh one
    std::string shown;
  };
  // The rows run in order, each starting where the one before left the session. Stepping off an
  // end stops one place past it: after two steps beyond still 4 a single "previous" shows 4 again.
  // Timecodes are minutes: 545 is 9:05, so the still of 09:15 is shown, and a time after the last
  // still shows the last. A "uniq" need only differ from the one before, so 7 steps although
  // higher numbers came earlier.
  const Step steps[] = {
      {"postreload.cgi", "", "", "0"},
      {"image.cgi", "&action=next", "", "1"},
      {"image.cgi", "&action=next", "7", "2"},
      // A browser reload repeats the "uniq": the same still, no step.
      {"image.cgi", "&action=next", "7", "2"},
      {"image.cgi", "&action=next&count=5", "", "noimages"},
      {"image.cgi", "&action=last", "", "4"},
      {"image.cgi", "&action=next", "", "noimages"},
      {"image.cgi", "&action=next", "", "noimages"},
      {"image.cgi", "&action=previous", "", "4"},
      {"image.cgi", "&action=previous", "", "3"},
      {"image.cgi", "&action=first", "", "0"},
      {"image.cgi", "&action=previous", "", "noimages"},
      {"image.cgi", "&action=next", "", "0"},
      {"image.cgi", "&action=next&count=3", "", "3"},
      {"image.cgi", "&action=bogus", "", "noimages"},
      {"image.cgi", "", "", "3"},
      {"specframe.cgi", "&timecode=1439", "", "4"},
      {"specframe.cgi", "&timecode=545", "", "2"},
      {"specframe.cgi", "&timecode=abc", "", "0"},
      {"specframe.cgi", "&timecode=1e300", "", "4"},
      {"image.cgi", "&action=previous&count=-2147483648", "", "noimages"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Shown(Cgi(session, step.path, step.extra, 7, step.uniq)), step.shown) << step.path << step.extra;
  }
  // Placeholders and repeated stills count as pictures too; the one extra is the request in
  // OpenFiveStillDay.
  EXPECT_EQ(server_->ImageCount, static_cast<int>(std::size(steps)) + 1);
}

TEST_F(PlaybackStillsTest, ServesStillsAtTheSessionQuality) {
  OpenFiveStillDay();
  // Quality 48 re-encodes; "native" answers the file's exact bytes whatever the quality.
  const std::string recoded = Body(Cgi(session, "image.cgi", "&quality=48"));
  EXPECT_NE(recoded, Text(files[0]));
  DIBSection decoded;
  EXPECT_TRUE(LoadJPGFromBytes(decoded, ToBytes(recoded)));
  EXPECT_EQ(decoded.Width(), 16);
  EXPECT_EQ(Shown(Cgi(session, "image.cgi", "&action=native")), "0");
  EXPECT_EQ(sessions->Session(1)->Quality, 48);
  // Out of range and non-numbers never reach the encoder: 0 keeps the file, others 1..100.
  for (const auto& [sent, kept] : std::vector<std::pair<std::string, int>>{
           {"0", 0}, {"500", 100}, {"-7", 1}, {"abc", 0}, {"1e300", 100}, {"99.5", 100}, {"20", 20}}) {
    // -7 is raised to 1, not 0, because 0 would mean the file's own bytes; 99.5 is rounded up to
    // 100, and text counts as 0.
    const std::string reply = Cgi(session, "image.cgi", "&quality=" + sent);
    EXPECT_EQ(Status(reply), 200) << sent;
    EXPECT_EQ(sessions->Session(1)->Quality, kept) << sent;
  }
}

TEST_F(PlaybackStillsTest, AnswersInformationPages) {
  OpenFiveStillDay();
  Cgi(session, "image.cgi", "&action=next");
  const std::string info = Cgi(session, "info.cgi", "", 7, "1700000000123.5");
  EXPECT_NE(info.find("Time: 8:00"), std::string::npos);
  EXPECT_NE(info.find("Date: 2026-12-11"), std::string::npos);
  EXPECT_NE(info.find(stills + "261211/2612110800300.jpg"), std::string::npos);
  EXPECT_NE(info.find("uniq=1700000000123.5\""), std::string::npos);
  // Stepping past the last still leaves the session on a placeholder, which the page then
  // describes instead of a file.
  Cgi(session, "image.cgi", "&action=last");
  Cgi(session, "image.cgi", "&action=next");
  EXPECT_NE(Cgi(session, "info.cgi").find("This is a placeholder image"), std::string::npos);
  // A "uniq" that fits no fixed-point number is a bad request.
  EXPECT_EQ(Status(Cgi(session, "info.cgi", "", 7, "1e300")), 400);
}

TEST_F(PlaybackStillsTest, LoadsDaysFromIndexScanAndEmptyFolders) {
  // Three forms a day can take: listed by "index.dat", stills without an index, and an empty
  // folder.
  const std::vector<Bytes> indexed = WriteDay("261210", {"061500", "230000"}, true);
  WriteDay("261211", {"080000"});
  MakePath(stills + "261212");
  Start();
  session = Open("?date=2026-12-10");
  Tick();
  Cgi(session, "image.cgi", "&quality=0");
  EXPECT_EQ(Body(Cgi(session, "image.cgi", "&action=last")), Text(indexed[1]));
  // "load.cgi" asks for a load and answers please-wait; the image endpoint waits with it.
  EXPECT_EQ(Body(Cgi(session, "load.cgi", "&year=2026&month=12&day=12")), Picture(web_binary::kPleaseWait));
  // The please-wait picture comes at once; the load itself is done in the tick that follows.
  EXPECT_EQ(Body(Cgi(session, "image.cgi")), Picture(web_binary::kPleaseWait));
  Tick();
  EXPECT_EQ(Body(Cgi(session, "postreload.cgi")), Picture(web_binary::kNoImages));
  Cgi(session, "load.cgi", "&year=2026&month=12&day=11");
  Tick();
  EXPECT_EQ(Status(Cgi(session, "postreload.cgi")), 200);
  EXPECT_EQ(Status(Cgi(session, "load.cgi", "&year=2026&month=x&day=11")), 500);
}

TEST_F(PlaybackStillsTest, TimelineSizesAreBounded) {
  OpenFiveStillDay();
  struct Case {
    std::string query;
    int width;
    int height;
  };
  // -1 marks a request refused with 500. A width below 5 is refused, while a height below 5 is
  // raised to 5. Each side ends at 4096, and large pairs are cut further: 4096 by 4096 becomes
  // 2896 by 2896, about half as many pixels.
  const Case cases[] = {
      {"&blank", 484, 16},           {"", 484, 16},
      {"&width=100000", 4096, 16},   {"&height=2", 484, 5},
      {"&width=5&height=4", 5, 5},   {"&height=99999", 484, 4096},
      {"&width=4096&height=4096", 2896, 2896},
      {"&width=-3", -1, -1},         {"&width=4", -1, -1},
      {"&width=abc", -1, -1},
  };
  for (const Case& c : cases) {
    const std::string reply = Cgi(session, "timeline.cgi", c.query);
    if (c.width < 0) {
      EXPECT_EQ(Status(reply), 500) << c.query;
    } else {
      EXPECT_EQ(GifSize(reply), std::make_pair(c.width, c.height)) << c.query;
    }
  }
}

TEST_F(PlaybackStillsTest, LargeTimelinesAreMadeByTheWorkersWithinTheirLimits) {
  manualWorkers_ = true;
  Start();
  const auto timeline = [&](int32_t socket, const std::string& size) {
    return Get("/playback/timeline.cgi?" + size, "", socket);
  };
  // Without a session, as an anonymous client can ask.
  EXPECT_EQ(timeline(1, "width=2000&height=1000"), "<none>");
  // The same size as on socket 1 joins that making, so sockets 1 to 3 take two orders, and socket
  // 4 with a third size is over the limit.
  EXPECT_EQ(timeline(2, "width=2000&height=1000"), "<none>");
  EXPECT_EQ(timeline(3, "width=2001&height=1000"), "<none>");
  EXPECT_EQ(StatusLine(timeline(4, "width=2002&height=1000")), "HTTP/1.0 503 Service Unavailable");
  EXPECT_EQ(GifSize(timeline(5, "width=484&height=16")), std::make_pair(484, 16));
  EXPECT_EQ(workers_->handed, 2);
  workers_->RunAll();
  EXPECT_EQ(GifSize(std::string(AsText(bridge_->replies.at(1)))), std::make_pair(2000, 1000));
  EXPECT_EQ(bridge_->replies.at(1), bridge_->replies.at(2));
  EXPECT_EQ(GifSize(std::string(AsText(bridge_->replies.at(3)))), std::make_pair(2001, 1000));
}

TEST_F(PlaybackStillsTest, TimelineGridsShowMarksAndBars) {
  TimelineValues values{};
  const GifImage blank = TimelineGrid(484, 16, values);
  // The inner area is white; the bottom row has the 48 half-hour marks (10 pixels each here).
  for (int y = 2; y <= 13; ++y) {
    for (int x = 2; x <= 481; ++x) ASSERT_EQ(blank.At(x, y), 4) << x << "," << y;
  }
  EXPECT_EQ(blank.At(0, 0), 2);
  EXPECT_EQ(blank.At(1, 1), 1);
  EXPECT_EQ(blank.At(482, 5), 3);
  EXPECT_EQ(blank.At(483, 5), 4);
  // Marks alternate in runs from x = 2, since 480 inner pixels / 48 = 10: 2 to 11 drawn, 12 to 21
  // white, drawn again from 22.
  EXPECT_EQ(blank.At(2, 15), 2);
  EXPECT_EQ(blank.At(11, 15), 2);
  EXPECT_EQ(blank.At(12, 15), 4);
  EXPECT_EQ(blank.At(22, 15), 2);
  // Minute 600 busiest (column 200 at three minutes a column), minute 0 half as busy.
  values[600] = 207;
  values[0] = 103;
  const GifImage busy = TimelineGrid(484, 16, values);
  int red = 0;
  // Minute 600 is column 600 / 3 = 200, plus 2 pixels of frame: x = 202. As the busiest minute it
  // fills all 12 inner rows, y = 2 to 13.
  for (int y = 2; y <= 13; ++y) red += busy.At(202, y) == 5 ? 1 : 0;
  EXPECT_EQ(red, 12);
  int half = 0;
  for (int y = 2; y <= 13; ++y) half += busy.At(2, y) == 5 ? 1 : 0;
  EXPECT_EQ(half, 6);  // 103 / (207 / 12) = 5.97 rows, and a row shows while the bar is above it
  // x = 3 covers minutes 3 to 5, which hold nothing, so even its lowest row stays white.
  EXPECT_EQ(busy.At(3, 13), 4);
  // The smallest picture has a 1 x 1 inner area.
  EXPECT_EQ(TimelineGrid(5, 5, values).At(2, 2), 5);
}

TEST_F(PlaybackStillsTest, WaitsForALoadWithoutHoldingOtherClients) {
  OpenFiveStillDay();
  loadsOpen = false;
  Cgi(session, "load.cgi", "&force=yes");
  EXPECT_EQ(Cgi(session, "postreload.cgi", "", 11), "<none>");
  EXPECT_EQ(Cgi(session, "timeline.cgi", "", 12), "<none>");
  EXPECT_EQ(bridge_->deferred, (std::vector<int32_t>{11, 12}));
  // Another client is answered at once while the session waits.
  EXPECT_EQ(Status(Get("/image.jpg", "", 13)), 200);
  // A blank timeline needs no stills, so it does not wait for the load.
  EXPECT_EQ(Cgi(session, "timeline.cgi", "&blank", 14).substr(0, 15), "HTTP/1.0 200 OK");
  Tick(3);
  EXPECT_FALSE(bridge_->replies.contains(11));
  loadsOpen = true;
  // A single tick finishes the load and answers both waiting sockets.
  Tick();
  EXPECT_EQ(Shown(std::string(AsText(bridge_->replies.at(11)))), "0");
  EXPECT_EQ(GifSize(std::string(AsText(bridge_->replies.at(12)))), std::make_pair(484, 16));
}

TEST_F(PlaybackStillsTest, ALoadPastThreeHundredSecondsAnswersWithWhatTheCoreHolds) {
  OpenFiveStillDay();
  loadsOpen = false;
  Cgi(session, "load.cgi", "&force=yes");
  Cgi(session, "postreload.cgi", "", 11);
  clock_.Advance(std::chrono::seconds(299));
  Tick();
  EXPECT_FALSE(bridge_->replies.contains(11));
  // 299 + 1 = 300 seconds ends the wait but not the load; the pending reload has no stills to show
  // yet, so the placeholder is sent.
  clock_.Advance(std::chrono::seconds(1));
  Tick();
  EXPECT_EQ(Body(std::string(AsText(bridge_->replies.at(11)))), Picture(web_binary::kNoImages));
  // The load goes on in the tick.
  loadsOpen = true;
  Tick();
  EXPECT_EQ(Shown(Cgi(session, "postreload.cgi")), "0");
}

TEST_F(PlaybackStillsTest, StoppingTheServerDuringAWaitSendsNothing) {
  OpenFiveStillDay();
  loadsOpen = false;
  Cgi(session, "load.cgi", "&force=yes");
  Cgi(session, "postreload.cgi", "", 11);
  server_->StopServer();
  loadsOpen = true;
  // Ticks run both while the server is down and after its restart; a reply kept over the stop
  // would go to whoever holds socket 11 by then.
  Tick();
  ASSERT_TRUE(server_->StartServer());
  Tick();
  EXPECT_FALSE(bridge_->replies.contains(11));
  // The session itself outlives the stop: its ID and Key still work.
  EXPECT_EQ(Shown(Cgi(session, "postreload.cgi")), "0");
}

}  // namespace
}  // namespace vorlane::test
