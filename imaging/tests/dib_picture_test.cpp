/*
 * Checks how a DIBSection exchanges pictures with Qt: conversion from and to QImage, drawing
 * through DIBPainter, the clipboard and loading from a file. QImage keeps its top row first while
 * the section keeps its bottom row first, so the tests look at raw memory rows as well as round
 * trips; a round trip alone would hide two flips that cancel out. The clipboard test needs a live
 * QGuiApplication.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <cstring>

#include "imaging/dib_painter.h"
#include "imaging/dib_section.h"
#include "imaging/tests/qt_app.h"
#include "testpeers/temp_folder.h"
#include "imaging/tests/test_helpers.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {

// A picture whose every pixel differs: red = x * 40, green = y * 60, blue = 7.
QImage Gradient(int width, int height, QImage::Format format) {
  // QColor takes components up to 255, so pictures may be at most 7 wide (6 * 40 = 240) and 5 high
  // (4 * 60 = 240).
  QImage picture(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixelColor(x, y, QColor(x * 40, y * 60, 7));
  return picture;
}

TEST(DIBPicture, RoundTripKeepsTheOrientation) {
  for (auto format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_BGR888, QImage::Format_RGB888}) {
    const QImage picture = Gradient(5, 3, format);
    DIBSection dib;
    ASSERT_TRUE(dib.CreateFromPicture(picture));
    ASSERT_EQ(dib.Width(), 5);
    ASSERT_EQ(dib.Height(), 3);
    // Row 2 of a picture 3 high is its top row, because rows count from the bottom.
    const uint8_t* topLeft = dib.PointerToPixel(0, 2);
    EXPECT_EQ(topLeft[0], 7);  // blue
    EXPECT_EQ(topLeft[1], 0);
    EXPECT_EQ(topLeft[2], 0);
    // Picture pixel (4, 2) has red 4 * 40 = 160 and green 2 * 60 = 120.
    const uint8_t* bottomRight = dib.PointerToPixel(4, 0);
    EXPECT_EQ(bottomRight[1], 120);
    EXPECT_EQ(bottomRight[2], 160);

    const QImage back = dib.SaveToPicture();
    EXPECT_EQ(back.format(), QImage::Format_BGR888);
    EXPECT_EQ(back, picture.convertToFormat(QImage::Format_BGR888)) << "format " << format;
    // The saved picture must own its pixels rather than point into the section, so later changes
    // to the section can't alter it.
    EXPECT_NE(back.constBits(), dib.PointerToBits());
  }
}

// Pictures large enough to be copied past the cache, with rows that do not end on a 16-byte edge.
TEST(DIBPicture, LargePicturesCopyEveryPixelInPlace) {
  for (auto format : {QImage::Format_RGB32, QImage::Format_BGR888}) {
    QImage picture(1251, 1201, format);
    for (int y = 0; y < picture.height(); ++y) {
      uint8_t* row = picture.scanLine(y);
      // Filling raw bytes also puts varying values into the unused fourth byte of RGB32 pixels and
      // into the row padding; neither may affect the result.
      for (qsizetype i = 0; i < picture.bytesPerLine(); ++i) row[i] = static_cast<uint8_t>(i * 7 + y * 13);
    }
    DIBSection dib;
    ASSERT_TRUE(dib.CreateFromPicture(picture));
    const QImage expected = picture.convertToFormat(QImage::Format_BGR888);
    const uint8_t* bottomRow = dib.PointerToPixel(0, 0);
    // Memory row 0 holds picture row 1200. The comparison stops after 1251 * 3 = 3753 bytes,
    // leaving out the 3 bytes that pad the row to 3756.
    EXPECT_EQ(std::memcmp(bottomRow, expected.constScanLine(1200), 1251 * 3), 0) << "format " << format;
    EXPECT_EQ(dib.SaveToPicture(), expected) << "format " << format;
  }
}

TEST(DIBPicture, PictureCopiesLeaveThePaddingAndEmptyGivesNull) {
  DIBSection dib;
  EXPECT_FALSE(dib.CreateFromPicture(QImage()));
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_TRUE(dib.SaveToPicture().isNull());

  ASSERT_TRUE(dib.Create(5, 3));
  // A row of 5 pixels takes 15 bytes and is padded to 16, so byte 15 of each row is its only
  // padding byte.
  for (int row = 0; row < 3; ++row) dib.PointerToBits()[row * 16 + 15] = 0xA5;
  // The size is unchanged, so the section keeps its memory and the marks must still be there
  // afterwards.
  ASSERT_TRUE(dib.CreateFromPicture(Gradient(5, 3, QImage::Format_RGB32)));
  for (int row = 0; row < 3; ++row) EXPECT_EQ(dib.PointerToBits()[row * 16 + 15], 0xA5);
}

TEST(DIBPainter, DrawsRightWayUpIntoTheBits) {
  DIBSection dib;
  ASSERT_TRUE(dib.Create(5, 4));
  for (int row = 0; row < 4; ++row) dib.PointerToBits()[row * 16 + 15] = 0xA5;
  {
    // The inner scope destroys the painter, which ends the drawing before the bits are read.
    DIBPainter painter(dib);
    ASSERT_TRUE(painter.IsActive());
    painter->fillRect(0, 0, 1, 1, QColor(255, 0, 0));
  }
  const uint8_t* bits = dib.PointerToBits();
  EXPECT_EQ(bits[3 * 16 + 0], 0);    // blue
  EXPECT_EQ(bits[3 * 16 + 1], 0);    // green
  EXPECT_EQ(bits[3 * 16 + 2], 255);  // red: memory row 3 is the picture's top row
  int lit = 0;
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(bits[row * 16 + 15], 0xA5) << "row " << row;
    for (int i = 0; i < 15; ++i) lit += bits[row * 16 + i] != 0;
  }
  // One pure red pixel sets exactly one nonzero byte, so a larger count means that something
  // spilled into another channel or pixel.
  EXPECT_EQ(lit, 1);

  DIBSection empty;
  DIBPainter idle(empty);
  EXPECT_FALSE(idle.IsActive());
}

TEST(DIBPicture, ClipboardAsDIBOnlyWarns) {
  DIBSection dib;
  ASSERT_TRUE(dib.CreateFromPicture(Gradient(4, 4, QImage::Format_RGB32)));
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText("before");
  std::vector<std::string> warnings;
  // The handler is set for the class, not for one object, and it holds a reference to the local
  // vector. It is reset before the first ASSERT, which could leave the function early and keep a
  // dangling reference.
  DIBSection::SetWarningHandler([&](const std::string& text) { warnings.push_back(text); });
  EXPECT_FALSE(dib.SaveToClipboard(true));
  DIBSection::SetWarningHandler(nullptr);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!");
  EXPECT_EQ(clipboard->text(), "before");

  EXPECT_TRUE(dib.SaveToClipboard(false));
  // The clipboard may hand the image back in another pixel format, so it is converted before
  // comparing.
  EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_BGR888), dib.SaveToPicture());
}

TEST(DIBPicture, CreateFromFileLoadsPicturesAndRaisesForOthers) {
  testing::TempFolder folder;
  const std::string png = folder / "gradient.png";
  // PNG is lossless, so the loaded pixels can be compared exactly.
  ASSERT_TRUE(Gradient(6, 2, QImage::Format_RGB32).save(QString::fromStdString(png)));
  DIBSection dib;
  EXPECT_TRUE(dib.CreateFromFile(png));
  EXPECT_EQ(dib.SaveToPicture(), Gradient(6, 2, QImage::Format_BGR888));

  // A missing file raises 53, while a file that exists but can't be decoded raises 481, so callers
  // can tell the two apart.
  EXPECT_EQ(testing::RaisedBy([&] { dib.CreateFromFile(folder / "missing.png"); }).number, 53);
  const std::string junk = folder.Write("junk.png", {1, 2, 3, 4, 5});
  const ComError e = testing::RaisedBy([&] { dib.CreateFromFile(junk); });
  EXPECT_EQ(e.number, 481);
  EXPECT_EQ(e.text, "Invalid picture");
  EXPECT_EQ(dib.Width(), 6);  // a failed load leaves the image as it was
}

}  // namespace
}  // namespace vorlane
