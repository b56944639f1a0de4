// Web playback sessions: the session page, slots and keys, expiry, dates and forged sessions.
#include <gtest/gtest.h>

#include "app/web/tests/playback_fixture.h"

namespace vorlane::test {
namespace {

// Checks how playback sessions are opened, reused, refused and expired, with requests passed in
// process through the recording bridge. Open reads the ID and Key out of the session page, and Cgi
// sends them back with a fresh "uniq". The ID is the session's slot, counted from 1, and a slot
// that is used again gets a new key. Time stands still until a test advances clock_, and expiry
// shows only after a Tick, so both are needed, in that order.
class PlaybackSessionsTest : public PlaybackFixture {};

TEST_F(PlaybackSessionsTest, RoutesRedirectsAndUnknownPaths) {
  Start();
  EXPECT_EQ(Status(Get("/playback/")), 301);
  EXPECT_NE(Get("/playback/").find("Location: index.htm\r\n"), std::string::npos);
  EXPECT_NE(Get("/playback/playback.htm?day=1").find("Location: index.htm?day=1\r\n"), std::string::npos);
  const Opened session = Open();
  for (const std::string& uri : {std::string("/playback/unknown.cgi"), "/playback/unknown.cgi?ID=" + session.id + "&Key=" + session.key}) {
    const std::string reply = Get(uri);
    EXPECT_EQ(Status(reply), 404) << uri;
    EXPECT_NE(reply.find("Page not found"), std::string::npos);
  }
}

TEST_F(PlaybackSessionsTest, OpensSessionsLogsThemAndRefusesTheThirtyFirst) {
  Start();
  const Opened first = Open();
  EXPECT_EQ(first.id, "1");
  EXPECT_EQ(log_, std::vector<std::string>{"HTTP playback session opened from 127.0.0.1"});
  EXPECT_EQ(server_->TotalSessions, 1);
  // A valid session is reused as it is.
  EXPECT_EQ(Open("?ID=" + first.id + "&Key=" + first.key).key, first.key);
  // A stale or forged session gets the expired page, never a new session.
  const std::string expired = Get("/playback/index.htm?ID=3&Key=1");
  EXPECT_NE(expired.find("Session expired"), std::string::npos);
  EXPECT_EQ(sessions->SessionCount(), 1);
  // Thirty browsers at thirty addresses.
  for (int i = 2; i <= 30; ++i) {
    // One address may hold only four sessions, so each further browser needs an address of its
    // own; otherwise new sessions would replace old ones and the table would never fill to 30.
    bridge_->addresses[100 + i] = "10.0.0." + std::to_string(i);
    EXPECT_EQ(Open("", 100 + i).id, std::to_string(i));
  }
  bridge_->addresses[131] = "10.0.0.31";
  const std::string busy = Get("/playback/index.htm", "", 131);
  EXPECT_EQ(Status(busy), 200);
  EXPECT_NE(busy.find("Server too busy"), std::string::npos);
  EXPECT_EQ(sessions->SessionCount(), 30);
}

TEST_F(PlaybackSessionsTest, ExpiresAfterThreeHundredIdleSecondsButNeverWhileLoading) {
  Start();
  const Opened first = Open();
  const Opened second = Open();
  Tick();
  // Asking for a still gives session 1 the 300-second idle limit; without it the limit would be 30
  // seconds.
  EXPECT_EQ(Status(Cgi(first, "postreload.cgi")), 200);
  // From here mayLoad refuses, so the load asked for next stays pending and session 2 counts as
  // loading until loadsOpen is set again.
  loadsOpen = false;
  EXPECT_EQ(Status(Cgi(second, "load.cgi", "&force=yes")), 200);
  Tick();
  ASSERT_EQ(sessions->Session(2)->LoadState, 3);
  // 299 seconds must leave both sessions alive and the one added below makes exactly 300, so the
  // two steps pin the limit to the second.
  clock_.Advance(std::chrono::seconds(299));
  Tick();
  EXPECT_EQ(sessions->SessionCount(), 2);
  log_.clear();
  clock_.Advance(std::chrono::seconds(1));
  Tick();
  EXPECT_EQ(sessions->Session(1), nullptr);
  EXPECT_EQ(log_, std::vector<std::string>{"HTTP playback session expired from 127.0.0.1"});
  // The loading session outlives its idle time; it is still there, in slot 2.
  clock_.Advance(std::chrono::seconds(600));
  Tick();
  ASSERT_NE(sessions->Session(2), nullptr);
  // Its slot's old key is refused; the free slot 1 is reused with a new key.
  EXPECT_EQ(Cgi(first, "image.cgi"), Get("/playback/image.cgi?ID=1&Key=" + first.key));
  EXPECT_EQ(Body(Cgi(first, "image.cgi")), Picture(web_binary::kInvalidSession));
  const Opened reused = Open();
  EXPECT_EQ(reused.id, "1");
  EXPECT_NE(reused.key, first.key);
  // Once every session has expired the table starts again at slot 1.
  loadsOpen = true;
  Tick();
  clock_.Advance(std::chrono::seconds(300));
  Tick();
  EXPECT_EQ(sessions->HighestSessionNumber(), 0);
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(Open().id, "1");
}

TEST_F(PlaybackSessionsTest, AnAddressHoldsFourSessionsItsNewestReplacingItsOldest) {
  Start();
  std::vector<Opened> opened;
  for (int i = 1; i <= 4; ++i) opened.push_back(Open());
  // Drops the four opening lines so that the log shows just the replacement: the expiry first,
  // then the opening.
  log_.clear();
  const Opened fifth = Open();
  // The oldest's slot is taken by the newest, with a new key; the old key is refused.
  EXPECT_EQ(fifth.id, "1");
  EXPECT_NE(fifth.key, opened[0].key);
  EXPECT_EQ(log_, (std::vector<std::string>{"HTTP playback session expired from 127.0.0.1",
                                            "HTTP playback session opened from 127.0.0.1"}));
  EXPECT_NE(Get("/playback/index.htm?ID=1&Key=" + opened[0].key).find("Session expired"), std::string::npos);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(Open("?ID=" + opened[i].id + "&Key=" + opened[i].key).key, opened[i].key);
  EXPECT_EQ(sessions->SessionCount(), 4);
  // Another address is not touched.
  bridge_->addresses[8] = "10.0.0.8";
  EXPECT_EQ(Open("", 8).id, "5");
  EXPECT_EQ(sessions->SessionCount(), 5);
}

TEST_F(PlaybackSessionsTest, ASessionThatNeverAskedForAStillExpiresAfterThirtySeconds) {
  Start();
  const Opened unused = Open();
  const Opened timelineOnly = Open();
  const Opened used = Open();
  Tick();
  // A timeline is no still, so this session falls under the 30-second limit like the one that
  // asked for nothing.
  EXPECT_EQ(Status(Cgi(timelineOnly, "timeline.cgi")), 200);
  EXPECT_EQ(Status(Cgi(used, "image.cgi", "&action=first")), 200);
  clock_.Advance(std::chrono::seconds(29));
  Tick();
  EXPECT_EQ(sessions->SessionCount(), 3);
  clock_.Advance(std::chrono::seconds(1));
  Tick();
  EXPECT_EQ(sessions->Session(1), nullptr);
  EXPECT_EQ(sessions->Session(2), nullptr);
  ASSERT_NE(sessions->Session(3), nullptr);
  // 30 + 269 = 299 seconds since this session asked for its still; one more reaches 300 and ends
  // it.
  clock_.Advance(std::chrono::seconds(269));
  Tick();
  EXPECT_NE(sessions->Session(3), nullptr);
  clock_.Advance(std::chrono::seconds(1));
  Tick();
  EXPECT_EQ(sessions->Session(3), nullptr);
}

TEST_F(PlaybackSessionsTest, AUniqThatIsNoNumberOrDoesNotFitIsABadRequestAndNoKeyIsLogged) {
  Start();
  const Opened session = Open();
  Tick();
  log_.clear();
  // Too many digits, a huge exponent and plain text are refused, while whole numbers of 13 and 15
  // digits pass.
  const std::pair<const char*, int> cases[] = {
      {"1234567890123456789", 400}, {"-1234567890123456789", 400}, {"1e300", 400}, {"abc", 400},
      {"922337203685477", 200}, {"1700000000123", 200},
  };
  for (const auto& [uniq, status] : cases) EXPECT_EQ(Status(Cgi(session, "image.cgi", "", 7, uniq)), status) << uniq;
  EXPECT_EQ(log_, std::vector<std::string>(4, "Malformed request on socket 7 for 127.0.0.1"));
  // A request that fails later is logged without its key.
  log_.clear();
  // The year x is no number, which ends the request with 500 and one log line in which the key is
  // replaced by *.
  EXPECT_EQ(Status(Cgi(session, "load.cgi", "&year=x&month=1&day=1")), 500);
  ASSERT_EQ(log_.size(), 1U);
  EXPECT_EQ(log_[0].find(session.key), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find("/playback/load.cgi?ID=" + session.id + "&Key=*&uniq="), std::string::npos) << log_[0];
}

TEST_F(PlaybackSessionsTest, ReadsTheDayAndTimeOfANewSession) {
  Start();
  struct Case {
    std::string query;
    std::string dayMonthYear;  // as the page's date fields show it
  };
  // Year, month and day given apart are carried over instead of refused: month 13 of 2004 is
  // January 2005, and day 0 of March 2024 is the last of February, the 29th in a leap year. Dates
  // too late end at 17 09 2059, and even the extreme int values must give a date, not an error.
  const Case cases[] = {
      {"", "14 12 2026"},
      {"?date=2024-03-15", "15 03 2024"},
      {"?year=2004&month=13&day=1", "01 01 2005"},
      {"?year=2024&month=3&day=0", "29 02 2024"},
      {"?year=2099&month=1&day=1", "17 09 2059"},
      {"?date=2070-06-30", "17 09 2059"},
      {"?year=2147483647&month=2147483647&day=2147483647", "17 09 2059"},
      {"?year=-2147483648&month=-2147483648&day=1", "13 04 1880"},
  };
  for (const Case& c : cases) {
    const std::string page = Get("/playback/index.htm" + c.query);
    std::smatch fields;
    ASSERT_TRUE(std::regex_search(page, fields,
                                  std::regex("id=\"day\"[^>]*value=\"(\\d+)\"[\\s\\S]*id=\"month\"[^>]*value=\"(\\d+)\""
                                             "[\\s\\S]*id=\"year\"[^>]*value=\"(\\d+)\"")))
        << c.query;
    EXPECT_EQ(std::string(fields[1]) + " " + std::string(fields[2]) + " " + std::string(fields[3]), c.dayMonthYear)
        << c.query;
  }
  // Bad dates and times end the request with 500 and leave no session behind.
  sessions->Unload();
  // A date in one piece is checked strictly: 2024-02-30 fails here, although day 0 in separate
  // fields was carried over above. A time needs its colon and an hour that exists.
  for (const char* query : {"?date=abc", "?date=2024-02-30", "?time=25:00", "?time=1430", "?year=x&month=1&day=1",
                            "?ID=abc"}) {
    EXPECT_EQ(Status(Get(std::string("/playback/index.htm") + query)), 500) << query;
  }
  EXPECT_EQ(sessions->SessionCount(), 0);
}

TEST_F(PlaybackSessionsTest, AForgedKeyGetsTheInvalidSessionPictureOnEveryEndpoint) {
  Start();
  const Opened session = Open();
  // The slot is real and only the key is wrong, so a check of the ID alone would let these
  // requests through.
  const Opened forged{session.id, "12345"};
  for (const char* path : {"load.cgi", "postreload.cgi", "image.cgi", "specframe.cgi", "info.cgi", "action.cgi"}) {
    // Both parameters would leave traces if the key were not checked first: force asks for a load,
    // and play would change PlayState, which is compared at the end.
    const std::string reply = Cgi(forged, path, "&force=yes&action=play");
    EXPECT_EQ(Status(reply), 200) << path;
    EXPECT_EQ(Body(reply), Picture(web_binary::kInvalidSession)) << path;
  }
  const std::string timeline = Cgi(forged, "timeline.cgi");
  EXPECT_EQ(Body(timeline).substr(0, 10), std::string("GIF87a\xE4\x01\x10\x00", 10));
  const std::string stream = Cgi(forged, "stream.cgi");
  // No stream is kept open for the forged key; the picture comes in an ordinary reply with
  // multipart headers.
  EXPECT_EQ(bridge_->streams.count(7), 0U);
  EXPECT_NE(stream.find("Content-Type: multipart/x-mixed-replace"), std::string::npos);
  EXPECT_NE(stream.find(Picture(web_binary::kInvalidSession)), std::string::npos);
  // The forged requests changed nothing.
  EXPECT_EQ(sessions->Session(1)->PlayState, 0);
  // A forged "uniq" must not be stored either, or it could make the owner's next request look like
  // a repeat.
  EXPECT_EQ(sessions->Session(1)->LastUniq, 0);
}

TEST_F(PlaybackSessionsTest, TheStatisticsPageListsPlaybackSessions) {
  Start();
  Open("?date=2026-12-10");
  const std::string page = Get("/statistics.htm");
  EXPECT_NE(page.find("<td>127.0.0.1</td><td>2026-12-10</td>"), std::string::npos);
}

}  // namespace
}  // namespace vorlane::test
