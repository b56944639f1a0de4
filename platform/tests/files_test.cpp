/*
 * Exercises path, listing, reading, writing and moving functions against real folders on disk.
 * Tests that touch the disk build a fresh TempFolder, put files in it with WriteText or plain
 * system calls, call one function and then look at the disk again through ReadText, Exists,
 * Listing or stat. No state is shared between tests, but the order inside a test matters, because
 * later checks build on files that earlier lines left behind. Out parameters are often filled with
 * stale values first, so that a function which leaves them alone can be told from one which clears
 * them.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/core/errors.h"
#include "platform/tests/error_number.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Uses lstat, so folders count as existing and a symbolic link counts even when its target is
// gone.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Goes through ListFiles itself, so folders appear among the names and the order is its sorted
// order. The tests compare against exact lists, which means a leftover temporary file would show
// up as an extra name. Count and total are thrown away.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, folder, "*", count, total);
  return names;
}

TEST(FilePaths, JoinSplitAndCheckNames) {
  EXPECT_EQ(WithSeparator("a"), "a/");
  EXPECT_EQ(WithSeparator("a//"), "a/");
  EXPECT_EQ(WithSeparator("/"), "/");
  // An empty folder stays empty; adding a separator would turn it into the root folder.
  EXPECT_EQ(WithSeparator(""), "");
  EXPECT_EQ(JoinPath("a", "b.jpg"), "a/b.jpg");
  EXPECT_EQ(JoinPath("a/", "b.jpg"), "a/b.jpg");
  EXPECT_EQ(ParentFolder("a/b/c"), "a/b");
  // A bare name has the current folder as its parent, while a name directly under the root keeps
  // the root's slash.
  EXPECT_EQ(ParentFolder("c"), ".");
  EXPECT_EQ(ParentFolder("/c"), "/");
  EXPECT_EQ(ParentFolder("a//c"), "a");

  // Both slash and backslash end a folder part, and the last of either kind decides: "a\b/c.jpg"
  // gives "c.jpg". A path that ends in a separator has an empty name.
  const std::pair<const char*, const char*> names[] = {
      {"images/day/x.jpg", "x.jpg"}, {"x.jpg", "x.jpg"}, {"C:\\stills\\", ""}, {"a\\b/c.jpg", "c.jpg"}, {"", ""}};
  for (const auto& [path, name] : names) EXPECT_EQ(FileNameOf(path), name) << path;

  // The dot names "." and ".." are refused but "..." is an ordinary name. The name with a NUL
  // needs its explicit length of 3, or the string would end after "a". The longest accepted name
  // is 255 bytes.
  const std::pair<std::string, bool> bare[] = {
      {"Front door", true}, {"", false}, {".", false}, {"..", false}, {"...", true}, {"a/b", false},
      {"a\\b", false}, {std::string("a\0b", 3), false}, {std::string(255, 'x'), true}, {std::string(256, 'x'), false}};
  for (const auto& [name, expected] : bare) EXPECT_EQ(IsBareFileName(name), expected) << name;
}

TEST(WildcardMatch, FollowsWindowsRules) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // The pattern "*.*" also takes names without a dot, and "log.*" takes plain "log" but not
  // "logs". A question mark stands for exactly one character, not one byte: the two bytes C3 A9
  // are a single character and match one "?". An empty pattern does not match "a".
  const Case cases[] = {
      {"x.JPG", "*.jpg", true},     {"README", "*.*", true},      {"a.b.c", "*.*", true},
      {"log", "log.*", true},       {"log.txt", "log.*", true},   {"logs", "log.*", false},
      {"abc", "a?c", true},         {"ac", "a?c", false},         {"abbc", "a?c", false},
      {"\xC3\xA9.txt", "?.txt", true}, {"x.jpg.bak", "*.jpg", false}, {"index.dat", "INDEX.DAT", true},
      {"210301a.jpg", "210301*.jpg", true}, {"", "*", true},    {"a", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// The fifo is there because opening one for reading normally waits for a writer, so a function
// that opens before checking the file type would hang the test.
TEST(FileTests, FoldersAreNeverFiles) {
  testing::TempFolder dir;
  WriteText(dir / "file", "x");
  ::mkdir((dir / "sub").c_str(), 0755);
  ::mkfifo((dir / "fifo").c_str(), 0644);

  EXPECT_TRUE(FolderExists(dir / "sub"));
  EXPECT_TRUE(FolderExists(dir / "sub/"));
  EXPECT_FALSE(FolderExists(dir / "missing"));
  EXPECT_FALSE(FolderExists(dir / "missing/"));
  EXPECT_FALSE(FolderExists(dir / "file"));

  EXPECT_TRUE(FileExists(dir / "file"));
  EXPECT_FALSE(FileExists(dir / "sub"));
  EXPECT_FALSE(FileExists(dir / "missing"));
  EXPECT_FALSE(FileExists(dir / "fifo"));  // and does not block on the open

  // Filled beforehand, so the comparison after the three failed reads proves that a failure leaves
  // the caller's bytes alone.
  Bytes bytes{1, 2};
  EXPECT_FALSE(ReadFileBytes(dir / "sub", bytes));
  EXPECT_FALSE(ReadFileBytes(dir / "missing", bytes));
  EXPECT_FALSE(ReadFileBytes(dir / "fifo", bytes));
  EXPECT_EQ(bytes, (Bytes{1, 2}));
  // Writing fails both on an existing folder and below a missing one; the missing parent is not
  // created.
  EXPECT_FALSE(WriteFileBytes(dir / "sub", bytes));
  EXPECT_FALSE(WriteFileBytes(dir / "missing/x", bytes));
}

TEST(FileTests, MakePathCreatesEveryMissingFolder) {
  testing::TempFolder dir;
  ::mkdir((dir / "a").c_str(), 0755);
  // Starts with "a" present and "b" and "c" missing, so the call has to pass over an existing
  // folder and then create two levels. Repeating it on the finished path succeeds as well.
  EXPECT_TRUE(MakePath(dir / "a/b/c"));
  EXPECT_TRUE(FolderExists(dir / "a/b"));
  EXPECT_TRUE(FolderExists(dir / "a/b/c"));
  EXPECT_TRUE(MakePath(dir / "a/b/c/"));
  EXPECT_TRUE(MakePath(dir / "x//y/"));
  EXPECT_TRUE(FolderExists(dir / "x/y"));

  WriteText(dir / "plain", "x");
  // A plain file in the way is a failure, whether it stands in the middle of the path or at its
  // end.
  EXPECT_FALSE(MakePath(dir / "plain/d"));
  EXPECT_FALSE(MakePath(dir / "plain"));
  EXPECT_FALSE(MakePath(""));
}

TEST(FileTests, RemoveFileIsTrueForGoneFilesOnly) {
  testing::TempFolder dir;
  WriteText(dir / "f", "x");
  ::mkdir((dir / "sub").c_str(), 0755);
  EXPECT_TRUE(RemoveFile(dir / "f"));
  EXPECT_FALSE(Exists(dir / "f"));
  // The second removal succeeds because the file is already gone from a folder that exists. When
  // the folder itself is missing, as in the next check, the answer is false.
  EXPECT_TRUE(RemoveFile(dir / "f"));
  EXPECT_FALSE(RemoveFile(dir / "missing/f"));
  EXPECT_FALSE(RemoveFile(dir / "sub"));
  EXPECT_TRUE(Exists(dir / "sub"));
}

TEST(FileTests, ReadWriteAndCreateEmpty) {
  testing::TempFolder dir;
  // The three contents cover an empty file, bytes that a text mode could change (0, 255, line
  // feed, carriage return) and a block of 200,000 bytes. The same file is overwritten each time.
  for (const Bytes& content : {Bytes{}, Bytes{0, 255, 10, 13}, Bytes(200000, 7)}) {
    ASSERT_TRUE(WriteFileBytes(dir / "f", content));
    // Starts with one stray byte, so reading the empty file passes only if the old content is
    // cleared.
    Bytes read{9};
    ASSERT_TRUE(ReadFileBytes(dir / "f", read));
    EXPECT_EQ(read, content);
  }
  // The file still holds 200,000 bytes from the last round, so this shows that an existing file is
  // cut to nothing.
  CreateEmptyFile(dir / "f");
  EXPECT_EQ(ReadText(dir / "f"), "");
  CreateEmptyFile(dir / "missing/f");  // errors ignored
  CreateEmptyFile(dir.Path());
  EXPECT_TRUE(FolderExists(dir.Path()));
}

TEST(FileTests, WriteFileAtomicReplacesWholeAndLeavesNoTemporary) {
  testing::TempFolder dir;
  // Longer than the new text, so writing over the old bytes without cutting the file would leave a
  // visible tail.
  WriteText(dir / "profile", "old contents, longer than the new");
  ASSERT_TRUE(WriteFileAtomic(dir / "profile", ToBytes("new"), 0600));
  EXPECT_EQ(ReadText(dir / "profile"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "profile").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries and leaves only the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ::mkdir((dir / "tmp").c_str(), 0755);
  // The last argument names the folder for the temporary file. The final check finds that folder
  // empty, so the temporary was moved away or removed.
  ASSERT_TRUE(WriteFileAtomic(dir / "other", ToBytes("x"), 0644, dir / "tmp"));
  EXPECT_EQ(ReadText(dir / "other"), "x");

  ::mkdir((dir / "folder").c_str(), 0755);
  WriteText(dir / "folder/keep", "k");
  EXPECT_FALSE(WriteFileAtomic(dir / "folder", ToBytes("x")));
  EXPECT_FALSE(WriteFileAtomic(dir / "missing/f", ToBytes("x")));
  // Taken after the two refused writes, so it also proves that a failure leaves no temporary file
  // beside the target.
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"folder", "other", "profile", "tmp"}));
  EXPECT_TRUE(Listing(dir / "tmp").empty());
}

TEST(FileTests, WriteFileReplacingLeavesAnOpenReaderTheWholeOldFile) {
  testing::TempFolder dir;
  WriteText(dir / "webcam.jpg", "old picture");
  // Opened before the replacements. The descriptor stays bound to the old file even after the name
  // points to a new one, which is what a viewer in the middle of reading relies on.
  const int reader = ::open((dir / "webcam.jpg").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(WriteFileReplacing(dir / "webcam.jpg", ToBytes("new"), 0640));
  ASSERT_TRUE(WriteFileReplacing(dir / "webcam.jpg", ToBytes("newer")));
  EXPECT_EQ(ReadText(dir / "webcam.jpg"), "newer");
  char old[32] = {};
  // The text "old picture" has 11 bytes. The buffer is zeroed and larger than that, so it is also
  // a terminated string for the next comparison.
  EXPECT_EQ(::read(reader, old, sizeof old), 11);
  EXPECT_STREQ(old, "old picture");
  ::close(reader);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "webcam.jpg").c_str(), &st), 0);
  // The mode comes from the second call's default, not from the 0640 that the first replacement
  // gave the file.
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  ::mkdir((dir / "folder").c_str(), 0755);
  EXPECT_FALSE(WriteFileReplacing(dir / "folder", ToBytes("x")));
  EXPECT_FALSE(WriteFileReplacing(dir / "missing/f", ToBytes("x")));
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"folder", "webcam.jpg"}));
}

TEST(ListFiles, NoMatchLeavesTotalAndEmptiesNames) {
  testing::TempFolder dir;
  WriteText(dir / "a.txt", "x");
  std::vector<std::string> names{"stale"};
  int32_t count = 5;
  // Count is set afresh by the call, but total is added to, so a caller can sum several folders.
  // With no match count drops from 5 to 0 and total stays 100.
  int64_t total = 100;
  ListFiles(names, dir.Path(), "*.jpg", count, total);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(total, 100);

  ListFiles(names, dir / "missing", "*.*", count, total);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(count, 0);
}

TEST(ListFiles, ListsEveryMatchSortedIgnoringCaseAndAddsSizes) {
  testing::TempFolder dir;
  std::vector<std::string> expected;
  int64_t sizes = 0;
  for (int i = 0; i < 23; ++i) {
    // Alternating case, so byte order would differ from the expected order.
    const std::string name = (i % 2 ? "Still" : "still") + std::to_string(100 + i) + ".JPG";
    WriteText(dir / name, std::string(static_cast<size_t>(i), 'x'));
    expected.push_back(name);
    sizes += i;
  }
  // Does not match the pattern; its four bytes would spoil the total if they were counted.
  WriteText(dir / "index.dat", "1234");
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 7;
  ListFiles(names, dir.Path() + "/", "*.jpg", count, total);
  EXPECT_EQ(count, 23);
  EXPECT_EQ(names, expected);
  // The sizes 0 to 22 add up to 253, so with the starting 7 the total is 260.
  EXPECT_EQ(total, 7 + sizes);
}

TEST(ListFiles, StarDotStarAndQuestionMark) {
  testing::TempFolder dir;
  for (const char* name : {"README", "ab.txt", "a.txt", "abc.txt"}) WriteText(dir / name, "");
  ::mkdir((dir / "sub").c_str(), 0755);
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, dir.Path(), "*.*", count, total);
  // README has no dot and still matches, and it sorts after "abc.txt" because case is ignored.
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "ab.txt", "abc.txt", "README", "sub"}));
  EXPECT_EQ(total, 0);  // a folder counts no bytes
  // Only "ab.txt" fits: "a.txt" has no character for the question mark and "abc.txt" has one too
  // many.
  ListFiles(names, dir.Path(), "a?.txt", count, total);
  EXPECT_EQ(names, (std::vector<std::string>{"ab.txt"}));
  EXPECT_EQ(count, 1);
}

TEST(ListFiles, CountsALargeSparseFileInFull) {
  testing::TempFolder dir;
  // 3,221,225,472 bytes is more than a signed 32-bit number holds, so a size narrowed on the way
  // would give a wrong total. The braces make the shift happen in 64 bits.
  constexpr int64_t kThreeGiB = int64_t{3} << 30;
  {
    const int fd = ::open((dir / "big.avi").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Extends the file without writing data, so on file systems with sparse files the test needs
    // hardly any disk space.
    ASSERT_EQ(::ftruncate(fd, kThreeGiB), 0);
    ::close(fd);
  }
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 1;
  ListFiles(names, dir.Path(), "*.avi", count, total);
  EXPECT_EQ(total, 1 + kThreeGiB);
  EXPECT_EQ(FormatFileSizeOfFile(dir / "big.avi"), "3 GB");
}

TEST(ListFolders, SortedWithDotFoldersHidden) {
  testing::TempFolder dir;
  for (const char* name : {"b", "A", ".cache", "c"}) ::mkdir((dir / name).c_str(), 0755);
  WriteText(dir / "file", "");
  std::vector<std::string> names{"stale"};
  // The last argument decides whether folders starting with a dot are included. The plain file is
  // never listed, and the stale name must be gone.
  EXPECT_EQ(ListFolders(dir.Path(), names, true), 4);
  EXPECT_EQ(names, (std::vector<std::string>{".cache", "A", "b", "c"}));
  EXPECT_EQ(ListFolders(dir.Path() + "/", names, false), 3);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(ListFolders(dir / "missing", names, true), 0);
  EXPECT_TRUE(names.empty());
}

TEST(FormatFileSize, UnitsAndTruncatedTenths) {
  // Tenths are cut, not rounded: 1,048,575 / 1,024 is 1,023.999, shown as 1,023.9 KB and not as
  // 1,024 KB. A zero tenth is left out. TB is the largest unit, so 2^50 bytes stays 1,024 TB.
  // INT64_MAX expects 2^23 TB, which is what the division gives once the size is held as a double.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 Bytes"},           {500, "500 Bytes"},      {1023, "1,023 Bytes"},     {1024, "1 KB"},
      {1536, "1.5 KB"},         {2048, "2 KB"},          {1048575, "1,023.9 KB"},   {1048576, "1 MB"},
      {int64_t{1} << 30, "1 GB"}, {int64_t{1} << 40, "1 TB"}, {int64_t{1} << 50, "1,024 TB"},
      {INT64_MAX, "8,388,608 TB"},
  };
  for (const auto& [size, text] : cases) EXPECT_EQ(FormatFileSize(size), text) << size;
}

TEST(FormatFileSize, MissingFileRaisesFileNotFound) {
  testing::TempFolder dir;
  EXPECT_EQ(ErrorNumberOf([&] { FormatFileSizeOfFile(dir / "missing.jpg"); }), err::kFileNotFound);
  // A folder raises the same error as a missing file.
  EXPECT_EQ(ErrorNumberOf([&] { FormatFileSizeOfFile(dir.Path()); }), err::kFileNotFound);
  WriteText(dir / "f", std::string(1536, 'x'));
  EXPECT_EQ(FormatFileSizeOfFile(dir / "f"), "1.5 KB");
}

TEST(DeleteFiles, UnlinksMatchingFilesAndKeepsFolders) {
  testing::TempFolder dir;
  for (const char* name : {"a.log", "B.LOG", "keep.txt"}) WriteText(dir / name, "x");
  ::mkdir((dir / "old.log").c_str(), 0755);
  DeleteFiles(dir.Path(), "*.log");
  // "B.LOG" went because the pattern ignores case; "old.log" matches too but stays because it is a
  // folder.
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"keep.txt", "old.log"}));
  DeleteFiles(dir / "missing", "*.*");
}

class MoveFilesTest : public ::testing::TestWithParam<const char*> {};

// Runs once for each place where the destination can be made. On the same file system a rename is
// enough; between two file systems a rename fails and the file has to be copied and removed, and
// the checks demand the same result from both ways.
TEST_P(MoveFilesTest, MovesMatchesAndNeverReplaces) {
  testing::TempFolder source;
  testing::TempFolder destination(GetParam());
  // An empty path is taken to mean that no folder could be made there, so the test is skipped on
  // machines without that place.
  if (destination.Path().empty()) GTEST_SKIP() << GetParam() << " is not available";
  for (int i = 0; i < 12; ++i) WriteText(source / ("s" + std::to_string(10 + i) + ".jpg"), "still " + std::to_string(i));
  WriteText(source / "index.dat", "index");
  ::mkdir((source / "day.jpg").c_str(), 0755);
  // Shares its name with the first still, so that file must stay in the source and this text must
  // survive.
  WriteText(destination / "s10.jpg", "already there");
  // An old, fixed time; a copy that did not carry the time over would show the time of the test
  // run instead.
  const timespec stamp[2] = {{1600000000, 0}, {1600000000, 0}};
  ::utimensat(AT_FDCWD, (source / "s11.jpg").c_str(), stamp, 0);

  int pumps = 0;
  // The 13 entries are the 12 stills and the folder "day.jpg"; "index.dat" does not match.
  MoveFiles(source.Path(), destination.Path() + "/", "*.JPG", [&] { ++pumps; });

  EXPECT_EQ(pumps, 1);  // 13 entries handled
  EXPECT_EQ(ReadText(destination / "s10.jpg"), "already there");
  EXPECT_EQ(ReadText(source / "s10.jpg"), "still 0");
  for (int i = 1; i < 12; ++i) {
    const std::string name = "s" + std::to_string(10 + i) + ".jpg";
    EXPECT_EQ(ReadText(destination / name), "still " + std::to_string(i)) << name;
    EXPECT_FALSE(Exists(source / name)) << name;
  }
  struct stat st {};
  ASSERT_EQ(::stat((destination / "s11.jpg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
  EXPECT_TRUE(Exists(source / "index.dat"));
  // No temporary copy is left; a folder moves within one file system only.
  std::vector<std::string> left = Listing(destination.Path());
  // Taken out of the list because its presence depends on the destination. What remains is the
  // file that was there before plus the 11 moved stills.
  std::erase(left, "day.jpg");
  EXPECT_EQ(left.size(), 12u);
  MoveFiles(source / "missing", destination.Path(), "*.*");
}

// The same file system as the source, and (on most machines) another one.
INSTANTIATE_TEST_SUITE_P(Destinations, MoveFilesTest, ::testing::Values("", "/dev/shm"));

TEST(SetFileDate, SetsAccessAndModificationTime) {
  testing::TempFolder dir;
  WriteText(dir / "still.jpg", "x");
  // 2021-03-04 05:06:07 local time: day 44259 after 1899-12-30.
  const OleDate date = 44259 + (5 * 3600 + 6 * 60 + 7) / 86400.0;
  // The fraction is 18,367 seconds of 86,400, which a double cannot hold exactly, so the date must
  // be rounded to a whole second. The nanosecond check below catches a leftover.
  SetFileDate(dir / "still.jpg", date);
  std::tm fields{};
  fields.tm_year = 121;
  fields.tm_mon = 2;
  fields.tm_mday = 4;
  fields.tm_hour = 5;
  fields.tm_min = 6;
  fields.tm_sec = 7;
  // Lets mktime decide whether summer time applies, so the test works in whatever zone the machine
  // uses.
  fields.tm_isdst = -1;
  const std::time_t expected = std::mktime(&fields);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "still.jpg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, expected);
  EXPECT_EQ(st.st_atim.tv_sec, expected);
  EXPECT_EQ(st.st_mtim.tv_nsec, 0);

  // A missing file, a value that is not a number and a date far out of range must all pass without
  // an exception, and the missing file must not be created.
  SetFileDate(dir / "missing.jpg", date);
  SetFileDate(dir / "still.jpg", std::nan(""));
  SetFileDate(dir / "still.jpg", 1e300);
  EXPECT_FALSE(Exists(dir / "missing.jpg"));
}

}  // namespace
}  // namespace vorlane
