/*
 * Looks up numbered strings in fixed tables and puts them in place of placeholders. LocaliseText
 * cuts one number at a time out of the text and asks CaptureString, which picks the table by the
 * locale's language alone. Each table is built on first use and then shared by later calls.
 */
#include "capture/localise_text.h"

#include <cctype>
#include <map>

namespace vorlane {
namespace {

const std::map<int, std::string>& NeutralTable() {
  static const std::map<int, std::string> table = {
      {1000, "//Generic text"},
      {1004, "OK"},
      {1005, "Cancel"},
      {1006, "Help"},
      {2001, "Vorlane Network Device"},
      {2002, "Enter the network address of the image you want to monitor. This might be a Network Camera, "
             "or the URL on a web page."},
      {2003, "Click on the help button for additional information."},
      {2100, "There was an error loading the capture source.\n{error}\nDo you want to select another one?"},
  };
  return table;
}

const std::map<int, std::string>& JapaneseTable() {
  static const std::map<int, std::string> table = [] {
    // Starting from a copy of the neutral entries keeps their ids valid in Japanese: 1004 is not
    // replaced below and still gives "OK".
    std::map<int, std::string> entries = NeutralTable();
    entries[2002] = "監視する画像のネットワークアドレスを入力してください。"
                    "ネットワークカメラ、または Web ページ上の画像の URL を指定できます。";
    entries[2003] = "詳しくは [ヘルプ] ボタンをクリックしてください。";
    entries[2100] = "キャプチャソースの読み込み中にエラーが発生しました。\n{error}\n別のソースを選択しますか?";
    return entries;
  }();
  return table;
}

}  // namespace

std::optional<std::string> CaptureString(int id, const QLocale& locale) {
  const auto& table = locale.language() == QLocale::Japanese ? JapaneseTable() : NeutralTable();
  const auto entry = table.find(id);
  if (entry == table.end()) return std::nullopt;
  return entry->second;
}

std::string LocaliseText(std::string text, const QLocale& locale) {
  for (;;) {
    // Each round searches from the start again; the loop ends because no table entry contains
    // "{#".
    const size_t open = text.find("{#");
    if (open == std::string::npos) return text;
    const size_t close = text.find('}', open);
    if (close == std::string::npos) return text;
    size_t end = open + 2;
    while (end < close && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    std::string digits = text.substr(open + 2, end - open - 2);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) digits = "0";
    std::optional<std::string> entry;
    // Nine digits make at most 999999999, which fits an int; longer numbers skip the lookup and
    // get the error text.
    if (digits.size() <= 9) entry = CaptureString(std::stoi(digits), locale);
    // Everything up to the "}" goes, digits or not: "{#12ab}" looks up 12 and becomes "Error
    // loading 12".
    text = text.substr(0, open) + entry.value_or("Error loading " + digits) + text.substr(close + 1);
  }
}

}  // namespace vorlane
