// One value a 128-byte record, little-endian: the reading and writing side of a profile file.
// Texts and byte arrays longer than one record go as a "multipart N" header and N pieces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/bytes.h"

namespace vorlane {

inline constexpr size_t kTextRecordBytes = 126;
inline constexpr size_t kBytesRecordBytes = 118;

// Reads records in order from an open file. Records past the end read as zeros; a record that
// claims more than it can hold, or a header for more pieces than the file has left, raises
// ComError 5.
class RecordReader {
 public:
  RecordReader(int fd, int64_t fileSize, int64_t firstRecord = 0);

  bool ReadBoolean();
  int16_t ReadInteger();
  int32_t ReadLong();
  float ReadSingle();
  double ReadDouble();
  // The raw bytes of a text value (long-text rules applied).
  std::string ReadRawRecordString();
  // A text value as UTF-8: raw text that is not UTF-8 is read as Windows-1252.
  std::string ReadRecordString();
  std::string ReadFixedText(size_t length);
  Bytes ReadRecordBytes();

  // Whole or partial records after the current one.
  int64_t RecordsLeft() const;

 private:
  using Record = std::array<uint8_t, 128>;
  Record Next();
  std::string TextRecord();
  Bytes BytesRecord();
  int64_t PiecesAfterHeader(std::string_view digits);

  int fd_;
  int64_t fileSize_;
  int64_t next_;  // index of the next record
};

// Builds the bytes of a profile file record by record; the rest of each record is zero.
class RecordWriter {
 public:
  void WriteBoolean(bool value);
  void WriteInteger(int16_t value);
  void WriteLong(int32_t value);
  void WriteSingle(float value);
  void WriteDouble(double value);
  // UTF-8 text, cut at character boundaries into pieces of at most 126 bytes when longer.
  void WriteRecordString(std::string_view text);
  void WriteRecordBytes(const Bytes& bytes);

  const Bytes& Data() const { return data_; }

 private:
  uint8_t* NewRecord();
  void TextRecord(std::string_view text);
  void BytesRecord(const uint8_t* bytes, size_t count);

  Bytes data_;
};

}  // namespace vorlane
