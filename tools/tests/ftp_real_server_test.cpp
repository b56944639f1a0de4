// The FTP client against real servers on loopback, in passive and in active mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "testpeers/temp_folder.h"
#include "tools/ftp.h"
#include "tools/tests/ftp_servers.h"

namespace vorlane {
namespace {

using testpeers::RealFtpServer;

struct ServerKind {
  const char* name;
  // Called inside the test, so a server starts only when its test runs, not when the suite is
  // registered.
  std::function<std::unique_ptr<RealFtpServer>()> start;
  bool listsPatterns;  // answers NLST "?" with the one-letter names, not 550
};

// Lets GoogleTest print a parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const ServerKind& kind) { return out << kind.name; }

// The fixed seed gives the same bytes on every run. The size must be at least 102, because offsets
// 100 and 101 are written; for 70000 the CR LF pairs land at 0, 100, 35000 and 69998.
Bytes RandomBytes(size_t size) {
  std::mt19937 random(7);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  // Line ends and NUL that a text transfer would change.
  for (size_t at : {size_t{0}, size_t{100}, size / 2, size - 2}) {
    bytes[at] = '\r';
    bytes[at + 1] = '\n';
  }
  bytes[10] = 0;
  bytes[11] = '\n';
  bytes[12] = '\r';
  return bytes;
}

// Reads the file straight from the server's folder, past the client, so an upload fault cannot be
// hidden by a matching download fault.
Bytes FileOnServer(const RealFtpServer& server, const std::string& path) {
  Bytes bytes;
  EXPECT_TRUE(ReadFileBytes(JoinPath(server.Home(), path), bytes)) << path;
  return bytes;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

class FtpRealServer : public ::testing::TestWithParam<ServerKind> {};

TEST_P(FtpRealServer, EveryMemberInPassiveAndActiveMode) {
  const std::unique_ptr<RealFtpServer> server = GetParam().start();
  // Has to come before the check of Problem(), which also carries the reason for a skip.
  if (server->Skipped()) GTEST_SKIP() << server->Problem();
  ASSERT_EQ(server->Problem(), "");
  testing::TempFolder local;
  // 70000 is more than a 16-bit length can count, so a truncated size would show.
  const Bytes random = RandomBytes(70000);

  for (const bool passive : {true, false}) {
    // Each mode gets its own folder, so files left by the passive round cannot satisfy the checks
    // of the active one.
    const std::string folder = passive ? "passive" : "active";
    SCOPED_TRACE(folder);
    FTP ftp;
    ftp.Port(server->Port());
    ftp.Passive(passive);
    ASSERT_TRUE(ftp.Connect("127.0.0.1", server->User(), server->Password()));
    // The text after the reply code keeps its leading blank.
    EXPECT_EQ(ftp.System().substr(0, 5), " UNIX");
    EXPECT_EQ(ftp.Path(), "/");
    ASSERT_EQ(ftp.Custom("MKD " + folder), "257");  // made by the account, which may then write in it
    ftp.Path(folder);
    EXPECT_EQ(ftp.Path(), "/" + folder);
    EXPECT_TRUE(ftp.GotoDir("/" + folder));

    // Byte-exact both ways, in memory and on disk; an empty file too.
    EXPECT_TRUE(ftp.SendFile("random.bin", random, ModeBinary));
    EXPECT_EQ(FileOnServer(*server, folder + "/random.bin"), random);
    std::vector<uint8_t> back;
    EXPECT_TRUE(ftp.GetFile("random.bin", back, ModeBinary));
    // Compared as a bool so that a failure prints the size, not 70000 bytes.
    EXPECT_TRUE(back == random) << back.size() << " bytes";
    EXPECT_TRUE(ftp.SendFile("empty.bin", {}, ModeBinary));
    EXPECT_TRUE(FileOnServer(*server, folder + "/empty.bin").empty());
    ASSERT_TRUE(WriteFileBytes(local / "up.jpg", {0xff, 0xd8, '\r', '\n', 0, 0xff, 0xd9}));
    // "a" must remain the only one-letter name in the folder, since the "?" listing below expects
    // exactly that one.
    EXPECT_TRUE(ftp.SendFileFromDisk("a", local / "up.jpg", ModeBinary));
    EXPECT_TRUE(ftp.GetFileToDisk("a", local / "down.jpg", ModeBinary));
    Bytes down;
    ASSERT_TRUE(ReadFileBytes(local / "down.jpg", down));
    EXPECT_EQ(down, (Bytes{0xff, 0xd8, '\r', '\n', 0, 0xff, 0xd9}));

    std::vector<std::string> list;
    ftp.FileList("", list);
    for (const char* name : {"random.bin", "empty.bin", "a"}) EXPECT_TRUE(Contains(list, name)) << name;
    // The list still holds the names from the full listing, so the checks also prove that it is
    // replaced. "a\r\n" splits into "a" and an empty string after the last line end; a 550 yields
    // empty text and an empty list, not an error.
    const std::string oneLetter = ftp.FileList("?", list);
    if (GetParam().listsPatterns) {
      EXPECT_EQ(oneLetter, "a\r\n");
      EXPECT_EQ(list, (std::vector<std::string>{"a", ""}));
    } else {
      EXPECT_EQ(oneLetter, "");
      EXPECT_TRUE(list.empty());
    }

    EXPECT_TRUE(ftp.FileExists("random.bin"));
    EXPECT_FALSE(ftp.FileExists("missing.bin"));
    // From here the steps build on each other: the renamed file is the one deleted, and each
    // change is confirmed under the names it affects.
    EXPECT_TRUE(ftp.Rename("random.bin", "renamed.bin"));
    EXPECT_TRUE(ftp.FileExists("renamed.bin"));
    EXPECT_FALSE(ftp.FileExists("random.bin"));
    EXPECT_TRUE(ftp.Delete("renamed.bin"));
    EXPECT_FALSE(ftp.FileExists("renamed.bin"));
    EXPECT_EQ(ftp.Custom("NOOP"), "200");
    ftp.Disconnect();
  }
}

TEST(FtpRealServerLogIn, AWrongPasswordOnVsftpd) {
  const std::unique_ptr<RealFtpServer> server = testpeers::StartVsftpd();
  if (server->Skipped()) GTEST_SKIP() << server->Problem();
  ASSERT_EQ(server->Problem(), "");
  FTP ftp;
  ftp.Port(server->Port());
  try {
    ftp.Connect("127.0.0.1", server->User(), server->Password() + "x");
    // Reached only if the wrong password was accepted; without it the test would pass when nothing
    // is thrown.
    ADD_FAILURE() << "logged in";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number, 13005);
    EXPECT_EQ(e.text, "Invalid Password");
  }
  // The server's own words stay readable after the failed log-in.
  EXPECT_EQ(ftp.LastMessage(), "530 Login incorrect.");
}

// The last argument names each instance after its server. GoogleTest requires these names to be
// unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Servers, FtpRealServer,
                         ::testing::Values(ServerKind{"vsftpd", testpeers::StartVsftpd, true},
                                           ServerKind{"pyftpdlib", testpeers::StartPyftpdlib, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlane
