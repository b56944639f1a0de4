/*
 * Checks the protocol log through real files in a temporary folder: what AppendProtocolLog writes,
 * where ProtocolLogPath puts a log, and what happens on bad paths and with two writing threads.
 * The tests append first and then compare the whole file through Contents.
 */
#include "tools/protocol_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

std::string Contents(const std::string& path) {
  Bytes bytes;
  EXPECT_TRUE(ReadFileBytes(path, bytes));
  return std::string(AsText(bytes));
}

TEST(ProtocolLog, AppendsEntriesExactlyAndCreatesTheFile) {
  testing::TempFolder folder;
  const std::string path = folder / "SMTP.log";
  EXPECT_TRUE(AppendProtocolLog(path, "Tx: EHLO host\r\n"));
  EXPECT_TRUE(AppendProtocolLog(path, "Rx: 250 ok\r\n"));
  // An empty entry succeeds and leaves the file as it was.
  EXPECT_TRUE(AppendProtocolLog(path, ""));
  EXPECT_EQ(Contents(path), "Tx: EHLO host\r\nRx: 250 ok\r\n");
}

TEST(ProtocolLog, LivesInTheProgramFolder) {
  testing::TempFolder folder;
  // The variable has to be set before the path is asked for, and is removed again so that later
  // tests do not see this folder.
  ASSERT_EQ(::setenv("VORLANE_HOME", folder.Path().c_str(), 1), 0);
  EXPECT_EQ(ProtocolLogPath("FTP.log"), folder / "FTP.log");
  ::unsetenv("VORLANE_HOME");
}

TEST(ProtocolLog, AFolderThatCannotHoldItFailsQuietly) {
  testing::TempFolder folder;
  // The parent folder does not exist, and the append reports false rather than creating it.
  EXPECT_FALSE(AppendProtocolLog(folder / "missing/SMTP.log", "Tx: QUIT\r\n"));
  EXPECT_FALSE(AppendProtocolLog(folder.Path(), "Tx: QUIT\r\n"));  // a folder
}

TEST(ProtocolLog, ConcurrentWritersNeverInterleaveEntries) {
  testing::TempFolder folder;
  const std::string path = folder / "FTP.log";
  const std::string a = "Tx: " + std::string(3000, 'a') + "\r\n";
  const std::string b = "Tx: " + std::string(3000, 'b') + "\r\n";
  std::vector<std::thread> writers;
  for (const std::string* entry : {&a, &b}) {
    // `entry` is captured by value because the loop variable changes; `path` can be a reference
    // since the threads are joined before it goes away.
    writers.emplace_back([&path, entry] {
      for (int i = 0; i < 50; ++i) AppendProtocolLog(path, *entry);
    });
  }
  for (auto& writer : writers) writer.join();
  const std::string log = Contents(path);
  // Both entries are 4 + 3000 + 2 = 3006 bytes, so whole entries start at multiples of 3006 and
  // the file holds 300600 bytes.
  ASSERT_EQ(log.size(), 100 * a.size());
  for (size_t at = 0; at < log.size(); at += a.size()) {
    const std::string entry = log.substr(at, a.size());
    EXPECT_TRUE(entry == a || entry == b) << "entry at " << at;
  }
}

}  // namespace
}  // namespace vorlane
