/*
 * Checks where overlay text and its background box land by painting onto a small in-memory picture
 * and searching the pixels for their colours. Draw() paints with the current settings, and BoxOf()
 * and LineBox() turn the result into rectangles, which are compared with ones worked out from the
 * same font metrics. A drawing call both reads and changes position_, so a test that draws again
 * must reset it or mean to go on from it. Two further tests compare a kept overlay with one
 * painted directly and save a picture to be looked at.
 */
#include "app/engine/view/overlay.h"
#include "app/engine/view/overlay_stamp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <iostream>
#include <optional>

#include "app/engine/macros.h"
#include "app/settings/masks/masks.h"
#include "app/common/round_to_long.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "imaging/dib_painter.h"

namespace vorlane {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// The settings hold colours with blue in the high byte, so OverlayBackgroundColour 0xFF0000 comes
// out as this blue pixel.
const QRgb kBoxPixel = qRgb(0, 0, 255);

class OverlayTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    picture_.fill(Qt::black);
    settings_.OverlayEnabled = true;
    settings_.OverlayColour = 0xFFFFFF;
    settings_.OverlayBackground = true;
    settings_.OverlayBackgroundColour = 0xFF0000;
    // -1 means left or top, 0 the middle and 1 right or bottom; NinePositions holds the
    // arithmetic.
    settings_.OverlayPosH = -1;
    settings_.OverlayPosV = -1;
  }

  void Draw() {
    QPainter painter(&picture_);
    DrawOverlay(painter, kWidth, kHeight, position_, {&settings_, nullptr, &clock_});
  }

  int LineHeight() const { return metrics_.height(); }
  int TextWidth(const QString& line) const { return metrics_.horizontalAdvance(line); }

  // The bounding box of the pixels of one colour within the rows [top, bottom).
  std::optional<QRect> BoxOf(QRgb colour, int top = 0, int bottom = kHeight) const {
    // A default QRect is null and uniting it with a pixel gives that pixel, so the box stays null
    // when nothing matches.
    QRect box;
    for (int y = std::max(top, 0); y < std::min(bottom, kHeight); ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (picture_.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
      }
    }
    if (box.isNull()) return std::nullopt;
    return box;
  }

  // The box pixels in the middle row of line `index` of a block starting at `top`.
  std::optional<QRect> LineBox(int top, int index) const {
    const int middle = top + index * LineHeight() + LineHeight() / 2;
    return BoxOf(kBoxPixel, middle, middle + 1);
  }

  // metrics_ measures for this picture as its paint device, so picture_ must be declared first.
  QImage picture_{kWidth, kHeight, QImage::Format_RGB32};
  const QFontMetrics metrics_{OverlayFont(), &picture_};
  Settings settings_;
  TextPosition position_;
};

TEST_F(OverlayTest, NinePositions) {
  settings_.OverlayText = "Vorlane 42";
  const int w = TextWidth("Vorlane 42");
  const int h = LineHeight();
  for (int16_t v = -1; v <= 1; ++v) {
    for (int16_t hPos = -1; hPos <= 1; ++hPos) {
      // Pixels and coordinates left from the round before would spoil the search, so both start
      // afresh.
      picture_.fill(Qt::black);
      position_ = {};
      settings_.OverlayPosV = v;
      settings_.OverlayPosH = hPos;
      Draw();
      // With w = 101 the centred x is (320 - 101) / 2.0 = 109.5, so the test has to round just as
      // the drawing does.
      const int x = hPos == -1 ? 0 : hPos == 0 ? RoundToLong((kWidth - w) / 2.0) : kWidth - w;
      const int y = v == -1 ? 0 : v == 0 ? RoundToLong((kHeight - h) / 2.0) : kHeight - h;
      // The box takes both corners, so it is one pixel wider and higher than the text.
      const QRect expected = QRect(QPoint(x, y), QPoint(x + w, y + h)) & picture_.rect();
      // The index counts the grid row by row: top left is -3 - 1 + 4 = 0, bottom right 3 + 1 + 4 =
      // 8.
      EXPECT_EQ(BoxOf(kBoxPixel), expected) << "index " << v * 3 + hPos + 4;
      // The text itself lies inside its line.
      const auto ink = BoxOf(qRgb(255, 255, 255));
      ASSERT_TRUE(ink.has_value());
      // One pixel of slack on either side allows for glyphs that reach past their advance width.
      EXPECT_TRUE(expected.adjusted(-1, 0, 1, 0).contains(*ink)) << "index " << v * 3 + hPos + 4;
    }
  }
}

TEST_F(OverlayTest, WithoutBackgroundOnlyTheTextIsDrawn) {
  settings_.OverlayBackground = false;
  settings_.OverlayText = "Vorlane";
  settings_.OverlayPosH = 1;
  Draw();
  EXPECT_FALSE(BoxOf(kBoxPixel).has_value());
  const auto ink = BoxOf(qRgb(255, 255, 255));
  ASSERT_TRUE(ink.has_value());
  const QRect line(kWidth - TextWidth("Vorlane"), 0, TextWidth("Vorlane"), LineHeight());
  EXPECT_TRUE(line.adjusted(-1, 0, 1, 0).contains(*ink)) << ink->x() << "," << ink->y();
}

TEST_F(OverlayTest, ThreeLinesAtTheBottomEndAtTheEdge) {
  settings_.OverlayText = "One\r\nTwo two\r\nThree three three";
  settings_.OverlayPosV = 1;
  Draw();
  const int top = kHeight - 3 * LineHeight();
  // With its extra row the last box would reach row kHeight, but the picture ends at kHeight - 1.
  EXPECT_EQ(BoxOf(kBoxPixel), QRect(QPoint(0, top), QPoint(TextWidth("Three three three"), kHeight - 1)));
  EXPECT_EQ(LineBox(top, 0)->right(), TextWidth("One"));
  EXPECT_EQ(LineBox(top, 1)->right(), TextWidth("Two two"));
  EXPECT_EQ(LineBox(top, 2)->right(), TextWidth("Three three three"));
  // The position ends below the last line, at top + 3 line heights, which is the picture height.
  EXPECT_EQ(position_.y, kHeight);
}

TEST_F(OverlayTest, EachLineIsCentredByItself) {
  settings_.OverlayText = "A\r\nA much wider line";
  settings_.OverlayPosH = 0;
  Draw();
  for (int i = 0; i < 2; ++i) {
    const int w = TextWidth(i == 0 ? "A" : "A much wider line");
    const int left = RoundToLong((kWidth - w) / 2.0);
    // The box is w + 1 wide because both edges are included. Its y is taken from the box found, as
    // the horizontal place is what is tested.
    EXPECT_EQ(LineBox(0, i), QRect(left, LineBox(0, i)->y(), w + 1, 1)) << "line " << i;
  }
}

TEST_F(OverlayTest, AnEmptyLineHasNoBoxButTakesItsHeight) {
  settings_.OverlayText = "Top\r\n\r\nBottom";
  Draw();
  EXPECT_TRUE(LineBox(0, 0).has_value());
  EXPECT_FALSE(LineBox(0, 1).has_value());
  EXPECT_EQ(LineBox(0, 2)->right(), TextWidth("Bottom"));
  // Row LineHeight() still belongs to the box of "Top", so the search of the gap starts one row
  // further down.
  EXPECT_FALSE(BoxOf(kBoxPixel, LineHeight() + 1, 2 * LineHeight()).has_value());
  EXPECT_TRUE(BoxOf(kBoxPixel, 2 * LineHeight(), 2 * LineHeight() + 1).has_value());
}

TEST_F(OverlayTest, AMacroValueWithALineBreakIsPlacedByTheStoredLines) {
  settings_.TemplateTitle = "Upper\r\nLower line";
  settings_.OverlayText = "[title]";
  settings_.OverlayPosV = 1;
  Draw();
  // One stored line: the first line sits at the bottom, the second falls below the picture.
  EXPECT_EQ(BoxOf(kBoxPixel), QRect(QPoint(0, kHeight - LineHeight()), QPoint(TextWidth("Upper"), kHeight - 1)));
  // Both expanded lines move the position on, even the one out of sight: (240 - h) + 2h = 240 + h.
  EXPECT_EQ(position_.y, kHeight + LineHeight());
}

TEST_F(OverlayTest, AVerticalPositionOutsideTheGridGoesOnFromTheLastText) {
  settings_.OverlayText = "First";
  settings_.OverlayPosV = 2;
  settings_.OverlayPosH = 5;
  // 2 and 5 lie outside -1 to 1, so the text starts at this position, 10 across and 50 down.
  position_ = {10, 50};
  Draw();
  EXPECT_EQ(BoxOf(kBoxPixel), QRect(QPoint(10, 50), QPoint(10 + TextWidth("First"), 50 + LineHeight())));
  // After a text x returns to 0 and y moves down by its height, which is where the second drawing
  // begins.
  EXPECT_EQ(position_.x, 0);
  EXPECT_EQ(position_.y, 50 + LineHeight());

  // Clears the first box from the picture but leaves position_ alone, since the next text must
  // follow from it.
  picture_.fill(Qt::black);
  settings_.OverlayText = "Second";
  Draw();
  EXPECT_EQ(BoxOf(kBoxPixel), QRect(QPoint(0, 50 + LineHeight()), QPoint(TextWidth("Second"), 50 + 2 * LineHeight())));
}

TEST_F(OverlayTest, DisabledDrawsNothing) {
  settings_.OverlayEnabled = false;
  settings_.OverlayText = "Hidden";
  Draw();
  EXPECT_FALSE(BoxOf(kBoxPixel).has_value());
  EXPECT_FALSE(BoxOf(qRgb(255, 255, 255)).has_value());
}

TEST_F(OverlayTest, AnErrorIsReportedWithThePosition) {
  QPainter painter(&picture_);
  position_ = {3, 4};
  // Sources without settings make the call fail before the text is measured, hence the 0,0 in the
  // report.
  DrawOverlay(painter, kWidth, kHeight, position_, MacroSources{});
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  const std::string& report = boxes_.Requests()[0].prompt;
  EXPECT_NE(report.find("in procedure DrawOverlay of Module Common\r\nCurrent X/Y: 3,4 - Text width/height: 0,0"),
            std::string::npos)
      << report;
}

// A picture for the reviewer: a hatched and a solid mask under one border, and a boxed overlay.
// The kept overlay lays the same text on each frame as drawing it there, draws anew when the
// clock words change, and leaves nothing of an earlier place behind. The rows it keeps aside are
// all it drew over, and putting them back leaves the frame as it was.
TEST_F(OverlayTest, TheKeptOverlayMatchesDrawingItOnTheFrame) {
  settings_.OverlayText = "[time] front\r\n[title]";
  settings_.TemplateTitle = "Porch";
  settings_.OverlayPosH = 0;
  // The stamp and the shorter DrawOverlay call are handed no sources, so they depend on the
  // installed ones.
  InstallMacroSources({&settings_, nullptr, &clock_});
  const auto grey = [] {
    DIBSection frame;
    frame.Create(kWidth, kHeight);
    std::fill(frame.Bits().begin(), frame.Bits().end(), uint8_t{90});
    return frame;
  };
  OverlayStamp stamp;
  std::vector<uint8_t> previous;
  // The repeated 1 changes nothing but the clock words; the later moves would show remains of an
  // earlier place.
  for (const int16_t vertical : {1, 1, -1, 1, 0}) {
    settings_.OverlayPosV = vertical;
    DIBSection drawn = grey();
    TextPosition drawnEnd;
    {
      DIBPainter painter(drawn);
      DrawOverlay(painter.Painter(), kWidth, kHeight, drawnEnd);
    }
    DIBSection stamped = grey();
    TextPosition stampedEnd;
    KeptRows under;
    stamp.Draw(stamped, stampedEnd, &under);
    EXPECT_EQ(stampedEnd.x, drawnEnd.x);
    EXPECT_EQ(stampedEnd.y, drawnEnd.y);
    int differing = 0, inked = 0;
    for (size_t i = 0; i < drawn.Bits().size(); ++i) {
      inked += drawn.Bits()[i] != 90;
      // A byte may differ by up to 8 before it counts. Both totals are in bytes, not pixels.
      differing += std::abs(drawn.Bits()[i] - stamped.Bits()[i]) > 8;
    }
    EXPECT_GT(inked, 1000);
    // Glyph edges may shade a little differently; a text a row or column off differs in far more.
    EXPECT_LT(differing, inked / 10) << "vertical " << vertical;
    const std::vector<uint8_t> bits(stamped.Bits().begin(), stamped.Bits().end());
    EXPECT_NE(bits, previous);  // the next second shows the next time
    previous = bits;
    const size_t line = static_cast<size_t>(stamped.BytesPerScanLine());
    // Turns the kept rows into a byte range: with First() at 10 and 960 bytes per scan line it
    // starts at byte 9600. Outside it the frame must still be 90 throughout.
    const auto keptFrom = bits.begin() + static_cast<ptrdiff_t>(under.First() * line);
    const auto keptTo = keptFrom + static_cast<ptrdiff_t>(under.Count() * line);
    EXPECT_GT(under.Count(), 0);
    EXPECT_LT(under.Count(), kHeight / 2);
    EXPECT_TRUE(std::all_of(bits.begin(), keptFrom, [](uint8_t b) { return b == 90; })) << "vertical " << vertical;
    EXPECT_TRUE(std::all_of(keptTo, bits.end(), [](uint8_t b) { return b == 90; })) << "vertical " << vertical;
    ASSERT_TRUE(under.PutBack(stamped));
    EXPECT_TRUE(std::all_of(stamped.Bits().begin(), stamped.Bits().end(), [](uint8_t b) { return b == 90; }));
    clock_.Advance(std::chrono::seconds(1));
  }
  // The installed sources point at members of this fixture, so they must be dropped before it is
  // destroyed.
  InstallMacroSources({});
}

TEST_F(OverlayTest, WritesTheReviewPicture) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) picture_.setPixel(x, y, qRgb(x * 255 / kWidth, 90, y * 255 / kHeight));
  }
  Masks masks;
  Mask hatched;
  hatched.SetEnabled(true);
  hatched.SetVisible(true);
  hatched.SetLeft(0.1);
  hatched.SetTop(0.1);
  hatched.SetWidth(0.4);
  hatched.SetHeight(0.4);
  hatched.SetTransparent(true);
  hatched.SetColour(0x00FFFF);
  masks.Add(hatched);
  // The copy keeps the size and flags. Moved to 0.4 and 0.3, it overlaps the first mask, which
  // spans 0.1 to 0.5 both ways.
  Mask solid = hatched;
  solid.SetLeft(0.4);
  solid.SetTop(0.3);
  solid.SetTransparent(false);
  solid.SetColour(0x808080);
  masks.Add(solid);

  settings_.OverlayText = "[title]\r\nCamera [profile]";
  settings_.TemplateTitle = "Front yard";
  settings_.CurrentProfile = "Porch";
  settings_.OverlayPosH = 1;
  settings_.OverlayPosV = 1;
  {
    // The overlay is painted after the masks and so lies on top; the scope ends the painter before
    // the image is saved.
    QPainter painter(&picture_);
    masks.DrawMasks(painter, kWidth, kHeight, {true, 0x0000FF, 2});
    DrawOverlay(painter, kWidth, kHeight, position_, {&settings_, nullptr, &clock_});
  }
  // Without the variable the picture goes to a folder below the working directory. The test
  // asserts that it can be written, not what it shows.
  const QString folder = qEnvironmentVariable("VORLANE_ARTIFACTS_DIR", "artifacts");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = QDir(folder).absoluteFilePath("overlay-masks.png");
  ASSERT_TRUE(picture_.save(path));
  std::cout << "Review picture: " << path.toStdString() << std::endl;
}

}  // namespace
}  // namespace vorlane
