/*
 * Turns bytes into Base64 text and back, 24 bits at a time: three bytes become four 6-bit indexes
 * into kAlphabet, and decoding looks each character up in kValues, the same alphabet inverted at
 * compile time. Both public encoders share Encode, and a bad group raises from the decoder before
 * it adds any output.
 */
#include "tools/base64.h"

#include <array>
#include <cstdint>

#include "platform/core/errors.h"

namespace vorlane {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers are negative, so one test for below zero tells them from the digits 0 to 63.
constexpr int8_t kPadding = -2;
constexpr int8_t kInvalid = -1;

constexpr std::array<int8_t, 256> MakeValues() {
  std::array<int8_t, 256> values{};
  values.fill(kInvalid);
  for (size_t i = 0; i < kAlphabet.size(); ++i) values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  values['='] = kPadding;
  return values;
}
constexpr std::array<int8_t, 256> kValues = MakeValues();

std::string Encode(const uint8_t* data, size_t size) {
  std::string text;
  text.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const uint32_t group = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += kAlphabet[(group >> 6) & 63];
    text += kAlphabet[group & 63];
  }
  // One byte left gives two digits and "==", two give three digits and "=": the single byte 77
  // makes the group 0x4D0000, indexes 19 and 16, so "TQ==".
  if (const size_t left = size - i; left > 0) {
    const uint32_t group = (data[i] << 16) | (left == 2 ? data[i + 1] << 8 : 0);
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

[[noreturn]] void RaiseInvalid() { RaiseError(err::kInvalidCall, "Invalid character in Base64 text"); }

}  // namespace

std::string EncodeBase64Bytes(const Bytes& bytes) { return Encode(bytes.data(), bytes.size()); }

std::string EncodeBase64Text(std::string_view text) {
  return Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string DecodeBase64Text(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i + 4 <= text.size(); i += 4) {
    int8_t v[4];
    for (size_t k = 0; k < 4; ++k) v[k] = kValues[static_cast<uint8_t>(text[i + k])];
    if (v[0] < 0 || v[1] < 0 || v[2] == kInvalid || v[3] == kInvalid) RaiseInvalid();
    if (v[2] == kPadding && v[3] != kPadding) RaiseInvalid();
    // Padding counts as zero bits, since its -2 would overwrite the bits of the other digits.
    const uint32_t group = (v[0] << 18) | (v[1] << 12) | (v[2] < 0 ? 0 : v[2] << 6) | (v[3] < 0 ? 0 : v[3]);
    decoded += static_cast<char>(group >> 16);
    if (v[2] >= 0) decoded += static_cast<char>((group >> 8) & 0xFF);
    if (v[3] >= 0) decoded += static_cast<char>(group & 0xFF);
  }
  return decoded;
}

}  // namespace vorlane
