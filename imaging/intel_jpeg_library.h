// JPEG decoding into and encoding from a DIBSection, straight from and into its bits (BGR,
// bottom-up, rows of BytesPerScanLine; the padding is never touched).
//
// Every failure raises ComError kJpegError with source kJpegErrorSource and a text that names the
// step ("Failed to read JPG: ", "Cannot read Image Data from file: ", "Failed to save to JPG: ")
// followed by the codec's message. A codec warning (an image decoded despite damage) is success.
// Each thread keeps its own codec handles, so the functions may be called from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "imaging/dib_section.h"
#include "platform/data/bytes.h"

namespace vorlane {

inline constexpr long kJpegError = 26001;
inline constexpr const char* kJpegErrorSource = "Vorlane.IntelJPEGLibrary";

// Decodes the file into image, re-created at the picture's size (a grey picture arrives as 24-bit).
// False when the section cannot be made. Images over kMaxImagePixels, or with a side over
// kMaxImageSide, are refused before allocating.
bool LoadJPG(DIBSection& image, const std::string& path);
bool LoadJPGFromBytes(DIBSection& image, std::span<const uint8_t> bytes);

// Encodes the whole image (4:2:0, quality clamped to 1..100) into the caller's buffer of `size`
// bytes and sets `size` to the JPEG length. A JPEG that does not fit raises; nothing is written
// past the buffer.
bool SaveJPGToBuffer(const DIBSection& image, uint8_t* buffer, int32_t& size, int32_t quality);
// The same into a new array holding exactly the JPEG bytes. On an error `bytes` is left as it was.
bool SaveJPGToBytes(const DIBSection& image, Bytes& bytes, int32_t quality);
// The encoder's worst-case output size for the image (its output buffer); 0 for an empty image.
int64_t JpegBufferSize(const DIBSection& image);

}  // namespace vorlane
