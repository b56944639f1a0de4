/*
 * Holds the zoom and layout of a live and a motion window and renders the motion picture at its
 * zoom level. Changes to the motion level or centre go to UpdateZoomed, which sizes the display in
 * SizeForm, lets Render pick the source rectangle with ZoomSource and copy it with Draw, then
 * raises PictureUpdated. Live zoom goes through CaptureResized first, because the live control's
 * size caps the motion display. Button changes are kept in two state arrays, and listeners hear of
 * real changes only.
 */
#include "app/engine/view/zoom_view.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/seams/ptz_controller.h"
#include "app/common/round_to_long.h"
#include "app/common/error_report.h"
#include "app/settings/settings.h"
#include "imaging/dib_section.h"
#include "platform/core/errors.h"

namespace vorlane {

namespace {

// A picture's own size as the original measured it: HIMETRIC at 96 pixels an inch.
int32_t Himetric(int32_t pixels) { return RoundToLong(pixels * 2540.0 / 96.0); }

// Returns -1 for an unknown key, which Find turns into a null pointer.
template <size_t N>
int IndexOf(const std::array<std::string_view, N>& keys, std::string_view key) {
  for (size_t i = 0; i < N; ++i)
    if (keys[i] == key) return static_cast<int>(i);
  return -1;
}

}  // namespace

// A negative level shrinks: level -1 makes 160.5 of 321 pixels, which rounds to the even 160.
int32_t ZoomedPixels(int32_t level, int32_t pixels) { return RoundToLong(std::ldexp(double(pixels), level)); }

SourceRect ZoomSource(int32_t dw, int32_t dh, int32_t level, int32_t centreX, int32_t centreY, int32_t pictureWidth,
                      int32_t pictureHeight) {
  if (pictureWidth < 1 || pictureHeight < 1) return {};
  // Each axis is solved alone. With a display of 320, level 1 and a picture of 320, the size is
  // 160. Centre 100 gives origin 20; centre 300 gives 220, which would end at 380, so the origin
  // moves back to 160.
  auto axis = [level](int32_t display, int32_t centre, int32_t picture, int32_t& origin, int32_t& size) {
    // The level is negated because zooming in shows fewer picture pixels on the same display.
    size = ZoomedPixels(-level, display);
    origin = RoundToLong(centre - size / 2.0);
    // If the size exceeds the picture, the shift in the next branch can make the origin negative;
    // the last clamp brings it back to 0. The sum is 64-bit so that a far-off centre cannot
    // overflow it.
    if (origin < 0) origin = 0;
    else if (origin > 0 && int64_t{origin} + size > picture) origin = picture - size;
    // At least one pixel, and never outside the picture.
    size = std::clamp(size, 1, picture);
    // The size must be clamped first: only then is picture - size not negative and the clamp's
    // range valid.
    origin = std::clamp(origin, 0, picture - size);
  };
  SourceRect source;
  axis(dw, centreX, pictureWidth, source.x, source.width);
  axis(dh, centreY, pictureHeight, source.y, source.height);
  return source;
}

ZoomView::ZoomView(Settings& settings, CaptureSource& capture, PTZController& ptz)
    : settings_(settings), capture_(capture), ptz_(ptz) {
  // These states match level 0, where both windows start: native has nothing to do, and both
  // directions are open.
  SetZoomButtons(Toolbar::Live, true, false, true);
  SetZoomButtons(Toolbar::Motion, true, false, true);
  capture_.Resize = [this](bool& videoSizeChanged) { CaptureResized(videoSizeChanged); };
}

// The callback captured this view, so it is cleared before the view goes. The capture source must
// therefore outlive the view.
ZoomView::~ZoomView() { capture_.Resize = nullptr; }

// --- Live window ---

void ZoomView::Zoom(int32_t& state) {
  SetZoomButtons(Toolbar::Live, state > kMinLiveZoom, state != 0, state < kMaxLiveZoom);
  state = std::clamp(state, kMinLiveZoom, kMaxLiveZoom);
  // Taken before zoomed_ changes. With live 0 and motion 1 the offset is 1, so zooming live to 1
  // takes motion to 2. With a zoom-back pending the offset drops to 0 and motion stays at 1.
  int32_t offset = zoomLevel_ - zoomed_;
  zoomed_ = state;
  // Must come before SetZoomLevel, whose SizeForm limits the motion display to the live control
  // size set here.
  CaptureResized(true);
  // The automatic motion zoom that the pending zoom-back would have undone is dropped.
  if (settings_.DetectionZoomMotion && engine_ && engine_->ZoomBackPending()) --offset;
  SetZoomLevel(state + offset);
}

void ZoomView::CaptureResized(bool videoSizeChanged) {
  // Without a new video size the control keeps its size, and only the layout below is worked out
  // again.
  if (videoSizeChanged) {
    if (settings_.TimespanSaveAs == 1 && settings_.TimespanEnabled && engine_) engine_->CloseTimespanAVI();
    // A video 640 pixels wide at level -1 gives 320 + 4 = 324.
    liveControl_ = QSize(ZoomedPixels(zoomed_, capture_.VideoWidth()) + kPictureBorder,
                         ZoomedPixels(zoomed_, capture_.VideoHeight()) + kPictureBorder);
  }
  liveInner_ = QSize(std::max(kMinLiveInnerWidth, liveControl_.width()), kPictureTop + liveControl_.height());
  NotifyLayout();
  // This only fits the sizes; the motion pixels stay as they are until the next UpdateZoomed.
  SizeForm();
}

// --- Motion window ---

void ZoomView::SetZoomLevel(int32_t level) {
  level = std::clamp(level, kMinMotionZoom, kMaxMotionZoom);
  // The buttons follow the narrower live range although the level may go further: at level 5
  // zoom-in is disabled while zoom-out still works.
  SetZoomButtons(Toolbar::Motion, level >= kMinLiveZoom + 1, level != 0, level < kMaxLiveZoom);
  zoomLevel_ = level;
  UpdateZoomed();
}

// The centre is stored unchecked, since ZoomSource keeps the rectangle inside the picture.
void ZoomView::SetCenterX(int32_t x) {
  centreX_ = x;
  UpdateZoomed();
}

void ZoomView::SetCenterY(int32_t y) {
  centreY_ = y;
  UpdateZoomed();
}

// Sets both coordinates before one redraw; the two single setters would draw an extra picture
// around a half-moved centre.
void ZoomView::CenterOn(int32_t x, int32_t y) {
  centreX_ = x;
  centreY_ = y;
  UpdateZoomed();
}

int32_t ZoomView::PictureWidth() const {
  return motionFrame_.Width();
}

int32_t ZoomView::PictureHeight() const {
  return motionFrame_.Height();
}

// The starting 4x4 display is all border, so its inner size is 0x0 and Render has nothing to draw.
QSize ZoomView::DisplayInnerSize() const {
  return QSize(std::max(0, display_.width() - kPictureBorder), std::max(0, display_.height() - kPictureBorder));
}

void ZoomView::SizeForm() {
  // Declared outside the try so that the error report can tell how far the calculation got; a zero
  // means it failed earlier.
  int64_t wantedWidth = 0;
  int64_t wantedHeight = 0;
  ProcedureTrap trap{"SizeForm", "MotionWindow"};
  try {
    trap.Step(10);
    wantedWidth = int64_t{ZoomedPixels(zoomLevel_, PictureWidth())} + kPictureBorder;
    wantedHeight = int64_t{ZoomedPixels(zoomLevel_, PictureHeight())} + kPictureBorder;
    trap.Step(20);
    // Never larger than the live picture.
    QSize display(static_cast<int32_t>(std::min<int64_t>(wantedWidth, liveControl_.width())),
                  static_cast<int32_t>(std::min<int64_t>(wantedHeight, liveControl_.height())));
    trap.Step(30);
    QSize inner(std::max(kMinMotionInnerWidth, display.width()), kPictureTop + display.height());
    // SizeForm runs on every update, so listeners are told only when a size differs.
    if (display != display_ || inner != motionInner_) {
      display_ = display;
      motionInner_ = inner;
      NotifyLayout();
    }
  } catch (...) {
    const int32_t pictureWidth = PictureWidth();
    const int32_t pictureHeight = PictureHeight();
    trap.Report("Monitor width/height: " + std::to_string(liveControl_.width()) + "," +
                std::to_string(liveControl_.height()) + " - Motion width/height: " + std::to_string(wantedWidth) +
                "," + std::to_string(wantedHeight) + " - Picture width/height: " + std::to_string(pictureWidth) +
                "," + std::to_string(pictureHeight) + " - Original picture width/height: " +
                std::to_string(Himetric(pictureWidth)) + "," + std::to_string(Himetric(pictureHeight)) +
                " - Zoom level: " + std::to_string(zoomLevel_));
  }
}

void ZoomView::UpdateZoomed() {
  // Sizing comes first because Render takes its target size from display_. It also runs while
  // nothing is drawn, so the layout stays current.
  SizeForm();
  if (!motionVisible_ && !settings_.DetectionSaveZoomed) return;
  ProcedureTrap trap{"UpdateZoomed", "MotionWindow"};
  try {
    Render();
  } catch (...) {
    trap.Report();
    return;
  }
  if (PictureUpdated) PictureUpdated();
}

void ZoomView::SetMotionWindowVisible(bool visible) {
  if (visible == motionVisible_) return;
  motionVisible_ = visible;
  // The picture may be stale from the time the window was hidden, so showing it redraws at once.
  if (visible) UpdateZoomed();
}

void ZoomView::Render() {
  const QSize inner = DisplayInnerSize();
  if (inner.isEmpty()) {
    picture_ = QImage();
    return;
  }
  // The image is reused while the size holds, which saves an allocation per frame.
  if (picture_.size() != inner) {
    picture_ = QImage(inner, QImage::Format_RGB32);
    // QImage reports a failed allocation by being null, so this is checked before any pixel is
    // written.
    if (picture_.isNull()) RaiseError(err::kOutOfMemory);
  }
  const SourceRect source = ZoomSource(inner.width(), inner.height(), zoomLevel_, centreX_, centreY_,
                                       PictureWidth(), PictureHeight());
  // The width is 0 only for an empty picture. Filling is needed then, as a new QImage has
  // undefined contents and a reused one holds the previous frame.
  if (source.width > 0) Draw(source);
  else picture_.fill(Qt::black);
  if (!settings_.OverlayEnabled) return;
  QPainter painter(&picture_);
  // A cleared picture starts its text at the top left.
  textPosition_ = {};
  DrawOverlay(painter, inner.width(), inner.height(), textPosition_);
}

// Nearest neighbour, no blending: destination pixel d takes source pixel floor(d * sw / dw).
// Rows that repeat the one above are copied from it.
void ZoomView::Draw(const SourceRect& source) {
  const int32_t dw = picture_.width();
  const int32_t dh = picture_.height();
  columnOffsets_.resize(static_cast<size_t>(dw));
  // Byte offsets at 3 bytes a pixel, worked out once for all rows. With 160 source pixels on 320,
  // d = 5 gives pixel 2, so offset 3 * (x + 2).
  for (int32_t d = 0; d < dw; ++d)
    columnOffsets_[d] = 3 * (source.x + static_cast<int32_t>(int64_t{d} * source.width / dw));
  rows_.resize(static_cast<size_t>(dh));
  for (int32_t d = 0; d < dh; ++d) rows_[d] = source.y + static_cast<int32_t>(int64_t{d} * source.height / dh);

  // Render calls Draw only with a non-empty source, so the picture has at least one row and
  // column.
  const DIBSection& frame = *motionFrame_.Picture();
  const int32_t bottom = frame.Height() - 1;
  const qsizetype lineBytes = picture_.bytesPerLine();
  uint8_t* target = picture_.bits();
  for (int32_t d = 0; d < dh; ++d, target += lineBytes) {
    // At level 1 each source row fills two display rows, and the second is a plain copy.
    if (d > 0 && rows_[d] == rows_[d - 1]) {
      std::memcpy(target, target - lineBytes, static_cast<size_t>(dw) * 4);
      continue;
    }
    // The row is counted from the other end: source row 0 asks for line Height() - 1.
    const uint8_t* line = frame.PointerToPixel(0, bottom - rows_[d]);
    auto* out = reinterpret_cast<uint32_t*>(target);
    for (int32_t c = 0; c < dw; ++c) {
      const uint8_t* pixel = line + columnOffsets_[c];
      // The source bytes are blue, green, red; RGB32 wants 0xFFRRGGBB.
      out[c] = 0xFF000000u | uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0];
    }
  }
}

void ZoomView::PressAt(double x, double y) {
  // At other levels a press leaves the centre alone.
  if (zoomLevel_ == 0) CenterOn(RoundToLong(x), RoundToLong(y));
  if (settings_.PTZTrackClick && ptz_.Connected()) {
    const QSize inner = DisplayInnerSize();
    // The distance from the middle in picture pixels: at level 1 with an inner width of 320, x =
    // 240 is 80 display pixels off and gives a pan of 40.
    const int32_t pan = RoundToLong(std::ldexp(x - inner.width() / 2.0, -zoomLevel_));
    const int32_t tilt = RoundToLong(std::ldexp(y - inner.height() / 2.0, -zoomLevel_));
    ptz_.MoveFromCentre(pan, tilt);
    if (engine_) engine_->PTZTimer().SetEnabled(false);
  }
}

// --- Toolbars ---

void ZoomView::ClickZoom(Toolbar toolbar, ZoomStep step) {
  if (toolbar == Toolbar::Live) {
    // Zoom takes a reference and writes the clamped level back, so it needs a local variable. A
    // step past either end is clamped there.
    int32_t state = step == ZoomStep::Out ? zoomed_ - 1 : step == ZoomStep::In ? zoomed_ + 1 : 0;
    Zoom(state);
  } else {
    SetZoomLevel(step == ZoomStep::Out ? zoomLevel_ - 1 : step == ZoomStep::In ? zoomLevel_ + 1 : 0);
  }
  // Must follow Zoom, which reads the pending zoom-back to correct the motion offset.
  if (engine_) engine_->CancelZoomBack();
}

// Self carries the constness, so Button gets a pointer to const and the setters a writable one
// from the same lookup.
template <class Self>
auto* ZoomView::Find(Self& self, Toolbar toolbar, std::string_view key) {
  const int at = toolbar == Toolbar::Live ? IndexOf(kLiveButtonKeys, key) : IndexOf(kMotionButtonKeys, key);
  auto* buttons = toolbar == Toolbar::Live ? self.liveButtons_.data() : self.motionButtons_.data();
  return at < 0 ? nullptr : buttons + at;
}

ToolbarButtonState ZoomView::Button(Toolbar toolbar, std::string_view key) const {
  const ToolbarButtonState* state = Find(*this, toolbar, key);
  // An unknown key yields a default state, so callers need no null check.
  return state ? *state : ToolbarButtonState{};
}

void ZoomView::SetButtonPressed(Toolbar toolbar, std::string_view key, bool pressed) {
  ToolbarButtonState* state = Find(*this, toolbar, key);
  if (!state || state->pressed == pressed) return;
  state->pressed = pressed;
  NotifyButtons(toolbar);
}

void ZoomView::SetButtonEnabled(Toolbar toolbar, std::string_view key, bool enabled) {
  ToolbarButtonState* state = Find(*this, toolbar, key);
  if (!state || state->enabled == enabled) return;
  state->enabled = enabled;
  NotifyButtons(toolbar);
}

void ZoomView::SetButtonVisible(Toolbar toolbar, std::string_view key, bool visible) {
  ToolbarButtonState* state = Find(*this, toolbar, key);
  if (!state || state->visible == visible) return;
  state->visible = visible;
  NotifyButtons(toolbar);
}

void ZoomView::SetZoomButtons(Toolbar toolbar, bool out, bool native, bool in) {
  // The zoom buttons lead both toolbars.
  ToolbarButtonState* buttons = toolbar == Toolbar::Live ? liveButtons_.data() : motionButtons_.data();
  // All three are compared together, so one level change raises at most one notification.
  if (buttons[0].enabled == out && buttons[1].enabled == native && buttons[2].enabled == in) return;
  buttons[0].enabled = out;
  buttons[1].enabled = native;
  buttons[2].enabled = in;
  NotifyButtons(toolbar);
}

void ZoomView::NotifyButtons(Toolbar toolbar) {
  // Calling an empty std::function throws, so an unset callback is skipped.
  if (ButtonsChanged) ButtonsChanged(toolbar);
}

void ZoomView::NotifyLayout() {
  if (LayoutChanged) LayoutChanged();
}

}  // namespace vorlane
