#include "app/settings/encryption.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "app/settings/text_encoding.h"
#include "platform/core/errors.h"
#include "platform/files/fd_io.h"
#include "platform/files/file_errors.h"
#include "platform/files/files.h"
#include "platform/files/unique_fd.h"

namespace vorlane {
namespace {

// The XOR value at key position k (from 1).
uint8_t KeyByte(std::string_view key, size_t k) {
  return static_cast<uint8_t>((static_cast<uint8_t>(key[k - 1]) + k) & 0xFF);
}

constexpr size_t kKeyLength = 38;
constexpr size_t kKeyWords = 5;

Bytes RandomBytes(size_t count) {
  Bytes bytes(count);
  size_t got = 0;
  while (got < count) {
    const ssize_t n = getrandom(bytes.data() + got, count - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseError(err::kInternal, "No random numbers for the scrambler key");
    }
    got += static_cast<size_t>(n);
  }
  return bytes;
}

// Five lower-case words of at least three letters joined by commas, 38 characters in all.
std::string RandomKey() {
  const size_t letters = kKeyLength - (kKeyWords - 1);
  const Bytes random = RandomBytes(letters * 2);
  std::array<size_t, kKeyWords> lengths{};
  lengths.fill(3);
  for (size_t i = 0; i < letters - 3 * kKeyWords; ++i) ++lengths[random[i] % kKeyWords];
  std::string key;
  size_t next = letters;
  for (size_t word = 0; word < kKeyWords; ++word) {
    if (word > 0) key += ',';
    for (size_t i = 0; i < lengths[word]; ++i) key += static_cast<char>('a' + random[next++ % random.size()] % 26);
  }
  return key;
}

bool UsableKey(std::string_view key) {
  if (key.empty()) return false;
  for (const char ch : key) {
    if (static_cast<uint8_t>(ch) < 0x20 || ch == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string ScrambleText(std::string_view text, std::string_view key) {
  if (key.empty()) RaiseError(err::kInvalidCall);
  static constexpr char kHigh = 70;  // "F"
  static constexpr char kLow = 73;   // "I"
  std::string out;
  size_t k = 1;
  for (const char16_t unit : Utf8ToUtf16(text)) {
    for (const uint8_t b : {static_cast<uint8_t>(unit & 0xFF), static_cast<uint8_t>(unit >> 8)}) {
      const uint8_t c = b ^ KeyByte(key, k);
      out += static_cast<char>(kHigh + (c >> 4));
      out += static_cast<char>(kLow + (c & 15));
      k = k == key.size() ? 1 : k + 1;
    }
  }
  return out;
}

std::string UnscrambleText(std::string_view text, std::string_view key) {
  if (key.empty()) return "";
  std::vector<uint8_t> bytes;
  size_t k = 1;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int c = ((static_cast<uint8_t>(text[i]) - 70) * 16) | (static_cast<uint8_t>(text[i + 1]) - 73);
    bytes.push_back(static_cast<uint8_t>((c ^ KeyByte(key, k)) & 0xFF));
    k = k == key.size() ? 1 : k + 1;
  }
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  }
  return Utf16ToUtf8(units);
}

std::string ScramblerKey(const std::string& programFolder) {
  const std::string path = JoinPath(programFolder, kScramblerKeyFile);
  if (!FileExists(path)) {
    // Written whole beside the key file, then linked into place: a program killed while making
    // the key leaves a temporary file the next start removes, never an empty key file. When
    // another process made the key first, its key is the one read below. A program folder not
    // made yet (a first run of a tool) is made with the key.
    if (!MakePath(programFolder)) RaiseFileError(programFolder, errno);
    std::string temp = JoinPath(programFolder, ".profile-key-XXXXXX");
    UniqueFd created(::mkostemp(temp.data(), O_CLOEXEC));
    if (!created.Valid()) RaiseFileError(path, errno);
    const std::string key = RandomKey();
    const bool written = ::fchmod(created.Get(), 0600) == 0 && WriteAll(created.Get(), key.data(), key.size()) &&
                         ::fsync(created.Get()) == 0 && ::close(created.Release()) == 0;
    const int error = written ? (::link(temp.c_str(), path.c_str()) == 0 ? 0 : errno) : errno;
    created.Reset();
    ::unlink(temp.c_str());
    if (error == 0) return key;
    if (error != EEXIST) RaiseFileError(path, error);
  }
  const Bytes bytes = ReadFileOrRaise(path);
  std::string key(AsText(bytes));
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  if (!UsableKey(key)) RaiseError(err::kInvalidCall, "The scrambler key in " + path + " is empty or not one line of text");
  return key;
}

}  // namespace vorlane
