// DIBSection: the system's in-memory image. 24 bits per pixel in the order blue, green, red; rows
// bottom-up (memory row 0 is the bottom row of the picture); each row padded to a multiple of 4
// bytes (BytesPerScanLine). Every reader of the bits steps rows by BytesPerScanLine.
//
// Coordinates given to PaintPicture, LoadPictureBlt and Resample are picture coordinates (y = 0 is
// the top row); PointerToPixel takes memory rows (row 0 is the bottom row).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class QImage;

namespace vorlane {

// The 40-byte BITMAPINFOHEADER of a bottom-up 24-bit bitmap, byte for byte.
struct BitmapInfoHeader {
  uint32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// The one raster operation the blitters accept (a plain copy).
inline constexpr int32_t SRCCOPY = 0x00CC0020;

// Largest image any decoder or Create accepts: 64 megapixels.
inline constexpr int64_t kMaxImagePixels = int64_t{64} * 1024 * 1024;
// Largest side a decoder accepts.
inline constexpr int32_t kMaxImageSide = 32767;

class DIBSection {
 public:
  DIBSection() = default;
  ~DIBSection() = default;
  DIBSection(DIBSection&&) noexcept = default;
  DIBSection& operator=(DIBSection&&) noexcept = default;
  DIBSection(const DIBSection&) = delete;
  DIBSection& operator=(const DIBSection&) = delete;

  // A black image of the size. At an unchanged size the allocation is kept and cleared. Widths or
  // heights below 1, or more than kMaxImagePixels, give false and an empty object.
  bool Create(int32_t width, int32_t height);
  // As Create, but at an unchanged size the old bytes stay: for writers that fill every pixel
  // (decoders, picture copies). The padding is never written by those writers.
  bool CreateForOverwrite(int32_t width, int32_t height);
  // Writes the header for the size and allocates new zeroed bits; false (nothing changed) when
  // the size is refused or memory is short.
  bool CreateDIB(int32_t width, int32_t height);
  // A section from a packed DIB in memory: a BITMAPINFOHEADER (biSize >= 40), any colour table
  // it counts, then the pixel rows. Only bottom-up, 24-bit, uncompressed bitmaps whose rows lie
  // inside `length` are taken; false and an empty object otherwise.
  bool CreateFromPackedDIB(const uint8_t* pointer, size_t length);

  // Releases the bits. The header keeps its values; the object is empty.
  void ClearUp();
  bool IsEmpty() const { return !bits_; }

  // Copies the rectangle at (srcLeft, srcTop) of this image to (destLeft, destTop) of target.
  // A width or height below 0 means this image's own. Clipped to both images. Any rop other than
  // SRCCOPY raises 5.
  void PaintPicture(DIBSection& target, int32_t destLeft, int32_t destTop, int32_t destWidth = -1,
                    int32_t destHeight = -1, int32_t srcLeft = 0, int32_t srcTop = 0, int32_t rop = SRCCOPY) const;
  // Copies the rectangle at (srcLeft, srcTop) of source to (0, 0) of this image. A width or height
  // below 0 means this image's own. Clipped to both images. Any rop other than SRCCOPY raises 5.
  void LoadPictureBlt(const DIBSection& source, int32_t srcLeft = 0, int32_t srcTop = 0, int32_t srcWidth = -1,
                      int32_t srcHeight = -1, int32_t rop = SRCCOPY);

  // Fills the pixels (never the padding) with noise: grey levels, or blue 0 and random green and red.
  void RandomiseBits(bool gray);
  // A nearest-pixel copy at the new size: source = floor(destination * sourceSize / newSize),
  // in picture coordinates. Null when this object is empty or the new one cannot be made.
  std::unique_ptr<DIBSection> Resample(int32_t newWidth, int32_t newHeight) const;

  int32_t BytesPerScanLine() const;
  int32_t Width() const { return header_.biWidth; }
  int32_t Height() const { return header_.biHeight; }
  int16_t BitCount() const { return static_cast<int16_t>(header_.biBitCount); }
  int16_t Planes() const { return static_cast<int16_t>(header_.biPlanes); }
  int32_t SizeImage() const { return static_cast<int32_t>(header_.biSizeImage); }
  int32_t ClrImportant() const { return static_cast<int32_t>(header_.biClrImportant); }
  int32_t ClrUsed() const { return static_cast<int32_t>(header_.biClrUsed); }
  int32_t Compression() const { return static_cast<int32_t>(header_.biCompression); }
  int32_t XPPM() const { return header_.biXPelsPerMeter; }
  int32_t YPPM() const { return header_.biYPelsPerMeter; }
  int32_t SizeInfoHeader() const { return static_cast<int32_t>(header_.biSize); }
  const BitmapInfoHeader* PointerToBitmapInfo() const { return &header_; }
  int32_t SizeBitmapInfo() const { return static_cast<int32_t>(header_.biSize); }

  // First byte of the pixel memory; null while empty.
  uint8_t* PointerToBits() { return bits_.get(); }
  const uint8_t* PointerToBits() const { return bits_.get(); }
  uint8_t* DIBSectionBitsPtr() { return bits_.get(); }
  const uint8_t* DIBSectionBitsPtr() const { return bits_.get(); }
  // The SizeImage bytes of pixel memory; empty while empty.
  std::span<uint8_t> Bits();
  std::span<const uint8_t> Bits() const;
  // The pixel at column, memory row (row 0 is the bottom row); null outside the image.
  uint8_t* PointerToPixel(int32_t column, int32_t row);
  const uint8_t* PointerToPixel(int32_t column, int32_t row) const;

  // --- Pictures (defined in vorlane_imaging_qt) ---

  // Copies the picture, converted to 24-bit BGR, turned bottom-up. False for a null picture or a
  // size Create refuses.
  bool CreateFromPicture(const QImage& picture);
  // A deep, top-down copy in QImage::Format_BGR888; a null image while empty.
  QImage SaveToPicture() const;
  // Loads a picture file. A missing file raises 53; one that is no readable picture raises 481.
  bool CreateFromFile(const std::string& path);
  // asDIB false: puts the picture on the clipboard; true when a clipboard took it. asDIB true:
  // sends the warning through the warning handler and returns false, clipboard untouched.
  bool SaveToClipboard(bool asDIB) const;
  // Where SaveToClipboard's warning goes; the host points it at its message box.
  using WarningHandler = std::function<void(const std::string& text)>;
  static void SetWarningHandler(WarningHandler handler);

 private:
  struct AlignedDelete {
    void operator()(uint8_t* p) const;
  };
  bool Make(int32_t width, int32_t height, bool clear);
  void WriteHeader(int32_t width, int32_t height);
  void MakeEmpty();

  std::unique_ptr<uint8_t[], AlignedDelete> bits_;
  BitmapInfoHeader header_;
};

}  // namespace vorlane
