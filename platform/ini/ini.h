// Private-profile (INI) files with the Windows rules: section and key names match without case
// and with blanks trimmed, values lose their outer blanks and one pair of matching quotes, lines
// starting with ";" are comments, the first matching section and key win. Writes change one line
// (or add one) and keep every other line and the file's line ends. The section with the empty name
// is written under a "[]" header; its keys are read before the first header or under "[]".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// The characters a value read may hold: a 1024-character buffer less its terminating zero.
inline constexpr size_t kProfileStringMax = 1023;

// The text of one INI file, line by line with each line's own ending.
class IniText {
 public:
  explicit IniText(std::string_view text = {});

  // The value, or nothing when the section or key is missing. Not cut to any length.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;

  // Replaces the key's line in place, or adds "key=value" after the section's last entry, or adds
  // the section at the end. False (nothing changed) for a name or value a line cannot hold.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key's line; false when it was not there.
  bool Remove(std::string_view section, std::string_view key);
  // Adds an empty section at the end when it is missing.
  bool EnsureSection(std::string_view section);

  std::string Text() const;

 private:
  struct Line {
    std::string content;
    std::string ending;  // "\r\n", "\n" or "" for a last line without one
  };
  // Index of the section's header line, or npos.
  size_t FindSection(std::string_view section) const;
  // Index of the key's line within the section starting at header (kPrelude: the lines before the
  // first header), or npos.
  static constexpr size_t kPrelude = static_cast<size_t>(-2);
  size_t FindKey(size_t header, std::string_view key) const;
  // The key of the nameless section: before the first header, else under "[]".
  size_t FindNamelessKey(std::string_view key) const;
  // One past the section's last line that is neither blank nor a comment after its entries.
  size_t SectionInsertPoint(size_t header) const;
  void InsertLine(size_t at, std::string content);
  std::string NewLineEnding() const;

  std::string bom_;
  std::vector<Line> lines_;
};

bool IsValidProfileSection(std::string_view section);
bool IsValidProfileKey(std::string_view key);

// The whole value, or nothing when the file, section or key is missing.
std::optional<std::string> ReadProfileValue(const std::string& file, std::string_view section, std::string_view key);
// The value as the Windows reader gives it: at most kProfileStringMax characters, cut at a NUL;
// "" when the file, section or key is missing.
std::string ReadProfileString(const std::string& file, std::string_view section, std::string_view key);
// Writes through a temporary file and a rename, keeping the file's mode. False when the file
// cannot be read or written, or the name or value cannot be stored.
bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value);
bool DeleteProfileKey(const std::string& file, std::string_view section, std::string_view key);
// Creates the file and the empty section when missing.
bool EnsureProfileSection(const std::string& file, std::string_view section);

}  // namespace vorlane
