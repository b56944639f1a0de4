/*
 * Runs a dialog that edits a working copy of the masks, so the settings stay untouched until Ok
 * writes them. The constructor reads the stored masks into records_, as fractions of the picture,
 * and gives each an outline at the same index in outlines_; slot 0 is unused in both. A press on
 * an outline leads to Select, which sets selected_, fills the controls and attaches the resizer,
 * whose signals bring the new place back through TakeOutlineValues. The picture area needs its
 * final size before outlines are placed, because PlaceOutline multiplies by it.
 */
#include "app/ui/tools/masks_set.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>

#include "app/common/error_report.h"
#include "app/engine/monitoring_state.h"
#include "app/engine/seams/capture_source.h"
#include "app/settings/masks/masks.h"
#include "app/settings/settings.h"
#include "app/ui/kit/color_select.h"
#include "app/ui/kit/help_link.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/kit/resizer.h"
#include "app/ui/forms/localise.h"
#include "app/ui/tools/heading_fit.h"
#include "app/ui/forms/twips.h"
#include "app/ui/windows/window_helpers.h"
#include "imaging/dib_section.h"

namespace vorlane {

namespace {

constexpr int kFrameBorder = 2;  // the sunken frame's width on each side, in pixels

// A stored fraction as a place on screen: within 0..1, NaN as 0.
double Clamped(double fraction) {
  // Comparisons with NaN are false, so the negated test catches NaN here; fraction < 0 would let
  // it through to the rounding.
  if (!(fraction >= 0)) return 0;
  return fraction > 1 ? 1 : fraction;
}

// The parent owns the button, so the dialog can keep plain pointers. Auto-default is off because a
// QDialog otherwise makes the focused button its default, and Enter on New or Delete would no
// longer mean OK.
QPushButton* MakeButton(const char* text, const char* name, const QRect& place, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(place);
  button->setAutoDefault(false);
  return button;
}

QCheckBox* MakeCheck(const char* text, const char* name, const QRect& place, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setGeometry(place);
  return box;
}

QLabel* MakeLabel(const char* text, const char* name, const QRect& place, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  return label;
}

}  // namespace

// Colours repeat after six. C++ remainders keep the sign, hence the added 6: index 7 gives 0, blue
// again, while index 0 gives -1, then 5, yellow.
int32_t NewMaskColour(int index) {
  static constexpr int32_t kColours[6] = {0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF};
  return kColours[((index - 1) % 6 + 6) % 6];
}

MaskOutline::MaskOutline(int index, QWidget* parent) : QFrame(parent), index_(index) {
  setObjectName(QString("MaskShape%1").arg(index));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
}

// Taking the press here keeps it from passing on to the picture area underneath, whose handler
// would clear the selection just made.
void MaskOutline::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit Pressed(index_);
}

void MaskPictureArea::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

// Draws without scaling, since ShowPicture has already brought a camera frame to the area's width.
void MaskPictureArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
}

// Outlines keep their own presses, so one that arrives here fell beside them.
void MaskPictureArea::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit PressedOutside();
}

// The settings pointer must be set, as it is used without a test. State and capture may be null;
// the dialog then shows a substitute picture.
MasksSet::MasksSet(MasksSetServices services, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      services_(services) {
  setObjectName(kObjectName);
  // The dialog deletes itself once closed, so it has to be created with new, and a pointer kept
  // elsewhere dangles after OK or Cancel.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle("Vorlane - Masks");
  setFixedSize(Twips::ToPixels(6795), Twips::ToPixels(6615));

  QLabel* title = MakeLabel("Masks", "TitleLabel", Twips::ToPixels(120, 120, 975, 375), this);
  QFont titleFont = title->font();
  titleFont.setPointSize(12);
  titleFont.setBold(true);
  title->setFont(titleFont);
  QLabel* description = MakeLabel(
      "The masks allow you to mark areas of the image for the motion detection routines ignore. This is useful in "
      "cases where you wish to ignore motion though a window looking on to a road, or a flickering display.",
      "DescriptionLabel", Twips::ToPixels(120, 480, 6555, 615), this);
  description->setWordWrap(true);
  description->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  frame_ = new QFrame(this);
  frame_->setObjectName("PictureFrame");
  frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame_->setLineWidth(kFrameBorder);
  frame_->setGeometry(Twips::ToPixels(120, 1200, 5340, 4335));
  area_ = new MaskPictureArea(frame_);
  area_->setObjectName("PictureArea");
  // The inset keeps the area clear of the frame's border, so outline coordinates count from the
  // picture's corner, not the frame's.
  area_->setGeometry(kFrameBorder, kFrameBorder, frame_->width() - 2 * kFrameBorder,
                     frame_->height() - 2 * kFrameBorder);
  resizer_ = new vorlane::Resizer(area_);
  resizer_->setObjectName("Resizer");
  resizer_->SetLimitToContainer(true);
  resizer_->hide();

  QPushButton* newButton = MakeButton("&New", "NewMask", Twips::ToPixels(5580, 1200, 1095, 375), this);
  auto* deleteButton = MakeButton("&Delete", "DeleteMask", Twips::ToPixels(5580, 1680, 1095, 375), this);
  deleteButton_ = deleteButton;
  enabled_ = MakeCheck("&Enabled", "MaskEnabled", Twips::ToPixels(5580, 2160, 1095, 255), this);
  visible_ = MakeCheck("&Visible", "MaskVisible", Twips::ToPixels(5580, 2460, 1095, 255), this);
  transparent_ = MakeCheck("&Transparent", "MaskTransparent", Twips::ToPixels(5580, 2760, 1215, 255), this);
  colourLabel_ = MakeLabel("&Colour", "Label0", Twips::ToPixels(5580, 3120, 615, 255), this);
  colour_ = new ColorSelect(this);
  colour_->setObjectName("MaskColour");
  colour_->setGeometry(Twips::ToPixels(6240, 3090, 375, 315));
  colourLabel_->setBuddy(colour_);

  // Holds everything below the picture, so ShowPicture can shift the whole group with one move
  // once the picture's height is known.
  container_ = new QWidget(this);
  container_->setObjectName("ControlContainer");
  container_->setGeometry(Twips::ToPixels(120, 5655, 6495, 735));
  borderEnabled_ = MakeCheck("Enable mask &border", "BorderEnabled", Twips::ToPixels(0, 0, 2295, 255), container_);
  borderEnabled_->setToolTip("Draws a border around the masks. (Useful if you have hidden masks)");
  borderColourLabel_ = MakeLabel("&Colour", "Label1", Twips::ToPixels(0, 405, 615, 255), container_);
  borderColour_ = new ColorSelect(container_);
  borderColour_->setObjectName("BorderColour");
  borderColour_->setGeometry(Twips::ToPixels(660, 375, 375, 315));
  borderColourLabel_->setBuddy(borderColour_);
  borderSizeLabel_ = MakeLabel("&Width", "Label2", Twips::ToPixels(1200, 405, 555, 255), container_);
  borderSize_ = new NumberBox(container_);
  borderSize_->setObjectName("BorderSize");
  borderSize_->setGeometry(Twips::ToPixels(1800, 375, 855, 315));
  borderSize_->SetMin(1);
  borderSize_->SetToolTipText("Lets you specify the width of the border.");
  borderSizeLabel_->setBuddy(borderSize_);
  auto* help = new HelpLink(container_);
  help->setObjectName("HelpLink");
  help->setGeometry(Twips::ToPixels(2880, 435, 810, 195));
  QPushButton* ok = MakeButton("OK", "OKButton", Twips::ToPixels(4080, 360, 1095, 375), container_);
  ok->setDefault(true);
  QPushButton* cancel = MakeButton("Cancel", "CancelButton", Twips::ToPixels(5280, 360, 1095, 375), container_);

  connect(newButton, &QPushButton::clicked, this, &MasksSet::NewMask);
  connect(deleteButton, &QPushButton::clicked, this, &MasksSet::DeleteMask);
  // The clicked signal comes from the user and not from setChecked, so Select can fill the boxes
  // without writing back to a record.
  connect(enabled_, &QCheckBox::clicked, this, [this](bool on) {
    if (selected_ > 0) records_[selected_].Enabled = on;
    ApplyEnablingRule();
  });
  connect(visible_, &QCheckBox::clicked, this, [this](bool on) {
    if (selected_ > 0) records_[selected_].Visible = on;
    ApplyEnablingRule();
  });
  connect(transparent_, &QCheckBox::clicked, this, [this](bool on) {
    if (selected_ > 0) records_[selected_].Transparent = on;
  });
  connect(colour_, &ColorSelect::ColorChanged, this, [this] {
    if (selected_ > 0) records_[selected_].Colour = colour_->Color();
  });
  connect(borderEnabled_, &QCheckBox::clicked, this, [this] { ApplyBorderRule(); });
  connect(resizer_, &Resizer::Resize, this, [this] { TakeOutlineValues(); });
  connect(resizer_, &Resizer::Move, this, [this] { TakeOutlineValues(); });
  connect(area_, &MaskPictureArea::PressedOutside, this, &MasksSet::Deselect);
  connect(ok, &QPushButton::clicked, this, &MasksSet::Ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  LocaliseControls(this);
  // Must come before ShowPicture: it may push the frame down, and ShowPicture works out the
  // panel's place and the window's height from where the frame ends.
  FitHeadingToFonts(*this);
  ShowPicture();

  const Masks& masks = services_.settings->Masks;
  // One slot more than there are masks, because indexes start at 1. With no masks the size is 1
  // and the loops below do nothing.
  records_.assign(static_cast<size_t>(masks.Count()) + 1, MaskRecord{});
  outlines_.assign(records_.size(), nullptr);
  int index = 0;
  for (const Mask& mask : masks) {
    const StoredMask s = mask.Stored();
    records_[++index] = MaskRecord{s.Enabled, s.Visible, s.Transparent, s.Top, s.Left, s.Width, s.Height, s.Colour};
  }
  for (int i = 1; i < static_cast<int>(records_.size()); ++i) PlaceOutline(i);

  borderEnabled_->setChecked(services_.settings->MaskBorderEnabled);
  borderColour_->SetColor(services_.settings->MaskBorderColour);
  borderSize_->SetValue(services_.settings->MaskBorderSize);
  ApplyBorderRule();
  selected_ = 0;
  ApplyEnablingRule();

  // Insert and Delete act whichever control has the focus.
  installEventFilter(this);
  // The search goes through all levels, so widgets inside the panel and the picture frame are
  // covered too. Outlines made later get their filter in PlaceOutline.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  CentreOn(*this, AvailableScreenArea());
}

void MasksSet::ShowPicture() {
  const int width = area_->width();
  QImage picture;
  if (services_.state && services_.capture && services_.state->ImageAvailable) {
    const QImage frame = services_.capture->Picture().SaveToPicture();
    if (!frame.isNull() && frame.width() > 0) {
      // Keeps the frame's proportions: an area 356 wide and a 640 x 480 frame give 356 / 640 * 480
      // = 267.
      const int height = static_cast<int>(std::nearbyint(static_cast<double>(width) / frame.width() * frame.height()));
      // A very wide, flat frame could round to height 0, and scaling to that would give a null
      // image; 1 is the least.
      picture = frame.scaled(width, std::max(height, 1), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
  }
  // The substitutes are tried in turn, ending in plain black, so the height used below is never 0.
  if (picture.isNull()) picture.load(":/res/10/300");
  if (picture.isNull()) {
    picture = QImage(352, 288, QImage::Format_RGB32);
    picture.fill(Qt::black);
  }
  area_->SetPicture(picture);
  // The frame fits the picture; the panel follows 120 twips below it, the window 120 below that.
  area_->resize(width, picture.height());
  frame_->resize(frame_->width(), picture.height() + 2 * kFrameBorder);
  const int gap = Twips::ToPixels(120);
  // QRect's bottom() is the last row inside the rectangle, so 1 is added to reach the first free
  // row.
  container_->move(container_->x(), frame_->geometry().bottom() + 1 + gap);
  setFixedSize(this->width(), container_->geometry().bottom() + 1 + gap);
}

// Index 0, an index past the end and a deleted mask's slot give the same nullptr, so callers can
// pass selected_ without testing it first.
MaskOutline* MasksSet::Outline(int index) const {
  if (index <= 0 || index >= static_cast<int>(outlines_.size())) return nullptr;
  return outlines_[index];
}

// Makes the outline on first use, then sets its place from the record. The caller must have sized
// both vectors to hold the index, because the new pointer is stored without a range check.
void MasksSet::PlaceOutline(int index) {
  MaskOutline* outline = Outline(index);
  if (!outline) {
    outline = new MaskOutline(index, area_);
    outline->installEventFilter(this);
    connect(outline, &MaskOutline::Pressed, this, &MasksSet::Select);
    outlines_[index] = outline;
  }
  const MaskRecord& r = records_[index];
  const double w = area_->width();
  const double h = area_->height();
  // Each fraction is limited by itself and only for display; the record keeps its value. In an
  // area 356 wide, Left 0.4 gives 142.4, so x is 142, and Width 0.2 gives 71.2, so 71. Left 0.9
  // with Width 0.5 still runs past the right edge.
  outline->setGeometry(static_cast<int>(std::lround(Clamped(r.Left) * w)),
                       static_cast<int>(std::lround(Clamped(r.Top) * h)),
                       static_cast<int>(std::lround(Clamped(r.Width) * w)),
                       static_cast<int>(std::lround(Clamped(r.Height) * h)));
  outline->show();
  // A new child widget is stacked on top of its siblings, so the resizer has to be brought back
  // above it.
  resizer_->raise();
}

// Takes the lowest free index, so a deleted mask's slot is used again. With masks 1 to 3 and 2
// deleted, the new one becomes 2 and gets that index's colour; with no gap it becomes 4 and both
// vectors grow to 5.
void MasksSet::NewMask() {
  int index = 1;
  while (index < static_cast<int>(outlines_.size()) && outlines_[index]) ++index;
  if (index >= static_cast<int>(records_.size())) {
    records_.resize(static_cast<size_t>(index) + 1);
    outlines_.resize(static_cast<size_t>(index) + 1);
  }
  // Starts enabled, visible and transparent, a fifth of the picture each way and centred: 0.4 +
  // 0.2 + 0.4 = 1.
  records_[index] = MaskRecord{true, true, true, 0.4, 0.4, 0.2, 0.2, NewMaskColour(index)};
  PlaceOutline(index);
  Select(index);
}

// Empties the slot instead of closing the gap. The other outlines report the index they were
// created with, so shifting the entries would make their presses select the wrong mask.
void MasksSet::DeleteMask() {
  if (selected_ <= 0) return;
  // The resizer lets go first, so that it is not left attached to a deleted outline.
  resizer_->Dettach();
  if (MaskOutline* outline = Outline(selected_)) delete outline;
  outlines_[selected_] = nullptr;
  selected_ = 0;
  ApplyEnablingRule();
}

void MasksSet::Select(int index) {
  MaskOutline* outline = Outline(index);
  if (!outline) return;
  // Set before the controls are filled, so a colour change reported meanwhile goes to this mask
  // and not to the one selected before.
  selected_ = index;
  const MaskRecord& r = records_[index];
  enabled_->setChecked(r.Enabled);
  visible_->setChecked(r.Visible);
  transparent_->setChecked(r.Transparent);
  colour_->SetColor(r.Colour);
  resizer_->AttachTo(outline);
  // The selected outline goes beneath those that overlap it, which keeps them in front, while the
  // resizer goes above them all.
  outline->lower();
  resizer_->raise();
  ApplyEnablingRule();
}

void MasksSet::Deselect() {
  resizer_->Dettach();
  selected_ = 0;
  ApplyEnablingRule();
}

// The reverse of PlaceOutline: whole pixels become fractions again. An x of 142 in an area 356
// wide gives about 0.399, not the 0.4 it came from, so a record's place is rewritten only when the
// resizer reports a change.
void MasksSet::TakeOutlineValues() {
  MaskOutline* outline = Outline(selected_);
  if (!outline) return;
  MaskRecord& r = records_[selected_];
  const double w = area_->width();
  const double h = area_->height();
  r.Left = outline->x() / w;
  r.Top = outline->y() / h;
  r.Width = outline->width() / w;
  r.Height = outline->height() / h;
}

// Each control depends on the one before: a selection frees Enabled, a ticked Enabled frees
// Visible, and a ticked Visible frees Transparent and the colour. Controls that are turned off
// keep their values, so hiding a mask does not lose its colour.
void MasksSet::ApplyEnablingRule() {
  const bool s = selected_ > 0;
  deleteButton_->setEnabled(s);
  enabled_->setEnabled(s);
  const bool e = s && enabled_->isEnabled() && enabled_->isChecked();
  visible_->setEnabled(e);
  const bool v = e && visible_->isEnabled() && visible_->isChecked();
  transparent_->setEnabled(v);
  colourLabel_->setEnabled(v);
  colour_->SetEnabled(v);
}

void MasksSet::ApplyBorderRule() {
  const bool on = borderEnabled_->isChecked();
  borderColourLabel_->setEnabled(on);
  borderColour_->SetEnabled(on);
  borderSizeLabel_->setEnabled(on);
  borderSize_->SetEnabled(on);
}

// Builds a fresh list in index order and replaces the stored one, so deleted masks vanish and gaps
// close up.
void MasksSet::Ok() {
  Settings& settings = *services_.settings;
  Masks masks;
  for (int i = 1; i < static_cast<int>(records_.size()); ++i) {
    // A deleted mask leaves its old record behind; the missing outline is what marks it as gone.
    if (!Outline(i)) continue;
    const MaskRecord& r = records_[i];
    masks.Add(Mask(StoredMask{r.Enabled, r.Visible, r.Left, r.Top, r.Width, r.Height, r.Transparent, r.Colour}));
  }
  settings.Masks = std::move(masks);
  settings.MaskBorderEnabled = borderEnabled_->isChecked();
  settings.MaskBorderColour = borderColour_->Color();
  settings.MaskBorderSize = borderSize_->Value();
  if (services_.state) services_.state->FramesToSkip = 1;
  try {
    settings.Save();
  } catch (...) {
    // A failed save is reported and the dialog still closes; the new values stay in the settings
    // object in memory.
    ReportError(CurrentError(), 5, "OKButton_Click", "MasksSet");
  }
  accept();
}

bool MasksSet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Insert) {
      NewMask();
      // Returning true ends the key press here. Otherwise it could pass from the child to its
      // parent, which has the same filter, and add a second mask.
      return true;
    }
    // With nothing selected, Delete goes on to the focused control as usual.
    if (key == Qt::Key_Delete && selected_ > 0) {
      DeleteMask();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vorlane
