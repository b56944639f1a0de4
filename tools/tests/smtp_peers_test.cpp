// The SMTP client against real mail servers on 127.0.0.1: aiosmtpd (with a checker built on
// Python's email parser) and postfix's smtp-sink.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "platform/files/files.h"
#include "testpeers/temp_folder.h"
#include "tools/smtp.h"
#include "tools/tests/golden_message.h"
#include "tools/tests/peer_process.h"
#include "tools/tests/smtp_test_support.h"

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using namespace testpeers;

// The refusal test uses the same pair, so its second case fails on the prompts and not on the
// password.
const std::string kUser = "camera";
const std::string kPassword = "s3cret";

// aiosmtpd with AUTH LOGIN, storing messages in a Maildir.
struct AiosmtpdTest : ::testing::Test {
  // Declared first because maildir is initialised from it, and members are initialised in
  // declaration order.
  testing::TempFolder folder;
  std::string maildir = folder / "Maildir";
  uint16_t port = FreeLoopbackPort();
  SMTP smtp;

  // Starts the server, waits until its port answers and points the fixture's client at it. A
  // server that does not come up is a non-fatal failure, so the test body still runs. The caller
  // keeps the returned process for as long as it needs the server, and has to call this again
  // after changing port.
  std::unique_ptr<PeerProcess> StartPeer(bool defaultPrompts = false) {
    std::vector<std::string> argv = {kSystemPython, SourceFile("tools/tests/peers/smtp_peer.py"),
                                     "--port", std::to_string(port), "--maildir", maildir,
                                     "--user", kUser, "--password", kPassword};
    if (defaultPrompts) argv.push_back("--default-prompts");
    auto peer = std::make_unique<PeerProcess>(argv);
    EXPECT_TRUE(peer->WaitForPort(port)) << "aiosmtpd did not start";
    smtp.Server("127.0.0.1");
    smtp.Port(port);
    return peer;
  }

  // Runs the checker script over the Maildir and returns the facts it prints. If the checker gives
  // no output, the placeholder text matches no expected result, so the comparison fails and shows
  // why.
  std::string Stored() {
    const auto facts = RunForOutput({kSystemPython, SourceFile("tools/tests/peers/check_mail.py"), maildir});
    return facts.value_or("<checker failed>");
  }
};

TEST_F(AiosmtpdTest, StoresTheGoldenMessageSentWithLogIn) {
  // The log is read back from this folder after the send, so the variable has to be set before
  // SendMessage.
  ASSERT_EQ(::setenv("VORLANE_HOME", folder.Path().c_str(), 1), 0);
  auto peer = StartPeer();
  FillGolden(smtp, folder.Path());
  smtp.Authenticate(kUser, kPassword);
  smtp.Logging(true);
  EXPECT_TRUE(smtp.SendMessage()) << smtp.LastError();
  ::unsetenv("VORLANE_HOME");
  // Dora appears among the envelope recipients but in no address header, which is how a blind copy
  // has to arrive. The body list shows LF, CR and CRLF breaks all ending up as line ends, with the
  // dots unstuffed again.
  EXPECT_EQ(Stored(),
            "messages: 1\n"
            "subject: Alarm \xE2\x80\x93 Haust\xC3\xBCr\n"
            "from: \"Vorlane Security\" <alarm@cam.example>\n"
            "to: \"Ann\" <ann@example.org>, \"Bob Smith\" <bob@example.org>\n"
            "cc: \"Carl\" <carl@example.org>\n"
            "bcc header: no\n"
            "x-priority: 1\n"
            "envelope recipients: ann@example.org, bob@example.org, carl@example.org, dora@example.org\n"
            "body: ['Motion detected.', '.', '..x', 'LF only', 'CR only', 'end']\n"
            "attachment: empty.txt text/plain 0 e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
            "attachment: README application/octet-stream 13 "
            "6f20337eda98a10d226dbcdfad4c224cb6f4aebdb85a12a9c7848c7070b08df3\n");
  Bytes log;
  ASSERT_TRUE(ReadFileBytes(folder / "SMTP.log", log));
  const std::string text(AsText(log));
  EXPECT_NE(text.find("Tx: AUTH LOGIN\r\nRx: 334 VXNlcm5hbWU6\r\n"), std::string::npos);
  // The mask takes the place of the password line alone; the server's 235 reply still follows it
  // in the log.
  EXPECT_NE(text.find("Tx: ********\r\nRx: 235 "), std::string::npos);
  EXPECT_EQ(text.find("czNjcmV0"), std::string::npos);  // the password in Base64
  EXPECT_NE(text.find("Tx: ...x\r\n"), std::string::npos);  // "..x" dot-stuffed
}

TEST_F(AiosmtpdTest, RefusedLogInsStoreNothing) {
  struct Case {
    const char* name;
    bool defaultPrompts;
    std::string password;
  };
  // The first case fails on the password. The second has the right password but a server whose
  // prompts the client does not accept. Both must end with the same error text.
  for (const Case& c : {Case{"wrong password", false, "guess"}, Case{"prompts other than Username:", true, kPassword}}) {
    SCOPED_TRACE(c.name);
    auto peer = StartPeer(c.defaultPrompts);
    FillGolden(smtp, folder.Path());
    smtp.Authenticate(kUser, c.password);
    EXPECT_FALSE(smtp.SendMessage());
    EXPECT_EQ(smtp.LastError(), "Server would not accept authenticated login");
    // Both cases share one Maildir, so the second count also depends on the first case having
    // stored nothing.
    EXPECT_EQ(Stored(), "messages: 0\n");
    // Clears recipients and attachments, which the next FillGolden would otherwise add a second
    // time. It also switches authentication off, so the loop calls Authenticate again on each
    // pass.
    smtp.Reset();
    peer.reset();
    port = FreeLoopbackPort();
  }
}

TEST_F(AiosmtpdTest, MissingSecondAttachmentStoresNothing) {
  auto peer = StartPeer();
  FillGolden(smtp, folder.Path());
  // Deleted after FillGolden has written and attached it, so the file vanishes between Attach and
  // SendMessage. The first attachment is still there, and even so no partial message may reach the
  // server.
  ASSERT_TRUE(RemoveFile(folder / "README"));
  smtp.Authenticate(kUser, kPassword);
  EXPECT_FALSE(smtp.SendMessage());
  EXPECT_EQ(smtp.LastError(), "Could not find attachment file");
  EXPECT_EQ(Stored(), "messages: 0\n");
}

// postfix's smtp-sink, dumping each message to a file.
struct SmtpSinkTest : ::testing::Test {
  testing::TempFolder folder;
  std::string dumps = folder / "dumps";
  uint16_t port = FreeLoopbackPort();

  // With esmtp false, -e stops the sink from announcing ESMTP, which makes the client fall back to
  // HELO.
  std::unique_ptr<PeerProcess> StartSink(bool esmtp) {
    // Run as root, smtp-sink drops to "nobody", which must reach and fill the dump folder.
    EXPECT_TRUE(MakePath(dumps));
    ::chmod(folder.Path().c_str(), 0755);
    ::chmod(dumps.c_str(), 0777);
    std::vector<std::string> argv = {"/usr/sbin/smtp-sink"};
    if (::geteuid() == 0) argv.insert(argv.end(), {"-u", "nobody"});
    if (!esmtp) argv.push_back("-e");
    // The -d value is a file name prefix that smtp-sink completes for each message, hence the
    // "mail.*" pattern in Dump. The final 10 is the listen backlog.
    argv.insert(argv.end(), {"-d", dumps + "/mail.", "127.0.0.1:" + std::to_string(port), "10"});
    auto sink = std::make_unique<PeerProcess>(argv);
    EXPECT_TRUE(sink->WaitForPort(port)) << "smtp-sink did not start";
    return sink;
  }

  // Sends the golden message; the dump of it.
  std::string SendGolden() {
    SMTP smtp;
    smtp.Server("127.0.0.1");
    smtp.Port(port);
    FillGolden(smtp, folder.Path());
    EXPECT_TRUE(smtp.SendMessage()) << smtp.LastError();
    return Dump();
  }

  // The one dump file, once the whole message is in it (bounded wait).
  std::string Dump() {
    // 500 rounds of 10 ms bound the wait to roughly five seconds.
    for (int i = 0; i < 500; ++i) {
      std::vector<std::string> names;
      int32_t count = 0;
      int64_t total = 0;
      ListFiles(names, dumps, "mail.*", count, total);
      Bytes bytes;
      // The sink may still be writing when the file appears. The boundary followed by "--" closes
      // the multipart message, so finding it shows that the text is complete.
      if (count == 1 && ReadFileBytes(JoinPath(dumps, names[0]), bytes) && AsText(bytes).find(std::string(kMimeBoundary) + "--") != std::string_view::npos) {
        return std::string(AsText(bytes));
      }
      std::this_thread::sleep_for(10ms);
    }
    return "<no dump>";
  }
};

TEST_F(SmtpSinkTest, BodyLinesOfDotsArriveAsWritten) {
  auto sink = StartSink(true);
  const std::string dump = SendGolden();
  EXPECT_NE(dump.find("X-Client-Proto: ESMTP\n"), std::string::npos) << dump;
  // The blank line ends the part's headers and the closing "--" begins the next boundary, so the
  // match covers the whole body. The line with a single dot must not have ended the message early.
  EXPECT_NE(dump.find("\n\nMotion detected.\n.\n..x\nLF only\nCR only\nend\n--"), std::string::npos) << dump;
}

TEST_F(SmtpSinkTest, AServerWithoutEsmtpDeliversThroughHelo) {
  auto sink = StartSink(false);
  const std::string dump = SendGolden();
  EXPECT_NE(dump.find("X-Client-Proto: SMTP\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("X-Helo-Args: " + LocalHostName() + "\n"), std::string::npos) << dump;
}

}  // namespace
}  // namespace vorlane
