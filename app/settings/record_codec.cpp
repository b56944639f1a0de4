/*
 * Stores values in records of 128 bytes, low byte first and filled up with zeros. The reader walks
 * the file by record number, while the writer collects everything in memory for its caller to
 * save. A text or byte array too long for one record is split into pieces behind a "multipart N"
 * header, which the reader recognises and joins again. Records carry no type, so reads must follow
 * the same order as the writes.
 */
#include "app/settings/record_codec.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/settings/profile_records.h"
#include "app/settings/text_encoding.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

constexpr std::string_view kMultipart = "multipart ";

// Builds the number from its lowest byte up: 3B 00 00 00 gives 59. The bits are then copied into T
// through an integer of the same size, which also works for float and double.
template <class T>
T Load(const uint8_t* p) {
  uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<uint64_t>(p[i]) << (8 * i);
  T value;
  if constexpr (sizeof(T) == 2) {
    const auto narrow = static_cast<uint16_t>(bits);
    std::memcpy(&value, &narrow, sizeof value);
  } else if constexpr (sizeof(T) == 4) {
    const auto narrow = static_cast<uint32_t>(bits);
    std::memcpy(&value, &narrow, sizeof value);
  } else {
    std::memcpy(&value, &bits, sizeof value);
  }
  return value;
}

// T alone sets how many bytes go out, so callers name the type or cast where the value has another
// one.
template <class T>
void Store(uint8_t* p, T value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

[[noreturn]] void Damaged(const std::string& what) { RaiseError(err::kInvalidCall, "Damaged profile record: " + what); }

// The UTF-16LE bytes of an ASCII text.
Bytes Utf16Ascii(std::string_view text) {
  Bytes bytes;
  for (const char ch : text) {
    bytes.push_back(static_cast<uint8_t>(ch));
    bytes.push_back(0);
  }
  return bytes;
}

// The ASCII characters of UTF-16LE bytes, up to the first unit that is not ASCII.
std::string AsciiOfUtf16(const Bytes& bytes) {
  std::string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    if (bytes[i + 1] != 0 || bytes[i] >= 0x80) break;
    text += static_cast<char>(bytes[i]);
  }
  return text;
}

// Ordinary data can begin with these bytes by chance, so WriteRecordBytes gives such data a header
// even when it is short.
bool LooksLikeBytesHeader(const Bytes& bytes) { return AsciiOfUtf16(bytes).starts_with(kMultipart); }

}  // namespace

RecordReader::RecordReader(int fd, int64_t fileSize, int64_t firstRecord)
    : fd_(fd), fileSize_(fileSize), next_(firstRecord) {}

// A partial last record counts as a whole one: 129 bytes are 2 records, and after reading the
// first, 1 is left.
int64_t RecordReader::RecordsLeft() const {
  const int64_t records = (fileSize_ + static_cast<int64_t>(kRecordSize) - 1) / static_cast<int64_t>(kRecordSize);
  return records > next_ ? records - next_ : 0;
}

// Gives a full record in every case but a read error. Whatever the file lacks stays zero, and past
// the end the whole record is zero while the position still moves on. The loop is needed because
// pread may return fewer bytes than asked.
RecordReader::Record RecordReader::Next() {
  Record record{};
  const int64_t offset = next_ * static_cast<int64_t>(kRecordSize);
  ++next_;
  size_t got = 0;
  while (offset < fileSize_ && got < record.size()) {
    const ssize_t n = ::pread(fd_, record.data() + got, record.size() - got, offset + static_cast<int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseError(err::kPathFileAccess, std::string("Cannot read the profile: ") + std::strerror(errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return record;
}

bool RecordReader::ReadBoolean() { return Load<int16_t>(Next().data()) != 0; }
int16_t RecordReader::ReadInteger() { return Load<int16_t>(Next().data()); }
int32_t RecordReader::ReadLong() { return Load<int32_t>(Next().data()); }
float RecordReader::ReadSingle() { return Load<float>(Next().data()); }
double RecordReader::ReadDouble() { return Load<double>(Next().data()); }

std::string RecordReader::ReadFixedText(size_t length) {
  const Record record = Next();
  return std::string(reinterpret_cast<const char*>(record.data()), std::min(length, record.size()));
}

std::string RecordReader::TextRecord() {
  const Record record = Next();
  const uint16_t length = Load<uint16_t>(record.data());
  // The length is the first two bytes of the record. A damaged one is refused before the copy
  // could run past the record's end.
  if (length > kTextRecordBytes) Damaged("a text of " + std::to_string(length) + " bytes");
  return std::string(reinterpret_cast<const char*>(record.data() + 2), length);
}

int64_t RecordReader::PiecesAfterHeader(std::string_view digits) {
  size_t pos = 0;
  while (pos < digits.size() && digits[pos] == ' ') ++pos;
  if (pos < digits.size() && digits[pos] == '-') return 0;  // no pieces
  int64_t pieces = 0;
  for (; pos < digits.size() && digits[pos] >= '0' && digits[pos] <= '9'; ++pos) {
    pieces = pieces * 10 + (digits[pos] - '0');
    // Tested after every digit, so a long row of digits is refused before the number can overflow.
    if (pieces > RecordsLeft()) Damaged("a header for more pieces than the file holds");
  }
  return pieces;
}

std::string RecordReader::ReadRawRecordString() {
  std::string text = TextRecord();
  if (!text.starts_with(kMultipart)) return text;
  const int64_t pieces = PiecesAfterHeader(std::string_view(text).substr(kMultipart.size()));
  text.clear();
  // Pieces are taken as they are, so one that happens to begin with the header word is not treated
  // as another header.
  for (int64_t i = 0; i < pieces; ++i) text += TextRecord();
  return text;
}

// Converts after joining, so a character divided between two pieces is decoded whole.
std::string RecordReader::ReadRecordString() { return TextFromProfileBytes(ReadRawRecordString()); }

Bytes RecordReader::BytesRecord() {
  // Must be asked before Next moves on. A zero record past the end would have 0 dimensions and be
  // refused below, but there it means an empty array.
  const bool pastEnd = RecordsLeft() == 0;
  const Record record = Next();
  if (pastEnd) return {};
  const int16_t dimensions = Load<int16_t>(record.data());
  const int32_t count = Load<int32_t>(record.data() + 2);
  const int32_t lowerBound = Load<int32_t>(record.data() + 6);
  if (dimensions != 1) Damaged("a byte array of " + std::to_string(dimensions) + " dimensions");
  // The data starts at byte 10, after 2 bytes of dimensions, 4 of count and 4 of lower bound. This
  // limit keeps the copy inside the record.
  if (count < 0 || count > static_cast<int32_t>(kBytesRecordBytes)) {
    Damaged("a byte array of " + std::to_string(count) + " bytes");
  }
  if (lowerBound != 0) Damaged("a byte array from index " + std::to_string(lowerBound));
  return Bytes(record.begin() + 10, record.begin() + 10 + count);
}

Bytes RecordReader::ReadRecordBytes() {
  Bytes bytes = BytesRecord();
  if (!LooksLikeBytesHeader(bytes)) return bytes;
  const int64_t pieces = PiecesAfterHeader(std::string_view(AsciiOfUtf16(bytes)).substr(kMultipart.size()));
  bytes.clear();
  for (int64_t i = 0; i < pieces; ++i) {
    const Bytes piece = BytesRecord();
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  }
  return bytes;
}

// The pointer holds only until the next call, as growing the buffer may move it.
uint8_t* RecordWriter::NewRecord() {
  data_.resize(data_.size() + kRecordSize, 0);
  return data_.data() + data_.size() - kRecordSize;
}

// True is stored as -1, the bytes FF FF; the reader takes any value but 0 as true.
void RecordWriter::WriteBoolean(bool value) { Store<int16_t>(NewRecord(), value ? -1 : 0); }
void RecordWriter::WriteInteger(int16_t value) { Store(NewRecord(), value); }
void RecordWriter::WriteLong(int32_t value) { Store(NewRecord(), value); }
void RecordWriter::WriteSingle(float value) { Store(NewRecord(), value); }
void RecordWriter::WriteDouble(double value) { Store(NewRecord(), value); }

// The caller must keep the text within kTextRecordBytes, as the length is not tested here.
void RecordWriter::TextRecord(std::string_view text) {
  uint8_t* record = NewRecord();
  Store(record, static_cast<uint16_t>(text.size()));
  std::memcpy(record + 2, text.data(), text.size());
}

void RecordWriter::WriteRecordString(std::string_view text) {
  // A short value that itself begins with the header word still gets a header, so it reads back.
  if (text.size() <= kTextRecordBytes && !text.starts_with(kMultipart)) {
    TextRecord(text);
    return;
  }
  std::vector<std::string_view> pieces;
  for (size_t start = 0; start < text.size();) {
    // A piece may end before the limit, so the number of pieces is known only after the split.
    // That is why they are collected before the header is written.
    const size_t end = Utf8PieceEnd(text, start, kTextRecordBytes);
    pieces.push_back(text.substr(start, end - start));
    start = end;
  }
  TextRecord(std::string(kMultipart) + std::to_string(pieces.size()));
  for (const std::string_view piece : pieces) TextRecord(piece);
}

void RecordWriter::BytesRecord(const uint8_t* bytes, size_t count) {
  uint8_t* record = NewRecord();
  Store<int16_t>(record, 1);
  Store(record + 2, static_cast<int32_t>(count));
  Store<int32_t>(record + 6, 0);
  if (count > 0) std::memcpy(record + 10, bytes, count);
}

void RecordWriter::WriteRecordBytes(const Bytes& bytes) {
  // One byte over the limit gives 2 pieces, exactly the limit gives 1. Empty input is handled
  // apart because size() - 1 would wrap around; it still takes one record.
  const size_t pieces = bytes.empty() ? 1 : (bytes.size() - 1) / kBytesRecordBytes + 1;
  if (pieces == 1 && !LooksLikeBytesHeader(bytes)) {
    BytesRecord(bytes.data(), bytes.size());
    return;
  }
  // Unlike the header of a text, this one is stored as UTF-16LE, the form LooksLikeBytesHeader
  // tests for.
  const Bytes header = Utf16Ascii(std::string(kMultipart) + std::to_string(pieces));
  BytesRecord(header.data(), header.size());
  for (size_t start = 0; start < bytes.size(); start += kBytesRecordBytes) {
    BytesRecord(bytes.data() + start, std::min(kBytesRecordBytes, bytes.size() - start));
  }
}

}  // namespace vorlane
