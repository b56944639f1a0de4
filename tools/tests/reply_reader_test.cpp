/*
 * Pins down how server replies are cut out of a byte stream. IsCompleteReply judges a whole text
 * by its last line, while ReplyReader collects pieces through Append and gives out finished
 * replies through Next, keeping the rest for later. The bound of the reader and the parsing of
 * reply codes are checked at the end.
 */
#include "tools/reply_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorlane {
namespace {

TEST(IsCompleteReply, OnlyALastLineOfCodeAndSpaceEndingInCrlf) {
  struct Case {
    const char* data;
    bool complete;
  };
  // The codes of earlier lines do not matter here: "noise" before "354 go" still counts as
  // complete.
  const Case cases[] = {
      {"220 ready\r\n", true},
      {"250-first\r\n250 last\r\n", true},
      {"250-first\r\n", false},
      {"250 ok", false},
      {"250 ok\r", false},
      {"250\r\n", false},          // code without the space
      {"25 ok\r\n", false},
      {"abc ok\r\n", false},
      {"\r\n", false},
      {"", false},
      {"noise\r\n354 go\r\n", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCompleteReply(c.data), c.complete) << c.data;
}

TEST(ReplyReader, HandsOutOneReplyAtATime) {
  ReplyReader reader;
  // One append brings two whole replies and the start of a third, so Next has to split them and
  // keep "354 " back.
  reader.Append("220-smtp.example ESMTP\r\n220 ready\r\n250 ok\r\n354 ");
  auto first = reader.Next();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->code, 220);
  EXPECT_EQ(first->text, "220-smtp.example ESMTP\r\n220 ready");
  // After(4) skips "220-" at the start of the text only; the second line keeps its code.
  EXPECT_EQ(first->After(4), "smtp.example ESMTP\r\n220 ready");
  auto second = reader.Next();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->code, 250);
  EXPECT_EQ(second->text, "250 ok");
  EXPECT_FALSE(reader.Next());  // "354 " waits for its line end
  reader.Append("go ahead\r");
  EXPECT_FALSE(reader.Next());
  reader.Append("\n");
  auto third = reader.Next();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->text, "354 go ahead");
  EXPECT_EQ(reader.Pending(), 0u);
}

TEST(ReplyReader, EndRules) {
  struct Case {
    std::vector<const char*> pieces;
    const char* reply;  // nullptr: incomplete
    int code;
  };
  // The first line sets the rule. After "250-a" the line "220 other" is just more text, but after
  // a bare "250" or "hello" a line with another code and a space does end the reply. The code
  // reported is that of the first line, or kNoReplyCode if it has none.
  const Case cases[] = {
      // a multi-line reply ends only at a line with the code of its first line and a space
      {{"250-a\r\n", "220 other\r\n", "250 end\r\n"}, "250-a\r\n220 other\r\n250 end", 250},
      {{"250-a\r\n", "250-b\r\n"}, nullptr, 0},
      {{"250\r\n"}, nullptr, 0},
      {{"250\r\n", "221 bye\r\n"}, "250\r\n221 bye", 250},
      {{"hello\r\n", "220 hi\r\n"}, "hello\r\n220 hi", kNoReplyCode},
      {{"2", "5", "0", " ", "o", "k", "\r", "\n"}, "250 ok", 250},
      {{"250 \r\n"}, "250 ", 250},
  };
  for (const Case& c : cases) {
    ReplyReader reader;
    // Next is asked only after all pieces are in, so the single-byte case shows that the cuts
    // leave no trace in the text.
    for (const char* piece : c.pieces) reader.Append(piece);
    const auto reply = reader.Next();
    if (c.reply == nullptr) {
      EXPECT_FALSE(reply) << c.pieces[0];
    } else {
      ASSERT_TRUE(reply) << c.reply;
      EXPECT_EQ(reply->text, c.reply);
      EXPECT_EQ(reply->code, c.code) << c.reply;
    }
  }
}

TEST(ReplyReader, OverflowsPastItsBoundAndStaysSo) {
  ReplyReader reader(64);
  reader.Append(std::string(40, 'x'));
  EXPECT_FALSE(reader.Next());
  EXPECT_FALSE(reader.Overflowed());
  // 40 bytes fit the bound of 64, but these 42 more make 82.
  reader.Append(std::string(40, 'x') + "\r\n");
  EXPECT_FALSE(reader.Next());
  EXPECT_TRUE(reader.Overflowed());
  // A whole reply after the overflow is dropped too, until Clear makes the reader usable again.
  reader.Append("250 ok\r\n");
  EXPECT_FALSE(reader.Next());
  EXPECT_EQ(reader.Pending(), 0u);
  reader.Clear();
  reader.Append("250 ok\r\n");
  EXPECT_TRUE(reader.Next());
}

TEST(ReplyReader, ReplyAfterIsEmptyPastTheEnd) {
  const ProtocolReply reply{250, "250"};
  EXPECT_EQ(reply.After(4), "");
  EXPECT_EQ(ReplyCodeOf("05x"), kNoReplyCode);
  // Three digits are needed, and leading zeros are plain decimal: "007" gives 7.
  EXPECT_EQ(ReplyCodeOf("007 x"), 7);
}

}  // namespace
}  // namespace vorlane
