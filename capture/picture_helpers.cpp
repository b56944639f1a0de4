/*
 * Turns a captured frame or the bytes of an image file into a shared picture, refusing whatever
 * breaks the size bounds or the 24-bit layout. A frame is passed on as it is, while file bytes go
 * through format check, header size, decoding and conversion, in that order. Each refusal ends in
 * the same error.
 */
#include "capture/picture_helpers.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

#include "platform/core/errors.h"

namespace vorlane {
namespace {

// The sides are tested before the product, so the multiplication only sees small values and cannot
// overflow.
bool WithinBounds(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

[[noreturn]] void RefusePicture() { RaiseError(err::kInvalidPicture); }

// The reader's format for the file's first bytes; nullptr for anything but GIF and BMP.
const char* FormatOf(std::span<const uint8_t> bytes) {
  auto startsWith = [&](const char* magic) {
    const size_t n = std::strlen(magic);
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
  };
  if (startsWith("GIF87a") || startsWith("GIF89a")) return "gif";
  if (startsWith("BM")) return "bmp";
  return nullptr;
}

}  // namespace

Picture PictureFromDIBBits(std::shared_ptr<const DIBSection> frame) {
  // The null test comes first because the others dereference the frame.
  if (!frame || frame->IsEmpty() || frame->BitCount() != 24 || !WithinBounds(frame->Width(), frame->Height())) {
    RefusePicture();
  }
  return frame;
}

Picture PictureFromBytes(std::span<const uint8_t> bytes) {
  const char* format = FormatOf(bytes);
  if (format == nullptr) RefusePicture();
  // fromRawData copies nothing, so the caller's bytes must stay alive until the reader is done,
  // which is before this function returns.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // Holds the reader to the format found by FormatOf instead of letting it choose one from the
  // content.
  reader.setDecideFormatFromContent(false);
  // The header's size decides before any pixel memory is taken.
  const QSize announced = reader.size();
  if (!announced.isValid() || !WithinBounds(announced.width(), announced.height())) RefusePicture();
  QImage image;
  // The decoded image is measured again, so the bounds do not depend on the announced size alone.
  if (!reader.read(&image) || !WithinBounds(image.width(), image.height())) RefusePicture();
  auto picture = std::make_shared<DIBSection>();
  if (!picture->CreateFromPicture(image)) RefusePicture();
  return picture;
}

}  // namespace vorlane
