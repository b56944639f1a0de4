/*
 * Reads and edits INI text so that lines nobody changed come back byte for byte. The text is split
 * into raw lines, each with its own ending, and every lookup parses those lines afresh, so no
 * index has to be kept in step after an insert or erase. The file functions load the whole file on
 * each call: reads end in Get, while edits hand a change to EditFile, which writes back only if
 * the text came out different.
 */
#include "platform/ini/ini.h"

#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "platform/files/files.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr size_t npos = std::string::npos;

// Strips spaces and tabs only. The result is a view into s, so it lives no longer than the text
// behind s.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

enum class Kind { Blank, Comment, Section, Entry };

// Both views point into the line that was parsed, so they must be copied before that line is
// changed or moved.
struct Parsed {
  Kind kind;
  std::string_view name;   // section or key name
  std::string_view value;  // entry value
};

// Blanks go first, so an indented ";" or "[" still counts. For example, ` Name = "a b" ` gives the
// entry Name with the value a b.
Parsed Parse(std::string_view content) {
  const std::string_view t = Trim(content);
  if (t.empty()) return {Kind::Blank, {}, {}};
  if (t.front() == ';') return {Kind::Comment, {}, {}};
  if (t.front() == '[') {
    const size_t close = t.find(']');
    // The length is close - 1 because "[" sits at index 0: in "[Main] x" close is 5 and four
    // characters are taken. Without a "]" the rest of the line is the name.
    return {Kind::Section, Trim(t.substr(1, close == npos ? npos : close - 1)), {}};
  }
  const size_t eq = t.find('=');
  // A line without "=" is a key with an empty value, so Get returns "" for it rather than nothing.
  if (eq == npos) return {Kind::Entry, t, {}};
  std::string_view value = Trim(t.substr(eq + 1));
  // The size test stops a lone quote from serving as both opening and closing one. Blanks inside
  // the quotes survive, since trimming came before.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return {Kind::Entry, Trim(t.substr(0, eq)), value};
}

// The explicit length 3 is needed because the literal holds a NUL, where a plain conversion would
// stop.
bool HasLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != npos; }

// At most max UTF-8 characters, never cutting a character in two.
std::string CutToCharacters(std::string_view s, size_t max) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and aren't counted. With max 1, the bytes C3
    // A9 61 are cut at index 2, which keeps the whole two-byte character.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == max) return std::string(s.substr(0, i));
      ++chars;
    }
  }
  return std::string(s);
}

enum class Loaded { Ok, Missing, Failed };

Loaded LoadText(const std::string& file, std::string& text) {
  struct stat st {};
  // Only ENOENT means missing. Other errors must stay failures, or EditFile would treat an
  // existing file as empty and replace it.
  if (::stat(file.c_str(), &st) != 0) return errno == ENOENT ? Loaded::Missing : Loaded::Failed;
  Bytes bytes;
  if (!ReadFileBytes(file, bytes)) return Loaded::Failed;
  text.assign(bytes.begin(), bytes.end());
  return Loaded::Ok;
}

// Loads the file (missing = empty), lets change edit it, and writes it back when it changed.
bool EditFile(const std::string& file, const std::function<bool(IniText&)>& change) {
  std::string text;
  const Loaded loaded = LoadText(file, text);
  if (loaded == Loaded::Failed) return false;
  IniText ini(text);
  // A change that returns false leaves the file untouched and becomes the result of the whole
  // edit.
  if (!change(ini)) return false;
  const std::string updated = ini.Text();
  if (updated == text) return true;  // unchanged, or still nothing for a missing file
  mode_t mode = 0644;
  struct stat st {};
  // The replacement takes over the old file's permission bits; 0644 applies only to a new file.
  if (loaded == Loaded::Ok && ::stat(file.c_str(), &st) == 0) mode = st.st_mode & 07777;
  return WriteFileAtomic(file, Bytes(updated.begin(), updated.end()), mode);
}

}  // namespace

IniText::IniText(std::string_view text) {
  // The mark is set aside so that a header on the first line starts with "[" when parsed. Text
  // puts it back.
  if (text.substr(0, kBom.size()) == kBom) {
    bom_ = kBom;
    text.remove_prefix(kBom.size());
  }
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    std::string_view content = text.substr(0, lf);
    std::string ending;
    if (lf != npos) {
      ending = "\n";
      // A "\r" belongs to the ending only right before "\n"; elsewhere it stays in the content.
      // "a\r\nb" becomes "a" with "\r\n" and "b" with no ending.
      if (!content.empty() && content.back() == '\r') {
        content.remove_suffix(1);
        ending = "\r\n";
      }
    }
    lines_.push_back({std::string(content), ending});
    if (lf == npos) break;
    text.remove_prefix(lf + 1);
  }
}

size_t IniText::FindSection(std::string_view section) const {
  const std::string_view wanted = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Parsed p = Parse(lines_[i].content);
    if (p.kind == Kind::Section && EqualsIgnoreCase(p.name, wanted)) return i;
  }
  return npos;
}

size_t IniText::FindKey(size_t header, std::string_view key) const {
  const std::string_view wanted = Trim(key);
  // Callers rule out npos as header beforehand: npos + 1 wraps to 0 and would search the lines
  // before the first header. Stopping at the next header keeps a key of the same name in a later
  // section from matching.
  for (size_t i = header == kPrelude ? 0 : header + 1; i < lines_.size(); ++i) {
    const Parsed p = Parse(lines_[i].content);
    if (p.kind == Kind::Section) break;
    if (p.kind == Kind::Entry && EqualsIgnoreCase(p.name, wanted)) return i;
  }
  return npos;
}

// Blank lines and comments that trail the entries stay below a new key. With a header at 0, an
// entry at 1, a blank at 2 and the next header at 3, the result is 2; a section without entries
// gives header + 1.
size_t IniText::SectionInsertPoint(size_t header) const {
  size_t after = header + 1;
  for (size_t i = header + 1; i < lines_.size(); ++i) {
    const Kind kind = Parse(lines_[i].content).kind;
    if (kind == Kind::Section) break;
    if (kind == Kind::Entry) after = i + 1;
  }
  return after;
}

std::string IniText::NewLineEnding() const {
  for (const Line& line : lines_) {
    if (!line.ending.empty()) return line.ending;
  }
  return "\r\n";  // a new file: the Windows line end
}

// Inserting shifts the lines from at onwards, so indexes found earlier for those lines no longer
// hold. at may equal the number of lines, which appends.
void IniText::InsertLine(size_t at, std::string content) {
  const std::string ending = NewLineEnding();
  // The line before must end before a line can follow it.
  if (at > 0 && lines_[at - 1].ending.empty()) lines_[at - 1].ending = ending;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(content), ending});
}

// A key before the first header wins over one under "[]", and Set looks in the same order.
size_t IniText::FindNamelessKey(std::string_view key) const {
  const size_t before = FindKey(kPrelude, key);
  if (before != npos) return before;
  const size_t header = FindSection("");
  return header == npos ? npos : FindKey(header, key);
}

std::optional<std::string> IniText::Get(std::string_view section, std::string_view key) const {
  size_t line = npos;
  if (Trim(section).empty()) {
    line = FindNamelessKey(key);
  } else if (const size_t header = FindSection(section); header != npos) {
    line = FindKey(header, key);
  }
  if (line == npos) return std::nullopt;
  return std::string(Parse(lines_[line].content).value);
}

bool IniText::HasSection(std::string_view section) const { return FindSection(section) != npos; }

bool IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  // All checks run before the first edit, so a refused call leaves the text as it was.
  if (!IsValidProfileSection(section) || !IsValidProfileKey(key) || HasLineBreakOrNul(value)) return false;
  // A nameless key before the first header stays where it is.
  size_t line = Trim(section).empty() ? FindKey(kPrelude, key) : npos;
  size_t header = FindSection(section);
  // A new header is needed only if the key wasn't found before the first header either. Past this
  // block, header is valid whenever line is still npos.
  if (line == npos && header == npos) {
    InsertLine(lines_.size(), "[" + std::string(Trim(section)) + "]");
    header = lines_.size() - 1;
  }
  if (line == npos) line = FindKey(header, key);
  if (line != npos) {
    // Keep the file's spelling of the name.
    lines_[line].content = std::string(Parse(lines_[line].content).name) + "=" + std::string(value);
  } else {
    InsertLine(SectionInsertPoint(header), std::string(Trim(key)) + "=" + std::string(value));
  }
  return true;
}

// Takes out one line and leaves the header, even if the section is now empty. If the key was there
// twice, the later one is found from then on.
bool IniText::Remove(std::string_view section, std::string_view key) {
  size_t line = npos;
  if (Trim(section).empty()) {
    line = FindNamelessKey(key);
  } else if (const size_t header = FindSection(section); header != npos) {
    line = FindKey(header, key);
  }
  if (line == npos) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
  return true;
}

bool IniText::EnsureSection(std::string_view section) {
  if (!IsValidProfileSection(section)) return false;
  if (FindSection(section) == npos) InsertLine(lines_.size(), "[" + std::string(Trim(section)) + "]");
  return true;
}

std::string IniText::Text() const {
  std::string text = bom_;
  for (const Line& line : lines_) text += line.content + line.ending;
  return text;
}

// A "]" would end the name early when the header is parsed again. The empty name passes and is
// written as "[]".
bool IsValidProfileSection(std::string_view section) {
  const std::string_view t = Trim(section);
  return t.find(']') == npos && !HasLineBreakOrNul(t);
}

// A leading "[" or ";" would turn the written line into a header or comment, and a "=" would move
// the split between name and value.
bool IsValidProfileKey(std::string_view key) {
  const std::string_view t = Trim(key);
  return !t.empty() && t.front() != '[' && t.front() != ';' && t.find('=') == npos && !HasLineBreakOrNul(t);
}

std::optional<std::string> ReadProfileValue(const std::string& file, std::string_view section, std::string_view key) {
  std::string text;
  if (LoadText(file, text) != Loaded::Ok) return std::nullopt;
  return IniText(text).Get(section, key);
}

std::string ReadProfileString(const std::string& file, std::string_view section, std::string_view key) {
  const auto value = ReadProfileValue(file, section, key);
  if (!value) return "";
  // The NUL cut comes first; without a NUL, find gives npos and substr keeps the whole value.
  return CutToCharacters(std::string_view(*value).substr(0, value->find('\0')), kProfileStringMax);
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value) {
  return EditFile(file, [&](IniText& ini) { return ini.Set(section, key, value); });
}

// Removing a key that isn't there still succeeds: the text stays equal, so EditFile returns true
// without writing.
bool DeleteProfileKey(const std::string& file, std::string_view section, std::string_view key) {
  return EditFile(file, [&](IniText& ini) {
    ini.Remove(section, key);
    return true;
  });
}

bool EnsureProfileSection(const std::string& file, std::string_view section) {
  return EditFile(file, [&](IniText& ini) { return ini.EnsureSection(section); });
}

}  // namespace vorlane
