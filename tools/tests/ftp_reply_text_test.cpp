/*
 * Checks the text handling behind the FTP client with plain strings, so no server or connection is
 * needed. Replies are turned into endpoints, paths and name lists, and endpoints back into command
 * arguments. Malformed replies must raise an error instead of yielding a partial result. The last
 * test covers what may go out as a command and how it appears in the log.
 */
#include "tools/ftp_reply_text.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/errors.h"
#include "platform/net/ipv4.h"
#include "platform/tests/error_number.h"

namespace vorlane {
namespace {

TEST(FtpReplyText, PassiveReplyNamesHostAndPort) {
  struct Case {
    const char* text;
    const char* host;  // nullptr: raises 5
    uint16_t port;
  };
  // The port is the fifth number times 256 plus the sixth: 19 * 256 + 137 = 5001. Blanks around
  // numbers are accepted and the first pair of brackets counts. There must be exactly six decimal
  // numbers from 0 to 255.
  const Case cases[] = {
      {" Entering Passive Mode (192,168,1,10,19,137).", "192.168.1.10", 5001},
      {" Entering Passive Mode (127,0,0,1,200,1)", "127.0.0.1", 51201},  // above 32767
      {" =( 10, 1, 2, 3, 0, 21 )", "10.1.2.3", 21},
      {" (0,0,0,0,255,255) (1,2,3,4,5,6)", "0.0.0.0", 65535},
      {" Entering Passive Mode 127,0,0,1,4,1", nullptr, 0},  // no "("
      {" (127,0,0,1,4,1", nullptr, 0},                      // no ")"
      {" (127,0,0,1,4)", nullptr, 0},
      {" (127,0,0,1,4,1,7)", nullptr, 0},
      {" (127,0,0,256,4,1)", nullptr, 0},
      {" (127,0,0,1,4,300)", nullptr, 0},
      {" (127,0,0,-1,4,1)", nullptr, 0},
      {" (127,0,,1,4,1)", nullptr, 0},
      {" (127,0,0x1,1,4,1)", nullptr, 0},
      {" ()", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const Case& c : cases) {
    if (c.host == nullptr) {
      EXPECT_EQ(ErrorNumberOf([&] { PassiveEndpointOf(c.text); }), err::kInvalidCall) << c.text;
      continue;
    }
    const Endpoint at = PassiveEndpointOf(c.text);
    EXPECT_EQ(FormatIpv4(at.address), c.host) << c.text;
    EXPECT_EQ(at.port, c.port) << c.text;
  }
}

TEST(FtpReplyText, PortArgumentIsTheSixNumbers) {
  // The reverse split: 5001 / 256 is 19 with 137 left over.
  EXPECT_EQ(PortArgumentOf({*ParseIpv4("127.0.0.1"), 5001}), "127,0,0,1,19,137");
  EXPECT_EQ(PortArgumentOf({*ParseIpv4("10.200.3.4"), 65535}), "10,200,3,4,255,255");
  // A round trip through both functions; 40000 travels as 156,64.
  const Endpoint back = PassiveEndpointOf("(" + PortArgumentOf({*ParseIpv4("192.0.2.7"), 40000}) + ")");
  EXPECT_EQ(FormatIpv4(back.address), "192.0.2.7");
  EXPECT_EQ(back.port, 40000);
}

TEST(FtpReplyText, QuotedPathIsBetweenTheFirstTwoQuotes) {
  EXPECT_EQ(QuotedPathOf(R"( "/pub/cam" is the current directory)"), "/pub/cam");
  // An empty quoted path is a valid result, whereas a missing quote raises the error.
  EXPECT_EQ(QuotedPathOf(R"( "" empty)"), "");
  EXPECT_EQ(QuotedPathOf(R"( "/a" and "/b")"), "/a");
  EXPECT_EQ(ErrorNumberOf([] { QuotedPathOf(R"( "/unclosed)"); }), err::kInvalidCall);
  EXPECT_EQ(ErrorNumberOf([] { QuotedPathOf(" /plain"); }), err::kInvalidCall);
}

TEST(FtpReplyText, ListingsSplitAtCrlf) {
  using Names = std::vector<std::string>;
  // Only CR LF separates, so a lone LF stays inside a name. A final CR LF leaves an empty last
  // entry, but an empty listing gives no entries at all.
  const std::pair<const char*, Names> table[] = {
      {"", {}},
      {"a.jpg\r\nb.jpg\r\n", {"a.jpg", "b.jpg", ""}},
      {"a.jpg", {"a.jpg"}},
      {"a b\nc\r\n", {"a b\nc", ""}},
  };
  for (const auto& [listing, names] : table) EXPECT_EQ(SplitListing(listing), names) << listing;
}

TEST(FtpReplyText, LineBreaksAreRefusedAndPasswordsMasked) {
  EXPECT_FALSE(HasLineBreak("name with blanks.jpg"));
  EXPECT_TRUE(HasLineBreak("a\rb"));
  EXPECT_TRUE(HasLineBreak("a\nb"));
  try {
    // The break is in the second text, so checking just the first would not be enough.
    RequireSingleLine({"ok", "x\r\nDELE y"});
    ADD_FAILURE() << "no error";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number, 5);
    EXPECT_EQ(e.text, "Line break in FTP command");
  }
  // The mask has a fixed width, even for an empty password, so it does not reveal the length. The
  // keyword matches in either case and is kept as typed, and PASV is not mistaken for it.
  EXPECT_EQ(LoggedCommand("PASS s3cret"), "PASS ********");
  EXPECT_EQ(LoggedCommand("pass x"), "pass ********");
  EXPECT_EQ(LoggedCommand("PASS "), "PASS ********");
  EXPECT_EQ(LoggedCommand("USER cam"), "USER cam");
  EXPECT_EQ(LoggedCommand("PASV"), "PASV");
}

}  // namespace
}  // namespace vorlane
