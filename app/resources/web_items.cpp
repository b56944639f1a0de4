#include "app/resources/web_items.h"

#include <QFile>
#include <QString>

#include <string>

namespace vorlane {

namespace {

struct Page {
  int16_t number;
  const char* title;
  const char* body;
  bool information;  // the frame's date, time and version block
};

constexpr Page kPages[] = {
    {web_text::kStatistics, "Vorlane - Statistics", "statistics.htm", true},
    {web_text::kInvalidDetails, "Vorlane - Invalid details", "invalid_details.htm", false},
    {web_text::kPageNotFound, "Vorlane - Page not found", "page_not_found.htm", false},
};

struct Item {
  int16_t number;
  const char* file;
};

constexpr Item kTexts[] = {
    {web_text::kViewerRow, "viewer_row.htm"},
    {web_text::kPlaybackRow, "playback_row.htm"},
    {web_text::kStyleSheet, "style.css"},
};

constexpr Item kBinaries[] = {
    {web_binary::kHeadLeft, "headleft.gif"},
    {web_binary::kHeadRight, "headright.gif"},
    {web_binary::kNoFeed, "no_feed.gif"},
};

std::string Part(const char* file) {
  QFile part(QStringLiteral(":/web/") + QString::fromLatin1(file));
  if (!part.open(QIODevice::ReadOnly)) return {};
  return part.readAll().toStdString();
}

void ReplaceWord(std::string& text, const std::string& word, const std::string& by) {
  const size_t at = text.find(word);
  if (at != std::string::npos) text.replace(at, word.size(), by);
}

// The common frame around a page body.
Bytes Framed(const Page& page) {
  std::string text = Part("frame.htm");
  ReplaceWord(text, "[pagetitle]", page.title);
  ReplaceWord(text, "[pageinformation]", page.information ? Part("information.htm") : "");
  ReplaceWord(text, "[pagebody]", Part(page.body));
  return ToBytes(text);
}

template <size_t N>
std::optional<Bytes> FileItem(const Item (&items)[N], int16_t number) {
  for (const Item& item : items) {
    if (item.number == number) return ToBytes(Part(item.file));
  }
  return std::nullopt;
}

}  // namespace

std::optional<Bytes> WebText(int16_t number) {
  for (const Page& page : kPages) {
    if (page.number == number) return Framed(page);
  }
  return FileItem(kTexts, number);
}

std::optional<Bytes> WebBinary(int16_t number) { return FileItem(kBinaries, number); }

}  // namespace vorlane
