// The FTP client's log-in, its refusal of line breaks, its protocol log and its registration.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "platform/time/date_text.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/core/objects.h"
#include "platform/time/oledate.h"
#include "testpeers/temp_folder.h"
#include "tools/ftp.h"
#include "tools/tests/ftp_test_support.h"

namespace vorlane {
namespace {

using namespace testpeers;
using namespace std::chrono_literals;

// Returns 0 when the call ends normally, which the tests read as success. Only ComError is caught,
// so any other exception escapes and fails the test. On success the text is left untouched, so a
// string shared by several calls still holds the message of the last one that failed.
long ErrorOf(const std::function<void()>& call, std::string* text = nullptr) {
  try {
    call();
  } catch (const ComError& e) {
    if (text != nullptr) *text = e.text;
    return e.number;
  }
  return 0;
}

// Moves a test clock on, one second a millisecond, while it lives: every wait of the client runs
// out at once, whatever the peer does.
class ClockPusher {
 public:
  // Starts the thread at once. The clock is held by reference and must outlive this object, so
  // declare the pusher after the clock or in an inner scope.
  explicit ClockPusher(FakeClock& clock)
      : thread_([this, &clock] {
          // Each round adds one second of test time for about a millisecond of real time, so a
          // wait of 20 test seconds is over after some 20 rounds.
          while (!stop_) {
            clock.Advance(1s);
            std::this_thread::sleep_for(1ms);
          }
        }) {}
  // The flag has to be set before the join, or the loop would run on and the join would not
  // return.
  ~ClockPusher() {
    stop_ = true;
    thread_.join();
  }

 private:
  // Must stay declared before thread_. Members are initialised in order of declaration, and the
  // new thread reads this flag straight away.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(FtpLogIn, ScriptedLogIns) {
  struct Case {
    const char* name;
    std::vector<LineStep> script;
    bool proxy;
    std::vector<std::string> commands;
    // 0 stands for a successful log-in. The error text is then "", because ErrorOf leaves the
    // string alone.
    long error;
    std::string errorText;
    // The last reply that arrived, inner line breaks kept but without the final CR LF. A peer that
    // falls silent leaves the previous reply in place: the silent PASS still shows "331 pass".
    std::string lastMessage;
  };
  // The error number tells the stage that failed: 13003 for the greeting, 13004 for USER, 13005
  // for PASS. A refusal and a silence at the same stage give the same number, so only the last
  // message tells them apart.
  const Case cases[] = {
      {"a multi-line greeting is one reply",
       {Say("220-Welcome\r\n220 ready\r\n"), Hear(), Stall()}, false, {"USER cam"}, 13004,
       "Invalid Account details", "220-Welcome\r\n220 ready"},
      {"USER answered 230 needs no PASS", {Say("220 ready\r\n"), Hear(), Say("230 Welcome\r\n")}, false,
       {"USER cam"}, 0, "", "230 Welcome"},
      {"a proxy takes the user and the server's name",
       {Say("220 proxy\r\n"), Hear(), Say("331 pass\r\n"), Hear(), Say("230 ok\r\n")}, true,
       {"USER cam@ftp.example.net", "PASS secret"}, 0, "", "230 ok"},
      {"a greeting that is no welcome", {Say("421 Too many users\r\n")}, false, {}, 13003,
       "No valid reply from server", "421 Too many users"},
      {"USER refused", {Say("220 ready\r\n"), Hear(), Say("530 No\r\n")}, false, {"USER cam"}, 13004,
       "Invalid Account details", "530 No"},
      {"PASS refused", {Say("220 ready\r\n"), Hear(), Say("331 pass\r\n"), Hear(), Say("530 Login incorrect.\r\n")},
       false, {"USER cam", "PASS secret"}, 13005, "Invalid Password", "530 Login incorrect."},
      {"a silent greeting", {Stall()}, false, {}, 13003, "No valid reply from server", ""},
      {"a silent PASS", {Say("220 ready\r\n"), Hear(), Say("331 pass\r\n"), Hear(), Stall()}, false,
       {"USER cam", "PASS secret"}, 13005, "Invalid Password", "331 pass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    ScriptedLineServer server(c.script, &clock);
    std::string text, lastMessage;
    long error;
    {
      FTP ftp(clock);
      if (c.proxy) {
        // With a proxy the connection goes to the last two arguments, while the first only appears
        // behind the @ in the USER command. The port property keeps its default of 21, as the next
        // check shows.
        error = ErrorOf([&] { ftp.Connect("ftp.example.net", "cam", "secret", "127.0.0.1", server.Port()); }, &text);
        EXPECT_EQ(ftp.Port(), 21);
      } else {
        ftp.Port(server.Port());
        error = ErrorOf([&] { ftp.Connect("127.0.0.1", "cam", "secret"); }, &text);
      }
      // Read while the client still lives; the commands are compared after its scope has closed.
      lastMessage = ftp.LastMessage();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(text, c.errorText);
    EXPECT_EQ(lastMessage, c.lastMessage);
    std::vector<std::string> lines = server.Lines(0);
    // A closing QUIT belongs to the disconnect, not to the log-in, so it is dropped and the table
    // lists just the log-in commands.
    if (!lines.empty() && lines.back() == "QUIT") lines.pop_back();
    EXPECT_EQ(lines, c.commands);
    EXPECT_TRUE(server.Healthy());
  }
}

TEST(FtpLogIn, AServerThatCannotBeReached) {
  uint16_t closedPort;
  Socket listener;
  {
    // Port 0 lets the system choose a free port, which LocalEndpoint then reads back into the same
    // variable.
    Endpoint at{htonl(INADDR_LOOPBACK), 0};
    ASSERT_EQ(ListenTcp(at, 0, listener), 0);
    ASSERT_EQ(LocalEndpoint(listener, at), 0);
    closedPort = at.port;
  }
  FakeClock clock;
  std::string text;
  {
    FTP ftp(clock);
    ftp.Port(closedPort);
    // Closing the listener leaves a port that was free a moment ago with nobody behind it, so the
    // connection is refused at once and no clock has to move.
    listener.Close();
    EXPECT_EQ(ErrorOf([&] { ftp.Connect("127.0.0.1", "cam", "secret"); }, &text), 13001);
    EXPECT_EQ(text, "Could not connect to server");
    // 70000 does not fit a port number. Given as the proxy port it is reported as a failed
    // connection, not as the 380 that the Port property raises.
    EXPECT_EQ(ErrorOf([&] { ftp.Connect("h", "cam", "secret", "127.0.0.1", 70000); }, &text), 13001);
    EXPECT_EQ(text, "Could not connect to server");
  }

  // A listener whose queue is full never lets the connection stand.
  Endpoint at{htonl(INADDR_LOOPBACK), 0};
  ASSERT_EQ(ListenTcp(at, 0, listener), 0);
  ASSERT_EQ(LocalEndpoint(listener, at), 0);
  // These connections are never accepted and have to stay open until the client has given up,
  // since they are what fills the queue.
  Socket queued[2];
  for (Socket& s : queued) StartConnectTcp(at, s);
  FTP ftp(clock);
  ftp.Port(at.port);
  {
    // Runs only around the connect. Nothing else here moves the clock, so without it the client's
    // time limit would not run out.
    ClockPusher pusher(clock);
    EXPECT_EQ(ErrorOf([&] { ftp.Connect("127.0.0.1", "cam", "secret"); }, &text), 13001);
  }
  // The number is 13001 for a refusal and for a timeout alike; only the text differs.
  EXPECT_EQ(text, "Timeout connecting to server");
}

TEST(FtpLogIn, LineBreaksNeverReachTheServer) {
  // A full CR LF with a second command behind it, a bare LF, and a lone CR at the very end: each
  // counts as a line break.
  const std::vector<std::string> bad = {"x\r\nDELE index.html", "x\nDELE y", "x\r"};
  using Call = std::function<void(FTP&, const std::string&)>;
  // Each entry puts the bad text into one argument and harmless values into the others, which is
  // why Rename appears twice. The disk members name a local path that does not exist, so error 5
  // also shows that the remote name is checked before the local file matters.
  const std::pair<const char*, Call> members[] = {
      {"GotoDir", [](FTP& f, const std::string& s) { f.GotoDir(s); }},
      {"Path", [](FTP& f, const std::string& s) { f.Path(s); }},
      {"FileList", [](FTP& f, const std::string& s) {
         std::vector<std::string> list;
         f.FileList(s, list);
       }},
      {"FileExists", [](FTP& f, const std::string& s) { f.FileExists(s); }},
      {"GetFile", [](FTP& f, const std::string& s) {
         std::vector<uint8_t> file;
         f.GetFile(s, file, ModeBinary);
       }},
      {"GetFileToDisk", [](FTP& f, const std::string& s) { f.GetFileToDisk(s, "/nonexistent/x", ModeBinary); }},
      {"SendFile", [](FTP& f, const std::string& s) { f.SendFile(s, {1}, ModeBinary); }},
      {"SendFileFromDisk", [](FTP& f, const std::string& s) { f.SendFileFromDisk(s, "/nonexistent/x", ModeBinary); }},
      {"Delete", [](FTP& f, const std::string& s) { f.Delete(s); }},
      {"Rename from", [](FTP& f, const std::string& s) { f.Rename(s, "b"); }},
      {"Rename to", [](FTP& f, const std::string& s) { f.Rename("a", s); }},
      {"Custom", [](FTP& f, const std::string& s) { f.Custom(s); }},
  };
  FakeClock clock;
  ScriptedLineServer server(LogInSteps(), &clock);
  {
    FTP ftp(clock);
    ftp.Port(server.Port());
    ASSERT_TRUE(ftp.Connect("127.0.0.1", "cam", "secret"));
    for (const auto& [name, call] : members) {
      for (const std::string& text : bad) {
        std::string message;
        // The init-capture is there because a structured binding could not be captured by its
        // plain name before C++20.
        EXPECT_EQ(ErrorOf([&ftp, &text, &call = call] { call(ftp, text); }, &message), 5) << name;
        EXPECT_EQ(message, "Line break in FTP command") << name;
      }
    }
  }
  // After 36 refused calls on one connection the server has seen just the log-in and the QUIT, so
  // nothing was sent in part either.
  EXPECT_EQ(server.Lines(0), (std::vector<std::string>{"USER cam", "PASS secret", "QUIT"}));

  // The script is empty because no connection is expected: user and password are checked before
  // the client connects.
  ScriptedLineServer untouched({}, &clock);
  for (const auto& [user, password] : {std::pair{bad[0], "pw"}, std::pair{std::string("cam"), "pw\r\nDELE x"}}) {
    FTP ftp(clock);
    ftp.Port(untouched.Port());
    EXPECT_EQ(ErrorOf([&ftp, &user = user, &password = password] { ftp.Connect("127.0.0.1", user, password); }), 5);
  }
  EXPECT_EQ(untouched.Connections(), 0u);
}

// Sends the log into a temporary folder through VORLANE_HOME. The variable belongs to the whole
// process, so it is removed after each test, or later tests would still point at a deleted folder.
class FtpLog : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("VORLANE_HOME", folder_.Path().c_str(), 1); }
  void TearDown() override { ::unsetenv("VORLANE_HOME"); }

  std::string LogText() {
    Bytes bytes;
    return ReadFileBytes(folder_ / "FTP.log", bytes) ? std::string(AsText(bytes)) : "<none>";
  }

  testing::TempFolder folder_;
  FakeClock clock_{std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + 15h + 4min + 5s};
};

TEST_F(FtpLog, EntriesAreDateTabTextWithThePasswordMasked) {
  // The last Hear takes the DELE command and the connection then closes without a reply, which is
  // what makes Delete fail with 13011.
  ScriptedLineServer server(std::vector<LineStep>{Say("220 ready\r\n"), Hear(), Say("331 pass\r\n"), Hear(), Say("230 ok\r\n"),
                                  Hear(), Close()},
                            &clock_);
  {
    FTP ftp(clock_);
    ftp.Logging(true);
    ftp.Port(server.Port());
    ASSERT_TRUE(ftp.Connect("127.0.0.1", "cam", "s3cret-pass"));
    EXPECT_EQ(ErrorOf([&] { ftp.Delete("old.jpg"); }), 13011);
  }
  // One stamp serves all the entries, which holds only while the clock stands still for the whole
  // test.
  const std::string stamp = GeneralDateText(OleNow(clock_)) + "\t";
  const std::string expected = stamp + "Connecting to 127.0.0.1 as cam\r\n" + stamp + "Rx: 220 ready\r\n" + stamp +
                               "Tx: USER cam\r\n" + stamp + "Rx: 331 pass\r\n" + stamp + "Tx: PASS ********\r\n" +
                               stamp + "Rx: 230 ok\r\n" + stamp + "Deleting old.jpg\r\n" + stamp +
                               "Tx: DELE old.jpg\r\n" + stamp + "Disconnecting\r\n" + stamp + "Disconnecting\r\n";
  EXPECT_EQ(LogText(), expected);
  // Still tells whether the password leaked when the exact comparison above fails for some other
  // reason.
  EXPECT_EQ(LogText().find("s3cret"), std::string::npos);
}

TEST_F(FtpLog, NothingIsWrittenWithLoggingOff) {
  ScriptedLineServer server(LogInSteps(), &clock_);
  {
    FTP ftp(clock_);
    ftp.Port(server.Port());
    ASSERT_TRUE(ftp.Connect("127.0.0.1", "cam", "secret"));
  }
  EXPECT_EQ(LogText(), "<none>");
}

TEST(FtpObject, RegisteredByNameWithItsDefaults) {
  RegisterFTP();
  const std::unique_ptr<IFTP> ftp = Create<IFTP>("vorlanetools.ftp");
  EXPECT_EQ(ftp->TimeOut(), 20);
  EXPECT_FALSE(ftp->Logging());
  EXPECT_FALSE(ftp->Passive());
  EXPECT_EQ(ftp->Port(), 21);
  EXPECT_EQ(ftp->LastMessage(), "");
  // A reply is complete once a line has a blank after its code and ends in CR LF. "250-a"
  // announces more lines, and "250 b" still lacks its line end.
  EXPECT_TRUE(ftp->IsComplete("250-a\r\n250 b\r\n"));
  EXPECT_FALSE(ftp->IsComplete("250-a\r\n"));
  EXPECT_FALSE(ftp->IsComplete("250 b"));
  EXPECT_EQ(ErrorOf([&] { ftp->TimeOut(std::nan("")); }), 380);
  // 0 and 65536 lie just outside the valid ports 1 to 65535.
  EXPECT_EQ(ErrorOf([&] { ftp->Port(0); }), 380);
  EXPECT_EQ(ErrorOf([&] { ftp->Port(65536); }), 380);
  ftp->Disconnect();  // harmless without a connection
  // The registration outlives this test unless it is taken back.
  Unregister(kFTPProgId);
}

}  // namespace
}  // namespace vorlane
