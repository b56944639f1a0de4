/*
 * Turns the bytes of one frame into a picture, or null when they can't be decoded. DecodeFrame
 * chooses by the leading bytes, not by a declared type: JPEG data is decoded and flipped in place,
 * while GIF and BMP data goes to PictureFromBytes and ignores flip.
 */
#include "capture/frame_decoder.h"

#include <exception>

#include "imaging/intel_jpeg_library.h"
#include "vorlane/motion_library.h"

namespace vorlane {
namespace {

bool StartsWith(std::span<const uint8_t> data, std::initializer_list<uint8_t> magic) {
  if (data.size() < magic.size()) return false;
  size_t i = 0;
  for (uint8_t byte : magic) {
    if (data[i++] != byte) return false;
  }
  return true;
}

const MotionLibrary& Motion() {
  // Built on the first flip and shared from then on; the language makes this initialisation happen
  // once even with several threads.
  static const MotionLibrary library;
  return library;
}

Picture DecodeJpeg(std::span<const uint8_t> data, int16_t flip) {
  auto picture = std::make_shared<DIBSection>();
  if (!LoadJPGFromBytes(*picture, data) || picture->IsEmpty()) return nullptr;
  if (flip != 0) {
    Motion().FlipImage(picture->Bits(), static_cast<int16_t>(picture->Width()),
                       static_cast<int16_t>(picture->Height()), flip);
  }
  return picture;
}

}  // namespace

Picture DecodeFrame(std::span<const uint8_t> data, int16_t flip) {
  if (data.size() < 3) return nullptr;
  try {
    if (StartsWith(data, {0xFF, 0xD8, 0xFF})) return DecodeJpeg(data, flip);
    if (StartsWith(data, {'G', 'I', 'F'}) || StartsWith(data, {'B', 'M'})) return PictureFromBytes(data);
  } catch (const std::exception&) {
    // Every decoder failure reads as an undecodable frame.
  }
  return nullptr;
}

}  // namespace vorlane
