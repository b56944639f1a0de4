/*
 * Looks up the web server's built-in items by number and loads their bytes from the Qt resources
 * under ":/web/". WebText tries the page table first and builds a framed page from several parts;
 * a number not found there goes on to the table of plain texts, which are returned as stored.
 * WebBinary searches the picture table alone. Nothing is cached, so each request opens and reads
 * its resources again.
 */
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

// A number listed here hides the same number in kTexts, because WebText searches this table first.
// Keep the two sets of numbers apart.
constexpr Page kPages[] = {
    {web_text::kLivePage, "Vorlane - Web monitor", "live.htm", true},
    {web_text::kStatistics, "Vorlane - Statistics", "statistics.htm", true},
    {web_text::kPlaybackPage, "Vorlane - Web playback", "playback.htm", true},
    {web_text::kServerBusy, "Vorlane - Server too busy", "server_busy.htm", false},
    {web_text::kSessionExpired, "Vorlane - Session expired", "session_expired.htm", false},
    {web_text::kInvalidDetails, "Vorlane - Invalid details", "invalid_details.htm", false},
    {web_text::kPageNotFound, "Vorlane - Page not found", "page_not_found.htm", false},
};

struct Item {
  int16_t number;
  const char* file;
};

constexpr Item kTexts[] = {
    {web_text::kBarePage, "simple.htm"},
    {web_text::kLiveScript, "live.js"},
    {web_text::kCookieScript, "cookies.js"},
    {web_text::kViewerScript, "viewer.js"},
    {web_text::kPlaybackScript, "playback.js"},
    {web_text::kImageInformation, "image_information.htm"},
    {web_text::kPlaceholderInformation, "placeholder_information.htm"},
    {web_text::kViewerRow, "viewer_row.htm"},
    {web_text::kPlaybackRow, "playback_row.htm"},
    {web_text::kStyleSheet, "style.css"},
};

// Searched apart from the text tables, so a number may occur in both: 102 is the logo here and the
// bare page in kTexts.
constexpr Item kBinaries[] = {
    {web_binary::kLogo, "logo.gif"},
    {web_binary::kHeadLeft, "headleft.gif"},
    {web_binary::kHeadRight, "headright.gif"},
    {130, "icons/playstart.gif"},
    {131, "icons/playprev.gif"},
    {132, "icons/playback.gif"},
    {133, "icons/playstop.gif"},
    {134, "icons/playforward.gif"},
    {135, "icons/playnext.gif"},
    {136, "icons/playend.gif"},
    {137, "icons/zoomin.gif"},
    {138, "icons/zoom.gif"},
    {139, "icons/zoomout.gif"},
    {140, "icons/info.gif"},
    {141, "icons/ptzupleft.gif"},
    {142, "icons/ptzup.gif"},
    {143, "icons/ptzupright.gif"},
    {144, "icons/ptzleft.gif"},
    {145, "icons/ptzhome.gif"},
    {146, "icons/ptzright.gif"},
    {147, "icons/ptzdownleft.gif"},
    {148, "icons/ptzdown.gif"},
    {149, "icons/ptzdownright.gif"},
    {web_binary::kInvalidSession, "status/invalid.gif"},
    {web_binary::kNoImages, "status/noimages.gif"},
    {web_binary::kPleaseWait, "status/pleasewait.gif"},
    {web_binary::kNoFeed, "no_feed.gif"},
    {web_binary::kWhitePixel, "status/white.gif"},
};

// A resource that cannot be opened gives an empty string. The item then still counts as found,
// with no bytes, unlike an unknown number, which gives nullopt. Zero bytes inside pictures
// survive, since the string keeps its length.
std::string Part(const char* file) {
  QFile part(QStringLiteral(":/web/") + QString::fromLatin1(file));
  if (!part.open(QIODevice::ReadOnly)) return {};
  return part.readAll().toStdString();
}

// Replaces the first occurrence and leaves the text as it is when the word is absent.
void ReplaceWord(std::string& text, const std::string& word, const std::string& by) {
  const size_t at = text.find(word);
  if (at != std::string::npos) text.replace(at, word.size(), by);
}

// The common frame around a page body.
Bytes Framed(const Page& page) {
  std::string text = Part("frame.htm");
  ReplaceWord(text, "[pagetitle]", page.title);
  // Without the block the placeholder is still replaced, by nothing, so that it does not show on
  // the page.
  ReplaceWord(text, "[pageinformation]", page.information ? Part("information.htm") : "");
  // The body goes in last, so a bracketed word inside it is never taken for one of the frame's
  // placeholders.
  ReplaceWord(text, "[pagebody]", Part(page.body));
  return ToBytes(text);
}

// N is deduced from the table passed in, so rows can be added without keeping a count.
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
