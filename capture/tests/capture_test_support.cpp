/*
 * Makes the small pictures the capture tests load, and the fixture that puts a control on top of a
 * scripted device. JPEG and BMP files are drawn as a QImage and written by Qt, while the GIF is
 * filled with palette indexes and goes through EncodeGif. The fixture registers a device factory,
 * then creates the control, and keeps a plain pointer to the device the factory made so that tests
 * can script it.
 */
#include "capture/tests/capture_test_support.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "imaging/gif.h"
#include "platform/files/files.h"
#include "platform/core/objects.h"

namespace vorlane::testing {
namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

Bytes Encode(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) ADD_FAILURE() << "cannot write " << format;
  return Bytes(data.begin(), data.end());
}

QImage HalfWhite(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::black);
  for (int y = 0; y < height; ++y)
    for (int x = width / 2; x < width; ++x) image.setPixel(x, y, qRgb(255, 255, 255));
  return image;
}

}  // namespace

Bytes HalfWhiteJpeg(int width, int height) { return Encode(HalfWhite(width, height), "jpeg"); }
Bytes HalfWhiteGif(int width, int height) {
  GifImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = width / 2; x < width; ++x) image.At(x, y) = 1;
  const uint32_t palette[] = {0x000000, 0xFFFFFF};
  return EncodeGif(image, palette);
}
Bytes HalfWhiteBmp(int width, int height) { return Encode(HalfWhite(width, height), "bmp"); }

Bytes JpegHeaderOnly(int width, int height) {
  // Only the announced size is patched; the compressed data still holds 16 x 16 pixels.
  Bytes jpeg = HalfWhiteJpeg(16, 16);
  // The SOF0 segment: FF C0, length, precision, height, width.
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      // Both sizes are stored high byte first: a height of 600 is written as 02 58.
      jpeg[i + 5] = uint8_t(height >> 8);
      jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8);
      jpeg[i + 8] = uint8_t(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no SOF0 segment";
  return jpeg;
}

// Row 0 is the bottom one here, so the top row is Height() - 1.
int TopLeftBlue(const DIBSection& picture) { return picture.PointerToPixel(0, picture.Height() - 1)[0]; }

ControlFixture::ControlFixture(std::vector<std::string> names) {
  Register<IWDMDevice>(kWDMDeviceProgId, [this, names] {
    auto device = std::make_unique<FakeWDMDevice>(names);
    // The control owns the device; device_ only points at the latest one made.
    device_ = device.get();
    return std::unique_ptr<IWDMDevice>(std::move(device));
  });
  // Tests call Device() before anything else, so the control has to create its device during
  // construction, after the factory is registered.
  control_ = std::make_unique<VLFramix>();
  QObject::connect(control_.get(), &VLFramix::Resize, [this](bool changed) { resizes_.push_back(changed); });
}

ControlFixture::~ControlFixture() {
  // The Resize handler writes to resizes_, which would be destroyed before control_ in the normal
  // member order, so the control goes first.
  control_.reset();
  Unregister(kWDMDeviceProgId);
}

std::vector<bool> ControlFixture::TakeResizes() { return std::exchange(resizes_, {}); }

}  // namespace vorlane::testing
