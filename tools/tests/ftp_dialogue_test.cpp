// The FTP client against scripted peers, for the replies real servers do not give.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/core/errors.h"
#include "tools/ftp.h"
#include "tools/tests/ftp_test_support.h"

namespace vorlane {
namespace {

using namespace testpeers;

// What a member call gave: its result as text, or the error it raised.
struct Outcome {
  // The defaults let a case state only what it checks: {"", 13006} is an error number whose text
  // is not compared.
  Outcome(std::string result = "", long error = 0, std::string errorText = "")
      : result(std::move(result)), error(error), errorText(std::move(errorText)) {}
  // Lets a bare literal such as "True" stand for a call that returned this text without an error.
  Outcome(const char* result) : Outcome(std::string(result)) {}
  std::string result;
  long error;
  std::string errorText;  // compared only when expected
};

// Turns a raised ComError into data, so that failing and succeeding calls fit the same table.
// Other exceptions pass through and fail the test.
Outcome OutcomeOf(const std::function<std::string()>& call) {
  try {
    return {call(), 0, ""};
  } catch (const ComError& e) {
    return {"", e.number, e.text};
  }
}

// The error number is compared in every case, the result only when no error is expected, and the
// error text only when the case names one. The actual text is printed with a wrong number, to show
// what was raised instead.
void ExpectOutcome(const Outcome& actual, const Outcome& expected) {
  EXPECT_EQ(actual.error, expected.error) << actual.errorText;
  if (expected.error == 0) {
    EXPECT_EQ(actual.result, expected.result);
  }
  if (!expected.errorText.empty()) {
    EXPECT_EQ(actual.errorText, expected.errorText);
  }
}

std::string Text(bool value) { return value ? "True" : "False"; }

// A listing result and the number of elements of its List.
std::string ListingOutcome(FTP& ftp, const std::string& directory) {
  // The list starts with one element, so an expected "|0" also proves that FileList removed the
  // old content.
  std::vector<std::string> list{"stale"};
  const std::string listing = ftp.FileList(directory, list);
  // The count includes the empty piece after the last CRLF: "a.jpg\r\n" gives "a.jpg\r\n|2", and
  // two names give 3.
  return listing + "|" + std::to_string(list.size());
}

// The commands a connection brought, without the closing QUIT.
std::vector<std::string> Commands(const ScriptedLineServer& server, size_t skip) {
  std::vector<std::string> lines = server.Lines(0);
  // Limited to the number of lines, so a conversation that broke off early gives an empty list,
  // not an iterator past the end.
  lines.erase(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(std::min(skip, lines.size())));
  // Dropped only when present, because a server that closed the connection may never have heard
  // it.
  if (!lines.empty() && lines.back() == "QUIT") lines.pop_back();
  return lines;
}

// The data side of one case: a port for passive mode and a peer for active mode. Both exist in
// every case, whichever the case uses.
struct Peers {
  Peers(std::optional<std::string> download, bool reads) : data(std::move(download), reads) {}
  DataPort data;
  ActiveDataPeer active;
};

using Steps = std::vector<LineStep>;

// One member call after a log-in: the server's steps, the commands it hears, the outcome.
struct DialogueCase {
  const char* name;
  std::optional<std::string> download;  // what the passive data port sends; nothing: it stays silent
  // A function and not a finished list, because steps such as the 227 reply need the port of a
  // peer that exists only once RunCase has made it.
  std::function<Steps(Peers&)> steps;
  std::function<std::string(FTP&, Peers&)> call;
  // The exact commands in order, without the log-in and QUIT. A command too many, such as an NLST
  // after a refused PASV, fails the case.
  std::vector<std::string> commands;
  Outcome expected;
  // The two flags stand last with defaults, so only cases for active mode or a blocked upload
  // spell them out.
  bool passive = true;
  bool dataPortReads = true;
};

// Plays one case: puts the log-in in front of its steps, starts the server, makes the call with a
// new client and compares the outcome and the commands. Everything is built anew, so no case sees
// state of the one before.
void RunCase(const DialogueCase& c) {
  // Adds the case name to failure messages, which would otherwise all point to the same lines.
  SCOPED_TRACE(c.name);
  FakeClock clock;
  // Declared before the server, and so destroyed after it, since the scripted steps may use these
  // peers.
  Peers peers(c.download, c.dataPortReads);
  Steps script = LogInSteps();
  for (LineStep& step : c.steps(peers)) script.push_back(std::move(step));
  ScriptedLineServer server(std::move(script), &clock);
  Outcome outcome;
  {
    // The block ends the client before the checks, so anything it sends on closing is out when the
    // server's lines are compared.
    FTP ftp(clock);
    ftp.Port(server.Port());
    ftp.Passive(c.passive);
    // A failed ASSERT leaves only this function; the loop in the test goes on with the next case.
    ASSERT_TRUE(ftp.Connect("127.0.0.1", "cam", "secret"));
    outcome = OutcomeOf([&] { return c.call(ftp, peers); });
  }
  ExpectOutcome(outcome, c.expected);
  // The first two lines belong to the log-in and are skipped.
  EXPECT_EQ(Commands(server, 2), c.commands);
  EXPECT_TRUE(server.Healthy());
  EXPECT_TRUE(peers.data.Healthy());
}

// One command heard and one answer given. A reply that follows no command, such as the closing
// 226, is written as a bare Say.
Steps Reply(const char* reply) { return {Hear(), Say(reply)}; }

// Puts step lists together in order. The parts are copied, since the elements of an
// initializer_list are const.
Steps Join(std::initializer_list<Steps> parts) {
  Steps all;
  for (const Steps& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const char* const kTypeOk = "200 Type set\r\n";
// A transfer has two replies: this one after NLST, RETR or STOR, and the 226 below once the data
// is through.
const char* const kOpening = "150 Opening data connection\r\n";
const char* const kDone = "226 Transfer complete\r\n";

// TYPE and PASV answered, the passive port named with `host`.
Steps PassiveSetUp(Peers& p, const std::string& host = "127,0,0,1") {
  // The first Hear takes the TYPE command, the second takes PASV.
  return {Hear(), Say(kTypeOk), Hear(), Say(p.data.PassiveReply(host))};
}

TEST(FtpDialogue, PassiveDataConnections) {
  const DialogueCase cases[] = {
      {"the 227 host is replaced by the control peer", "a.jpg\r\n",
       [](Peers& p) { return Join({PassiveSetUp(p, "127,0,0,2"), Reply(kOpening), {Say(kDone)}}); },
       [](FTP& ftp, Peers&) { return ListingOutcome(ftp, ""); },
       {"TYPE A", "PASV", "NLST"}, {"a.jpg\r\n|2"}},
      {"a data port above 32767 is reached, bytes exact", std::string("\0\r\n\xff\r", 5),
       [](Peers& p) {
         return Join({{Hear(), Say(kTypeOk), Hear(), Say(p.data.PassiveReply())}, Reply(kOpening), {Say(kDone)}});
       },
       [](FTP& ftp, Peers& p) {
         // Guards the case itself: with a lower port it would prove nothing. Above 32767 the high
         // byte is 128 or more, for example 156,64 for port 40000, which a signed 16-bit value
         // could not hold.
         EXPECT_GT(p.data.Port(), 32767);
         std::vector<uint8_t> file;
         const bool ok = ftp.GetFile("cam.jpg", file, ModeBinary);
         // Built from iterators, so zero bytes are kept and the comparison covers the whole file.
         return Text(ok) + ":" + std::string(file.begin(), file.end());
       },
       {"TYPE I", "PASV", "RETR cam.jpg"}, {"True:" + std::string("\0\r\n\xff\r", 5)}},
      {"a 227 without the parenthesis", "",
       [](Peers&) { return Join({Reply(kTypeOk), Reply("227 Entering Passive Mode 127,0,0,1,4,1\r\n")}); },
       [](FTP& ftp, Peers&) { return ListingOutcome(ftp, ""); },
       {"TYPE A", "PASV"}, {"", 5, "Invalid procedure call or argument"}},
      {"PASV refused", "",
       [](Peers&) { return Join({Reply(kTypeOk), Reply("502 No passive mode\r\n")}); },
       [](FTP& ftp, Peers&) { return ListingOutcome(ftp, ""); },
       {"TYPE A", "PASV"}, {"", 13007, "Error setting data port"}},
  };
  for (const DialogueCase& c : cases) RunCase(c);
}

TEST(FtpDialogue, Listings) {
  // Separates an empty result from an error. A 550, or a listing that only says "No such file or
  // directory", gives "|0" without raising. Another refusal as first reply raises 13008, and a bad
  // final reply raises 13009 even though the data came through. FileExists sends the same NLST and
  // is true only when the name is listed; a 226 that comes at once, without a 150, counts as an
  // empty listing. An empty directory sends NLST without an argument.
  const DialogueCase cases[] = {
      {"NLST answered 550", "",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply("550 No files found\r\n")}); },
       [](FTP& ftp, Peers&) { return ListingOutcome(ftp, "pub"); },
       {"TYPE A", "PASV", "NLST pub"}, {"|0"}},
      {"two names", "a.jpg\r\nb.jpg\r\n",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply(kOpening), {Say(kDone)}}); },
       [](FTP& ftp, Peers&) { return ListingOutcome(ftp, "*.jpg"); },
       {"TYPE A", "PASV", "NLST *.jpg"}, {"a.jpg\r\nb.jpg\r\n|3"}},
      {"a missing name listed as text", "ls: x: No such file or directory\r\n",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply(kOpening), {Say(kDone)}}); },
       [](FTP& ftp, Peers&) { return ListingOutcome(ftp, "x"); },
       {"TYPE A", "PASV", "NLST x"}, {"|0"}},
      {"a first reply that is no start", "",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply("425 Cannot open data connection\r\n")}); },
       [](FTP& ftp, Peers&) { return ListingOutcome(ftp, ""); },
       {"TYPE A", "PASV", "NLST"}, {"", 13008, "Error initializing data connection"}},
      {"a final reply that is no success", "a.jpg\r\n",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply(kOpening), {Say("451 Aborted\r\n")}}); },
       [](FTP& ftp, Peers&) { return ListingOutcome(ftp, ""); },
       {"TYPE A", "PASV", "NLST"}, {"", 13009, "Error connecting to data port"}},
      {"FileExists: 150, an empty listing and 226", "",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply(kOpening), {Say(kDone)}}); },
       [](FTP& ftp, Peers&) { return Text(ftp.FileExists("cam.htm")); },
       {"TYPE A", "PASV", "NLST cam.htm"}, {"False"}},
      {"FileExists: a first 226", "",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply(kDone)}); },
       [](FTP& ftp, Peers&) { return Text(ftp.FileExists("cam.htm")); },
       {"TYPE A", "PASV", "NLST cam.htm"}, {"False"}},
      {"FileExists: a listing with the name", "cam.htm\r\n",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply(kOpening), {Say(kDone)}}); },
       [](FTP& ftp, Peers&) { return Text(ftp.FileExists("cam.htm")); },
       {"TYPE A", "PASV", "NLST cam.htm"}, {"True"}},
      {"FileExists: 550", "",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply("550 No such file\r\n")}); },
       [](FTP& ftp, Peers&) { return Text(ftp.FileExists("cam.htm")); },
       {"TYPE A", "PASV", "NLST cam.htm"}, {"False"}},
  };
  for (const DialogueCase& c : cases) RunCase(c);
}

TEST(FtpDialogue, RepliesAndSingleCommands) {
  // Several results show how a reply is cut. System keeps the space after the code, as in " UNIX
  // Type: L8", because the text starts right behind the three digits. Path takes what stands
  // between the quotes, raises 5 when there are none, and gives "" on a refusal. A missing local
  // file is found before any command goes out, while an unwritable target shows only after RETR. A
  // refused RNFR stops Rename before RNTO.
  const DialogueCase cases[] = {
      {"150 and 226 in one segment", "",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply("150 Ok to send data.\r\n226 Transfer complete.\r\n")}); },
       [](FTP& ftp, Peers& p) {
         // Both replies arrive together, so the 226 has to be kept while the upload runs and must
         // not be lost with the 150. The zero byte and the bare line feed check that binary mode
         // changes nothing.
         const bool ok = ftp.SendFile("up.bin", {'u', 'p', 0, '\n'}, ModeBinary);
         return Text(ok) + ":" + p.data.Received();
       },
       {"TYPE I", "PASV", "STOR up.bin"}, {"True:" + std::string("up\0\n", 4)}},
      {"a local file that is missing is named, and nothing is sent", "", [](Peers&) { return Steps{}; },
       [](FTP& ftp, Peers&) { return Text(ftp.SendFileFromDisk("up.jpg", "/nonexistent/up.jpg", ModeBinary)); }, {},
       {"", 53, "File not found '/nonexistent/up.jpg': No such file or directory"}},
      {"a download that cannot be written", "bytes",
       [](Peers& p) { return Join({{Hear(), Say(kTypeOk), Hear(), Say(p.data.PassiveReply())}, Reply(kOpening), {Say(kDone)}}); },
       [](FTP& ftp, Peers&) { return Text(ftp.GetFileToDisk("cam.jpg", "/", ModeBinary)); },
       {"TYPE I", "PASV", "RETR cam.jpg"}, {"", 75, "Path/File access error '/': Is a directory"}},
      {"SetMode ModeNoChange sends nothing", "", [](Peers&) { return Steps{}; },
       [](FTP& ftp, Peers&) { return Text(ftp.SetMode(ModeNoChange)); }, {}, {"True"}},
      {"Path let puts a / in front", "", [](Peers&) { return Reply("250 Okay\r\n"); },
       [](FTP& ftp, Peers&) {
         // The setter puts the "/" in front itself and sends "CWD /pub", unlike GotoDir, which
         // sends "CWD pub".
         ftp.Path("pub");
         // The setter returns nothing, so this fixed word shows that it came back without raising.
         return std::string("set");
       },
       {"CWD /pub"}, {"set"}},
      {"Path get", "", [](Peers&) { return Reply("257 \"/pub/cam\" is the current directory\r\n"); },
       [](FTP& ftp, Peers&) { return ftp.Path(); }, {"PWD"}, {"/pub/cam"}},
      {"Path get without quotes", "", [](Peers&) { return Reply("257 /pub\r\n"); },
       [](FTP& ftp, Peers&) { return ftp.Path(); }, {"PWD"}, {"", 5}},
      {"Path get refused", "", [](Peers&) { return Reply("550 No\r\n"); },
       [](FTP& ftp, Peers&) { return ftp.Path(); }, {"PWD"}, {""}},
      {"System", "", [](Peers&) { return Reply("215 UNIX Type: L8\r\n"); },
       [](FTP& ftp, Peers&) { return ftp.System(); }, {"SYST"}, {" UNIX Type: L8"}},
      {"Custom", "", [](Peers&) { return Reply("200-first\r\n200 NOOP ok\r\n"); },
       [](FTP& ftp, Peers&) {
         std::string message;
         // Three views of one reply: the code "200", the message from the fourth character on,
         // which begins with "-first", and LastMessage with the full text of both lines.
         const std::string code = ftp.Custom("NOOP", &message);
         return code + ":" + message + ":" + ftp.LastMessage();
       },
       {"NOOP"}, {"200:-first\r\n200 NOOP ok:200-first\r\n200 NOOP ok"}},
      {"SetMode refused", "", [](Peers&) { return Reply("504 No\r\n"); },
       [](FTP& ftp, Peers&) { return Text(ftp.SetMode(ModeBinary)); }, {"TYPE I"},
       {"", 13006, "Error setting transfer mode"}},
      {"GotoDir refused", "", [](Peers&) { return Reply("550 No\r\n"); },
       [](FTP& ftp, Peers&) { return Text(ftp.GotoDir("pub")); }, {"CWD pub"}, {"", 13010, "Error changing directory"}},
      {"Delete", "", [](Peers&) { return Reply("250 Deleted\r\n"); },
       [](FTP& ftp, Peers&) { return Text(ftp.Delete("old.jpg")); }, {"DELE old.jpg"}, {"True"}},
      {"Delete refused", "", [](Peers&) { return Reply("550 No\r\n"); },
       [](FTP& ftp, Peers&) { return Text(ftp.Delete("old.jpg")); }, {"DELE old.jpg"}, {"", 13011, "Error deleting file"}},
      {"Rename", "", [](Peers&) { return Join({Reply("350 Ready\r\n"), Reply("250 Renamed\r\n")}); },
       [](FTP& ftp, Peers&) { return Text(ftp.Rename("a.jpg", "b.jpg")); }, {"RNFR a.jpg", "RNTO b.jpg"}, {"True"}},
      {"Rename source refused", "", [](Peers&) { return Reply("550 No\r\n"); },
       [](FTP& ftp, Peers&) { return Text(ftp.Rename("a.jpg", "b.jpg")); }, {"RNFR a.jpg"},
       {"", 13013, "Error setting the rename source file"}},
      {"Rename destination refused", "", [](Peers&) { return Join({Reply("350 Ready\r\n"), Reply("553 No\r\n")}); },
       [](FTP& ftp, Peers&) { return Text(ftp.Rename("a.jpg", "b.jpg")); }, {"RNFR a.jpg", "RNTO b.jpg"},
       {"", 13014, "Error setting the rename destination file"}},
  };
  for (const DialogueCase& c : cases) RunCase(c);
}

TEST(FtpDialogue, SilenceEndsEachWaitWithItsStepsError) {
  // Makes a case's step function from the steps before the silence; a Stall is added as the last
  // one.
  const auto stall = [](Steps before) {
    // Captured by value, because the returned function is called after the parameter of stall is
    // gone.
    return [before](Peers&) {
      // The captured list is const here, so each call extends a copy of its own.
      Steps steps = before;
      steps.push_back(Stall());
      return steps;
    };
  };
  const auto list = [](FTP& ftp, Peers&) { return ListingOutcome(ftp, ""); };
  // The number tells which wait ran out: 13006 for TYPE, 13007 for PASV or PORT, 13008 for the
  // first reply of a transfer, 13009 for its data or final reply, 13010 for CWD, 13011 for DELE,
  // 13013 for RNFR and 13014 for RNTO. PWD, SYST and Custom raise nothing and give an empty text.
  // The large upload has 16 << 20 = 16777216 bytes for a data port that does not read, so that the
  // write itself gets stuck.
  const DialogueCase cases[] = {
      {"TYPE", "", stall({Hear()}), list, {"TYPE A"}, {"", 13006}},
      {"PASV", "", stall({Hear(), Say(kTypeOk), Hear()}), list, {"TYPE A", "PASV"}, {"", 13007}},
      {"NLST, first reply", "",
       [](Peers& p) { return Join({PassiveSetUp(p), {Hear(), Stall()}}); }, list, {"TYPE A", "PASV", "NLST"},
       {"", 13008}},
      {"NLST, final reply", "a.jpg\r\n",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply(kOpening), {Stall()}}); }, list,
       {"TYPE A", "PASV", "NLST"}, {"", 13009}},
      {"an idle data connection", std::nullopt,
       [](Peers& p) { return Join({PassiveSetUp(p), Reply(kOpening), {Stall()}}); }, list,
       {"TYPE A", "PASV", "NLST"}, {"", 13009}},
      {"an upload the server stops taking", "",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply(kOpening), {Stall()}}); },
       [](FTP& ftp, Peers&) { return Text(ftp.SendFile("big.bin", std::vector<uint8_t>(16 << 20, 'x'), ModeBinary)); },
       {"TYPE I", "PASV", "STOR big.bin"}, {"", 13009}, true, false},
      {"STOR, final reply", "",
       [](Peers& p) { return Join({PassiveSetUp(p), Reply(kOpening), {Stall()}}); },
       [](FTP& ftp, Peers&) { return Text(ftp.SendFile("a.jpg", {1, 2, 3}, ModeBinary)); },
       {"TYPE I", "PASV", "STOR a.jpg"}, {"", 13009}},
      {"CWD", "", stall({Hear()}), [](FTP& ftp, Peers&) { return Text(ftp.GotoDir("x")); }, {"CWD x"}, {"", 13010}},
      {"DELE", "", stall({Hear()}), [](FTP& ftp, Peers&) { return Text(ftp.Delete("x")); }, {"DELE x"}, {"", 13011}},
      {"RNFR", "", stall({Hear()}), [](FTP& ftp, Peers&) { return Text(ftp.Rename("x", "y")); }, {"RNFR x"},
       {"", 13013}},
      {"RNTO", "", stall({Hear(), Say("350 Ready\r\n"), Hear()}),
       [](FTP& ftp, Peers&) { return Text(ftp.Rename("x", "y")); }, {"RNFR x", "RNTO y"}, {"", 13014}},
      {"PWD", "", stall({Hear()}), [](FTP& ftp, Peers&) { return ftp.Path(); }, {"PWD"}, {""}},
      {"SYST", "", stall({Hear()}), [](FTP& ftp, Peers&) { return ftp.System(); }, {"SYST"}, {""}},
      {"Custom", "", stall({Hear()}), [](FTP& ftp, Peers&) { return "[" + ftp.Custom("NOOP") + "]"; }, {"NOOP"},
       {"[]"}},
      {"PORT", "", [](Peers& p) { return Steps{Hear(), Say(kTypeOk), p.active.TakePort(), Stall()}; }, list,
       {"TYPE A"}, {"", 13007}, false},
  };
  for (const DialogueCase& c : cases) RunCase(c);
}

TEST(FtpDialogue, TheServerDroppingTheControlConnectionEndsTheWaitAtOnce) {
  const auto list = [](FTP& ftp, Peers&) { return ListingOutcome(ftp, ""); };
  // The errors are the ones silence would give at the same step: 13006 for TYPE and 13009 for the
  // data. A command on the connection already lost gives 13012 instead, and the server has heard
  // only the first TYPE.
  const DialogueCase cases[] = {
      {"while a reply is awaited", "", [](Peers&) { return Steps{Hear(), Close()}; }, list, {"TYPE A"}, {"", 13006}},
      // The data port stays silent: only the lost control connection ends the data wait.
      {"while the data connection is read", std::nullopt,
       [](Peers& p) { return Join({PassiveSetUp(p), Reply(kOpening), {Close()}}); }, list,
       {"TYPE A", "PASV", "NLST"}, {"", 13009}},
      {"then the next command cannot be written", "",
       [](Peers&) { return Steps{Hear(), Close()}; },
       [](FTP& ftp, Peers&) {
         // Takes the error of the lost reply here, so that OutcomeOf sees only the one from the
         // second command.
         EXPECT_THROW(ftp.SetMode(ModeBinary), ComError);
         return Text(ftp.SetMode(ModeASCII));
       },
       {"TYPE I"}, {"", 13012, "An error occured while communictaion with the server"}},
  };
  for (const DialogueCase& c : cases) RunCase(c);
}

TEST(FtpDialogue, ActiveModeTakesOnlyTheServersConnection) {
  // PORT is missing from the expected commands because the TakePort step receives that line
  // itself; PortLine gives it back. After the refusal no NLST follows, and the error is 13007, as
  // for a refused PASV.
  const DialogueCase cases[] = {
      {"a stranger from 127.0.0.2 is closed, the server's connection carries the data", "",
       [](Peers& p) {
         return Steps{Hear(), Say(kTypeOk), p.active.TakePort(true), Say("200 PORT command successful\r\n"),
                      Hear(), Say(kOpening), p.active.SendAndClose("a.jpg\r\nb.jpg\r\n"), Say(kDone)};
       },
       [](FTP& ftp, Peers& p) {
         // The listing runs first, since the PORT line and the stranger's fate are known only
         // afterwards.
         const std::string listing = ListingOutcome(ftp, "");
         // Only the address is compared, as the two port numbers behind it change from run to run.
         EXPECT_TRUE(p.active.PortLine().starts_with("PORT 127,0,0,1,")) << p.active.PortLine();
         EXPECT_TRUE(p.active.StrangerClosed());
         return listing;
       },
       {"TYPE A", "NLST"}, {"a.jpg\r\nb.jpg\r\n|3"}, false},
      {"PORT refused", "",
       [](Peers& p) { return Steps{Hear(), Say(kTypeOk), p.active.TakePort(), Say("500 No\r\n")}; },
       [](FTP& ftp, Peers&) { return ListingOutcome(ftp, ""); }, {"TYPE A"}, {"", 13007}, false},
  };
  for (const DialogueCase& c : cases) RunCase(c);
}

}  // namespace
}  // namespace vorlane
