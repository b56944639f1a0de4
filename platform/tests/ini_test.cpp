/*
 * Tests INI text in two layers: IniText works on a string in memory, and the profile functions
 * apply the same rules to a file on disk. The IniText tests compare the whole text after each
 * change, so an edit that disturbs a neighbouring line fails. The file tests add what only a file
 * has: a missing path, permissions and the cut at a fixed length. ReadAll and WriteAll use binary
 * mode so that line ends reach the comparison unchanged.
 */
#include "platform/ini/ini.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Built with traps: the section "products" appears twice in different case, "splash" has two
// values, one line has no equals sign and one value keeps its blanks inside quotes.
const std::string kSample =
    "; branding\r\n"
    "[Products]\r\n"
    "  Name = Acme Eye  \r\n"
    "quoted=\"  spaced  \"\r\n"
    "\r\n"
    "[graphics]\r\n"
    "splash=splash.bmp\r\n"
    "splash=second.bmp\r\n"
    "novalue\r\n"
    "[products]\r\n"
    "name=later section\r\n";

TEST(IniText, ReadsByTheWindowsRules) {
  const IniText ini(kSample);
  struct Case {
    std::string section, key;
    std::optional<std::string> value;
  };
  // Since the first match wins, "name" gives "Acme Eye" and never "later section". A key without
  // an equals sign exists with an empty value, which differs from a missing key. The comment line
  // is not a section.
  const std::vector<Case> cases = {
      {"products", "name", "Acme Eye"},      // names without case, blanks trimmed
      {" PRODUCTS ", " NAME ", "Acme Eye"},
      {"products", "quoted", "  spaced  "},  // one pair of quotes dropped
      {"graphics", "splash", "splash.bmp"},  // the first key wins
      {"graphics", "novalue", ""},
      {"graphics", "missing", std::nullopt},
      {"support", "phone", std::nullopt},
      {"; branding", "x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ini.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniText, WriteReplacesInPlaceOrAppendsKeepingEveryOtherLine) {
  IniText ini(kSample);
  // Only the first matching line changes. It keeps the file's spelling "Name", but the blanks
  // around the name and the equals sign go.
  ASSERT_TRUE(ini.Set("PRODUCTS", "name", "New"));
  // The new key lands after the section's last entry and before the blank line, so the gap between
  // sections stays.
  ASSERT_TRUE(ini.Set("products", "phone", "123"));
  ASSERT_TRUE(ini.Set("support", "email", "a@b"));
  EXPECT_EQ(ini.Text(),
            "; branding\r\n"
            "[Products]\r\n"
            "Name=New\r\n"
            "quoted=\"  spaced  \"\r\n"
            "phone=123\r\n"
            "\r\n"
            "[graphics]\r\n"
            "splash=splash.bmp\r\n"
            "splash=second.bmp\r\n"
            "novalue\r\n"
            "[products]\r\n"
            "name=later section\r\n"
            "[support]\r\n"
            "email=a@b\r\n");
}

// New lines copy the line end the text already uses, and an empty text gets CR LF. A last line
// without a break is given one first, or the new key would be glued to it. A byte order mark is
// kept and does not hide the first header.
TEST(IniText, KeepsTheFilesLineEnds) {
  IniText unix("[a]\nx=1\n");
  unix.Set("a", "y", "2");
  unix.Set("b", "z", "3");
  EXPECT_EQ(unix.Text(), "[a]\nx=1\ny=2\n[b]\nz=3\n");

  IniText noFinalBreak("[a]\r\nx=1");
  noFinalBreak.Set("a", "y", "2");
  EXPECT_EQ(noFinalBreak.Text(), "[a]\r\nx=1\r\ny=2\r\n");

  IniText fresh("");
  fresh.Set("s", "k", "v");
  EXPECT_EQ(fresh.Text(), "[s]\r\nk=v\r\n");

  IniText bom("\xEF\xBB\xBF[a]\nx=1\n");
  EXPECT_EQ(bom.Get("a", "x"), "1");
  bom.Remove("a", "x");
  EXPECT_EQ(bom.Text(), "\xEF\xBB\xBF[a]\n");
}

TEST(IniText, NamelessSectionIsReadBeforeTheFirstHeaderOrUnderEmptyBrackets) {
  IniText top("a=1\r\n[s]\r\nb=2\r\n[]\r\nc=3\r\n");
  EXPECT_EQ(top.Get("", "a"), "1");
  EXPECT_EQ(top.Get("", "c"), "3");
  EXPECT_EQ(top.Get("", "b"), std::nullopt);
  top.Set("", "a", "9");  // stays before the first header
  top.Set("", "d", "4");  // joins "[]"
  EXPECT_EQ(top.Text(), "a=9\r\n[s]\r\nb=2\r\n[]\r\nc=3\r\nd=4\r\n");
  EXPECT_TRUE(top.Remove("", "c"));

  IniText fresh("");
  // With no header at all, a nameless section still gets its own "[]" line.
  fresh.Set("", "k", "v");
  EXPECT_EQ(fresh.Text(), "[]\r\nk=v\r\n");
}

TEST(IniText, RefusesNamesAndValuesALineCannotHold) {
  IniText ini("[a]\nx=1\n");
  // Each refused text would read back as something else: a break starts a new line, "k=v" would
  // split at the first equals sign, ";k" would become a comment and "b]" would end the header
  // early.
  EXPECT_FALSE(ini.Set("a", "k", "two\nlines"));
  EXPECT_FALSE(ini.Set("a", "k=v", "1"));
  EXPECT_FALSE(ini.Set("a", "", "1"));
  EXPECT_FALSE(ini.Set("a", ";k", "1"));
  EXPECT_FALSE(ini.Set("b]", "k", "1"));
  EXPECT_FALSE(ini.Set("b\r\n[c", "k", "1"));
  EXPECT_EQ(ini.Text(), "[a]\nx=1\n");
}

TEST(ProfileFile, MissingFileSectionOrKeyReadsEmpty) {
  testing::TempFolder dir;
  EXPECT_EQ(ReadProfileString(dir / "none.ini", "a", "b"), "");
  WriteAll(dir / "f.ini", "[a]\nb=1\n");
  EXPECT_EQ(ReadProfileString(dir / "f.ini", "A", "B"), "1");
  EXPECT_EQ(ReadProfileString(dir / "f.ini", "x", "b"), "");
  EXPECT_EQ(ReadProfileString(dir / "f.ini", "a", "x"), "");
  EXPECT_EQ(ReadProfileString(dir.Path(), "a", "b"), "");  // a folder is no file
}

TEST(ProfileFile, ReadIsCutAt1023Characters) {
  testing::TempFolder dir;
  // The NUL is added as its own one-character string, since inside a literal it would end the
  // text.
  WriteAll(dir / "f.ini", "[a]\nlong=" + std::string(1030, 'x') + "\nnul=ab" + std::string(1, '\0') + "cd\n");
  EXPECT_EQ(ReadProfileString(dir / "f.ini", "a", "long"), std::string(1023, 'x'));
  // Reads the same key without the cut, which shows that the limit belongs to ReadProfileString
  // and not to the parser.
  EXPECT_EQ(ReadProfileValue(dir / "f.ini", "a", "long")->size(), 1030u);
  EXPECT_EQ(ReadProfileString(dir / "f.ini", "a", "nul"), "ab");
  // Characters, not bytes: a two-byte character is never cut in two.
  std::string wide;
  for (int i = 0; i < 1030; ++i) wide += "\xC3\xA9";
  WriteAll(dir / "w.ini", "[a]\nk=" + wide + "\n");
  // 1,023 characters of two bytes each, so 2,046 bytes are kept.
  EXPECT_EQ(ReadProfileString(dir / "w.ini", "a", "k"), wide.substr(0, 2 * 1023));
}

TEST(ProfileFile, WriteKeepsOtherLinesCommentsAndMode) {
  testing::TempFolder dir;
  const std::string file = dir / "f.ini";
  WriteAll(file, "; keep me\n[a]\nx=1\n\n[b]\ny=2\n");
  ::chmod(file.c_str(), 0600);
  ASSERT_TRUE(WriteProfileString(file, "a", "x", "changed"));
  ASSERT_TRUE(WriteProfileString(file, "b", "z", "3"));
  EXPECT_EQ(ReadAll(file), "; keep me\n[a]\nx=changed\n\n[b]\ny=2\nz=3\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The write must carry over the restrictive mode set above rather than give the file a default
  // one.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ASSERT_TRUE(DeleteProfileKey(file, "B", "Y"));
  EXPECT_EQ(ReadAll(file), "; keep me\n[a]\nx=changed\n\n[b]\nz=3\n");
  EXPECT_FALSE(WriteProfileString(file, "a", "x", "bad\r\nline"));
  // A refused value leaves the file as it was.
  EXPECT_EQ(ReadProfileString(file, "a", "x"), "changed");
}

TEST(ProfileFile, NewFileGetsWindowsLineEndsAndDeletingFromNothingCreatesNothing) {
  testing::TempFolder dir;
  // Deleting from a missing file counts as success, since the key is already absent.
  ASSERT_TRUE(DeleteProfileKey(dir / "new.ini", "a", "x"));
  EXPECT_FALSE(std::ifstream(dir / "new.ini").good());
  ASSERT_TRUE(WriteProfileString(dir / "new.ini", "a", "x", "1"));
  EXPECT_EQ(ReadAll(dir / "new.ini"), "[a]\r\nx=1\r\n");
  EXPECT_FALSE(WriteProfileString(dir / "missing-folder/f.ini", "a", "x", "1"));
}

}  // namespace
}  // namespace vorlane
