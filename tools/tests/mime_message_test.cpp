/*
 * Checks how mail text is composed, from a whole message down to its helpers for line splitting,
 * header checks, content types and dates. GoldenContext fixes the time, the zone and the
 * attachment bytes, so composed lines can be compared exactly on any machine; tests that need
 * other attachments replace its readFile. The last test changes the process's time zone and has to
 * put it back.
 */
#include "tools/mime_message.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <map>

#include "platform/files/files.h"
#include "testpeers/temp_folder.h"
#include "tools/content_type.h"
#include "tools/mail_date.h"
#include "tools/tests/golden_message.h"

namespace vorlane {
namespace {

TEST(MimeMessage, GoldenMessage) {
  const ComposedMessage composed = ComposeMessage(GoldenMessage(), GoldenContext());
  EXPECT_TRUE(composed.Complete());
  EXPECT_EQ(composed.lines, GoldenLines());
}

TEST(MimeMessage, Utf8BodyGoesAsBase64OfCrlfText) {
  MailMessage message;
  // The literal is split after \x9F because the following "e" would otherwise be read as another
  // hex digit.
  message.body = "Gr\xC3\xBC\xC3\x9F" "e\naus\rK\xC3\xB6ln";
  const ComposedMessage composed = ComposeMessage(message, GoldenContext());
  const std::vector<std::string>& lines = composed.lines;
  // A body that is not plain ASCII names its encoding "Base64", while attachment parts write
  // "base64", so this search cannot match an attachment.
  const auto encoding = std::find(lines.begin(), lines.end(), "Content-Transfer-Encoding: Base64");
  ASSERT_NE(encoding, lines.end());
  EXPECT_EQ(*(encoding + 1), "");
  // Both the LF and the CR become CRLF before encoding. That makes 19 bytes and so 28 characters,
  // which fit on one line.
  EXPECT_EQ(*(encoding + 2), "R3LDvMOfZQ0KYXVzDQpLw7Zsbg==");  // "Grüße\r\naus\r\nKöln"
  EXPECT_EQ(*(encoding + 3), "--" + std::string(kMimeBoundary) + "--");
}

TEST(MimeMessage, LongBase64RunsInLinesOf76) {
  MailMessage message;
  message.attachments = {"/x/a.bin"};
  MimeContext context = GoldenContext();
  context.readFile = [](const std::string&, Bytes& bytes) {
    // Three 0xFF bytes encode as "////", so 120 bytes give 160 slashes without padding, in lines
    // of 76, 76 and 8.
    bytes.assign(120, 0xFF);  // 160 Base64 characters
    return true;
  };
  const ComposedMessage composed = ComposeMessage(message, context);
  const std::vector<std::string>& lines = composed.lines;
  ASSERT_GE(lines.size(), 4u);
  // Counted from the end, where the last line is the closing boundary.
  EXPECT_EQ(lines[lines.size() - 4], std::string(76, '/'));
  EXPECT_EQ(lines[lines.size() - 3], std::string(76, '/'));
  EXPECT_EQ(lines[lines.size() - 2], std::string(8, '/'));
  // The size counts the Base64 characters without the line breaks between them.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Content-Size: 160"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Content-Original-Size: 120"), lines.end());
}

TEST(MimeMessage, MissingAttachmentStopsBeforeItsPart) {
  testing::TempFolder folder;
  ASSERT_TRUE(WriteFileBytes(folder / "first.txt", ToBytes("one")));
  MailMessage message;
  message.attachments = {folder / "first.txt", folder / "second.txt"};
  MimeContext context = GoldenContext();
  context.readFile = {};  // from disk
  const ComposedMessage composed = ComposeMessage(message, context);
  EXPECT_FALSE(composed.Complete());
  EXPECT_EQ(composed.missingAttachment, folder / "second.txt");
  // "b25l" is "one" in Base64. As it is the last line, neither the second part's boundary nor the
  // closing one was written.
  EXPECT_EQ(composed.lines.back(), "b25l");  // the first attachment is whole
}

TEST(MimeMessage, TextLinesSplitAtEveryKindOfBreak) {
  // A break at the end leaves an empty last line. CRLF is one break, but "\n\r" is two, and
  // "\r\r\n" is a CR followed by a CRLF, which gives three empty lines.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a\n", {"a", ""}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\r\n", {"", "", ""}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(TextLines(text), lines) << text;
  EXPECT_EQ(SplitIntoLines("abcdefgh", 4), (std::vector<std::string>{"abcd", "efgh"}));
  // The last piece may be shorter. An exact multiple adds no empty piece, and empty text gives no
  // pieces at all, unlike TextLines, which gives one empty line.
  EXPECT_EQ(SplitIntoLines("abcdefghi", 4), (std::vector<std::string>{"abcd", "efgh", "i"}));
  EXPECT_TRUE(SplitIntoLines("", 76).empty());
}

TEST(MimeMessage, LineBreaksInHeaderFieldsAreFound) {
  // Each case starts from a fresh golden message and changes one field, so a true result can only
  // come from that field.
  const auto with = [](auto change) {
    MailMessage message = GoldenMessage();
    change(message);
    return HasHeaderLineBreak(message);
  };
  EXPECT_FALSE(with([](MailMessage&) {}));
  EXPECT_TRUE(with([](MailMessage& m) { m.fromAddress += "\r\nRCPT TO: <x@y>"; }));
  EXPECT_TRUE(with([](MailMessage& m) { m.fromName = "a\nb"; }));
  EXPECT_TRUE(with([](MailMessage& m) { m.to[1].address = "x\r"; }));
  EXPECT_TRUE(with([](MailMessage& m) { m.cc[0].name = "\nBcc: all@example.org"; }));
  // Bcc is checked too, although no composed header line shows it.
  EXPECT_TRUE(with([](MailMessage& m) { m.bcc[0] = "d@example.org>\r\nDATA"; }));
  EXPECT_TRUE(with([](MailMessage& m) { m.subject = "hi\r\nX-Evil: 1"; }));
  EXPECT_TRUE(with([](MailMessage& m) { m.attachments.push_back("/tmp/a\nb.jpg"); }));
  // Only the file name after the last slash goes into the header, so a break in a folder's name
  // does no harm.
  EXPECT_FALSE(with([](MailMessage& m) { m.attachments.push_back("/tmp/a\nb/c.jpg"); }));  // not sent
  EXPECT_FALSE(with([](MailMessage& m) { m.body = "line\r\nline"; }));
}

TEST(ContentType, LooksUpTheTableIgnoringCase) {
  testing::TempFolder folder;
  const std::string table = folder / "mime.types";
  // A "#" starts a comment in the middle of a line too, so "asc" must stay unknown, and so must
  // the "jpg" of the first line. A type without extensions is accepted.
  ASSERT_TRUE(WriteFileBytes(table, ToBytes("# comment jpg\n"
                                           "image/jpeg\t\tjpeg jpg jpe\n"
                                           "text/plain txt # asc\n"
                                           "application/x-empty\n")));
  const std::pair<const char*, const char*> cases[] = {
      {"jpg", "image/jpeg"}, {"JPG", "image/jpeg"}, {"Jpe", "image/jpeg"},
      {"txt", "text/plain"}, {"asc", "application/octet-stream"},
      {"README", "application/octet-stream"}, {"", "application/octet-stream"},
  };
  for (const auto& [extension, type] : cases) EXPECT_EQ(ContentTypeOf(extension, table), type) << extension;
  // A table that cannot be read gives the default type, not an error.
  EXPECT_EQ(ContentTypeOf("jpg", folder / "none"), "application/octet-stream");
  EXPECT_EQ(ContentTypeOf("jpg"), "image/jpeg");  // the system table
}

TEST(MailDate, TimeZoneSuffixes) {
  // The sign flips because the bias is UTC minus local time. Hours and minutes come from the size
  // alone: 345 = 5 * 60 + 45, so -345 gives "+0545".
  const std::pair<int32_t, const char*> cases[] = {
      {300, "-0500"}, {-60, "+0100"}, {-330, "+0530"}, {0, "+0000"}, {-345, "+0545"}, {210, "-0330"},
  };
  for (const auto& [bias, suffix] : cases) EXPECT_EQ(TimeZoneSuffix(bias), suffix) << bias;
}

TEST(MailDate, EnglishNamesLocalTimeAndOffset) {
  const auto at = std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{8} +
                  std::chrono::minutes{37} + std::chrono::seconds{9};
  EXPECT_EQ(FormatMailDate(at, -330), "Tue, 5 Mar 2024 14:07:09 +0530");
  // 08:37 minus nine hours is 23:37 on the day before, so the weekday and the date must move with
  // the time.
  EXPECT_EQ(FormatMailDate(at, 540), "Mon, 4 Mar 2024 23:37:09 -0900");
  EXPECT_EQ(FormatMailDate(at, 0), "Tue, 5 Mar 2024 08:37:09 +0000");
}

TEST(MailDate, LocalBiasFollowsTheZone) {
  const char* old = ::getenv("TZ");
  // Copied now, because the setenv calls below may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  ::setenv("TZ", "Asia/Kolkata", 1);
  ::tzset();
  const int32_t bias = LocalTimeZoneBias(std::chrono::system_clock::now());
  ::setenv("TZ", "America/New_York", 1);
  ::tzset();
  const auto winter = std::chrono::sys_days{std::chrono::year{2024} / 1 / 15};
  const auto summer = std::chrono::sys_days{std::chrono::year{2024} / 7 / 15};
  // The bias must follow the moment passed in, not today's date: New York is 300 minutes behind
  // UTC in January and 240 in July, under daylight saving time.
  const int32_t winterBias = LocalTimeZoneBias(winter);
  const int32_t summerBias = LocalTimeZoneBias(summer);
  // TZ belongs to the whole process, so it is restored for later tests. An unset TZ is removed
  // again, because an empty value is not the same as none.
  if (old) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(bias, -330);
  EXPECT_EQ(TimeZoneSuffix(bias), "+0530");
  EXPECT_EQ(winterBias, 300);
  EXPECT_EQ(summerBias, 240);
}

}  // namespace
}  // namespace vorlane
