/*
 * Builds the overlay settings window, fills it from Settings and writes it back. The controls
 * alone hold the user's edits until Ok copies them to Settings and saves, so closing with Cancel
 * changes nothing there. Each check box leads a group: a click runs the group's rule, which
 * enables or greys the dependent controls. The constructor runs the same rules by hand after
 * loading, since setting a check box from code gives no click. The text rule ends with the
 * background rule, because the background check box is itself one of the text group's controls.
 */
#include "app/ui/tools/overlay_set.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/common/error_report.h"
#include "app/engine/view/crosshairs.h"
#include "app/settings/settings.h"
#include "app/ui/forms/east_asian_font.h"
#include "app/ui/kit/color_select.h"
#include "app/ui/kit/help_link.h"
#include "app/ui/kit/input_box.h"
#include "app/ui/forms/localise.h"
#include "app/ui/tools/heading_fit.h"
#include "app/ui/forms/twips.h"
#include "app/ui/windows/window_helpers.h"
#include "imaging/dib_section.h"

namespace vorlane {

namespace {

// Shared by the panel and its nine buttons, so the tip shows over the gaps between them too.
constexpr const char* kPositionTip = "This allows you to select the position of the text.";

// Returns the control with its own type, so a new widget can be made, named, placed and stored in
// a typed field in one expression. An empty tip sets no tool tip.
template <class T>
T* Place(T* control, const char* name, const QRect& place, const char* tip = "") {
  control->setObjectName(name);
  control->setGeometry(place);
  if (*tip) control->setToolTip(tip);
  return control;
}

// The initial colour is not set here; the constructor sets it from Settings once the controls are
// built.
ColorSelect* Swatch(const char* name, const QRect& place, QWidget* parent) {
  return Place(new ColorSelect(parent), name, place);
}

// The preview of a crosshair style, drawn as the motion step draws it.
QPixmap StylePreview(int style) {
  // The picture is 64 by 48 with the crosshair centred at 32, 24. At 15 twips a pixel that is
  // exactly the preview label's 960 by 720 twips, so it needs no scaling.
  DIBSection picture;
  picture.Create(64, 48);
  // Equal bytes give an even dark background on which the green lines stand out.
  for (uint8_t& byte : picture.Bits()) byte = 0x30;
  DrawCrossHairs(picture, 32, 24, 12, style, 0x00FF00);
  return QPixmap::fromImage(picture.SaveToPicture());
}

}  // namespace

// Works in a fixed order: make the controls, connect them, localise and fit them, then load the
// values and run the rules. The settings pointer must be set, as it is read here without a check.
OverlaySet::OverlaySet(OverlaySetServices services, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      services_(std::move(services)) {
  setObjectName(kObjectName);
  // The dialog deletes itself when it closes, by OK and Cancel as well, so it must be created with
  // new and not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle("Vorlane - Overlays");
  setFixedSize(Twips::ToPixels(7935), Twips::ToPixels(4935));

  QLabel* title = Place(new QLabel("Overlays", this), "TitleLabel", Twips::ToPixels(120, 120, 1215, 375));
  QFont titleFont = title->font();
  titleFont.setPointSize(12);
  titleFont.setBold(true);
  title->setFont(titleFont);
  QLabel* description = Place(new QLabel("Overlays allow you to stamp each image with identifying text. This text can "
                                         "be a message, the time and date of the image, the camera name or a "
                                         "combination of these.",
                                         this),
                              "DescriptionLabel", Twips::ToPixels(120, 480, 7695, 615));
  description->setWordWrap(true);
  description->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // The text group.
  overlay_ = Place(new QCheckBox("Enable text overlay", this), "Overlay", Twips::ToPixels(120, 1200, 2055, 255),
                   "Enables Vorlane to draw text on the video feed.");
  Place(new FormLine(this), "Line0", Twips::ToPixels(2280, 1320, 5535, 30));
  labels_[1] = Place(new QLabel("Colour", this), "OverlayLabel1", Twips::ToPixels(240, 1560, 615, 255));
  textColour_ = Swatch("TextColour", Twips::ToPixels(840, 1530, 375, 315), this);
  labels_[2] = Place(new QLabel("Click to change", this), "OverlayLabel2", Twips::ToPixels(240, 1860, 1095, 255));
  labels_[0] = Place(new QLabel("Message", this), "OverlayLabel0", Twips::ToPixels(1320, 1560, 1095, 255));
  text_ = Place(new QPlainTextEdit(this), "Text", Twips::ToPixels(1320, 1800, 2055, 975),
                "The Text you want on the video feed with any macros.");
  labels_[3] = Place(new QLabel("Text position", this), "OverlayLabel3", Twips::ToPixels(3480, 1560, 1215, 255));
  positionPanel_ = Place(new QWidget(this), "Position", Twips::ToPixels(3480, 1800, 975, 975), kPositionTip);
  positions_ = new QButtonGroup(this);
  for (int p = 0; p < 9; ++p) {
    auto* button = new QRadioButton(positionPanel_);
    button->setObjectName(QString("TextPos%1").arg(p));
    button->setToolTip(kPositionTip);
    // The ids run row by row from the top left. Button 5 is in column 2 and row 1, so it sits at
    // 30 + 630 = 660 twips across and 30 + 315 = 345 down.
    button->setGeometry(Twips::ToPixels(30 + 315 * (p % 3), 30 + 315 * (p / 3), 300, 300));
    positions_->addButton(button, p);
  }
  background_ = Place(new QCheckBox("Use background colour", this), "EnableBackround",
                      Twips::ToPixels(240, 2880, 2055, 255), "Tells Vorlane to put a background on the text.");
  backgroundColour_ = Swatch("BackgroundColour", Twips::ToPixels(2400, 2850, 375, 315), background_->parentWidget());
  labels_[9] = Place(new QLabel("Click to change", this), "OverlayLabel9", Twips::ToPixels(2880, 2880, 1215, 255));

  // The crosshair group.
  crossHairs_ = Place(new QCheckBox("Draw &crosshairs", this), "ApplyCrossHairs", Twips::ToPixels(120, 3240, 1815, 255),
                      "This tells Vorlane to draw crosshairs centered on the motion.");
  Place(new FormLine(this), "Line1", Twips::ToPixels(2040, 3360, 3735, 30));
  labels_[5] = Place(new QLabel("Style", this), "OverlayLabel5", Twips::ToPixels(240, 3600, 495, 255));
  style_ = Place(new QComboBox(this), "CrossHairStyle", Twips::ToPixels(720, 3540, 1815, 315),
                 "Select the Style for the crosshair.");
  // The order is the stored style number, 0 to 3, which is also what StylePreview passes to
  // DrawCrossHairs. A new style must go at the end, and the range checks on 3 here and in Ok must
  // grow with it.
  style_->addItems({"Full Crosshair", "Small Crosshair", "Bounding Box", "Corners"});
  preview_ = Place(new QLabel(this), "CrosshairPicture", Twips::ToPixels(5040, 3480, 960, 720));
  labels_[7] = Place(new QLabel("Colour", this), "OverlayLabel7", Twips::ToPixels(2640, 3600, 615, 255));
  crossHairColour_ = Swatch("CrossHairColour", Twips::ToPixels(3240, 3570, 375, 315), this);
  labels_[6] = Place(new QLabel("Click to change", this), "OverlayLabel6", Twips::ToPixels(3720, 3600, 1215, 255));

  // The highlight row.
  highlight_ = Place(new QCheckBox("&Highlight blocks", this), "HighlightBlocks", Twips::ToPixels(120, 4080, 1815, 255),
                     "This will tell Vorlane to mark every moved block with this colour.");
  highlightColour_ = Swatch("HighLightColour", Twips::ToPixels(2040, 4050, 375, 315), this);
  labels_[8] = Place(new QLabel("Click to change", this), "OverlayLabel8", Twips::ToPixels(2520, 4080, 1215, 255));

  auto* masks = Place(new QPushButton("&Masks", this), "MaskButton", Twips::ToPixels(6240, 1560, 1095, 375));
  auto* help = Place(new HelpLink(this), "HelpLink", Twips::ToPixels(4200, 4500, 810, 195));
  (void)help;
  ok_ = Place(new QPushButton("&OK", this), "OKButton", Twips::ToPixels(5400, 4440, 1095, 375));
  ok_->setDefault(true);
  auto* cancel = Place(new QPushButton("&Cancel", this), "CancelButton", Twips::ToPixels(6600, 4440, 1095, 375));
  // Push buttons in a dialog are auto-default, so one with the focus would take the Enter key.
  // Turning that off here leaves OK as the default.
  for (QPushButton* button : {masks, cancel}) button->setAutoDefault(false);

  // The handlers use clicked, which only the user's action gives, so loading the values below does
  // not run them. The style box differs: its signal also comes when the index is set from code.
  connect(overlay_, &QCheckBox::clicked, this, [this] { ApplyTextRule(); });
  connect(background_, &QCheckBox::clicked, this, [this] { ApplyBackgroundRule(); });
  connect(crossHairs_, &QCheckBox::clicked, this, [this] { ApplyCrossHairRule(); });
  connect(highlight_, &QCheckBox::clicked, this, [this] { ApplyHighlightRule(); });
  connect(style_, &QComboBox::currentIndexChanged, this, [this] { ShowStylePreview(); });
  connect(masks, &QPushButton::clicked, this, [this] {
    if (services_.openMasks) services_.openMasks();
  });
  connect(ok_, &QPushButton::clicked, this, &OverlaySet::Ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  text_->installEventFilter(this);

  LocaliseControls(this);
  // The widening adds to the present width, so it has to follow the placing above, which would
  // undo it.
  if (IsEastAsianLocale()) {
    for (QCheckBox* box : {overlay_, crossHairs_}) box->resize(box->width() + Twips::ToPixels(120), box->height());
  }
  FitHeadingToFonts(*this);

  const Settings& s = *services_.settings;
  // Masks, crosshairs and highlighting can be used only in this mode. In the others their check
  // boxes are greyed but still show the stored ticks, and Ok writes those back unchanged.
  const bool motionMode = s.DetectionMode == 2;
  masks->setEnabled(motionMode);
  overlay_->setChecked(s.OverlayEnabled);
  text_->setPlainText(QString::fromStdString(s.OverlayText));
  // Stored values out of range select no button.
  if (s.OverlayPosV >= -1 && s.OverlayPosV <= 1 && s.OverlayPosH >= -1 && s.OverlayPosH <= 1) {
    // Turns the pair of -1 to 1 values into an id from 0 to 8. V = 1 and H = -1 give 3 - 1 + 4 =
    // 6, the bottom left button.
    positions_->button(s.OverlayPosV * 3 + s.OverlayPosH + 4)->setChecked(true);
  }
  textColour_->SetColor(s.OverlayColour);
  background_->setChecked(s.OverlayBackground);
  backgroundColour_->SetColor(s.OverlayBackgroundColour);
  ApplyBackgroundRule();
  ApplyTextRule();
  crossHairs_->setEnabled(motionMode);
  crossHairs_->setChecked(s.OverlayCrossHairs);
  // Index -1 leaves the box without a choice, so a stored style outside 0 to 3 is not shown as a
  // different one.
  style_->setCurrentIndex(s.OverlayCrossHairsStyle >= 0 && s.OverlayCrossHairsStyle <= 3 ? s.OverlayCrossHairsStyle
                                                                                            : -1);
  crossHairColour_->SetColor(s.OverlayCrossHairsColour);
  // Needed even though setting the index may have drawn the preview: adding the entries already
  // selected the first one, so a stored style of 0 changes nothing and gives no signal.
  ApplyCrossHairRule();
  highlight_->setEnabled(motionMode);
  highlight_->setChecked(s.OverlayHighlightBlocks);
  highlightColour_->SetColor(s.OverlayHighlightColour);
  ApplyHighlightRule();
  CentreOn(*this, AvailableScreenArea());
}

// Greys the text group unless the overlay is on; the texts, colours and ticks in it are kept.
void OverlaySet::ApplyTextRule() {
  const bool t = overlay_->isEnabled() && overlay_->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{text_, textColour_, positionPanel_, background_, labels_[0],
                                                          labels_[1], labels_[2], labels_[3]}) {
    control->setEnabled(t);
  }
  // A child disabled by its own call stays disabled when its parent is enabled again, so the
  // buttons have to be switched both ways along with their panel.
  for (QAbstractButton* button : positions_->buttons()) button->setEnabled(t);
  // Must come after the loop, as it reads whether the background check box is enabled. With the
  // overlay off and the background ticked, the swatch is greyed although the tick stays.
  ApplyBackgroundRule();
}

void OverlaySet::ApplyBackgroundRule() {
  const bool b = background_->isEnabled() && background_->isChecked();
  backgroundColour_->SetEnabled(b);
  labels_[9]->setEnabled(b);
}

// The enabled test matters outside motion mode, where the check box can be ticked and greyed at
// once; the group then stays off.
void OverlaySet::ApplyCrossHairRule() {
  const bool c = crossHairs_->isEnabled() && crossHairs_->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{labels_[5], style_, labels_[6], crossHairColour_,
                                                          labels_[7], preview_}) {
    control->setEnabled(c);
  }
  // Must follow the loop, because the preview is drawn or cleared by the label's new enabled
  // state.
  ShowStylePreview();
}

// Shows a picture only while a style is chosen and the crosshair group is on; otherwise the label
// is emptied.
void OverlaySet::ShowStylePreview() {
  if (style_->currentIndex() >= 0 && preview_->isEnabled()) preview_->setPixmap(StylePreview(style_->currentIndex()));
  else preview_->clear();
}

void OverlaySet::ApplyHighlightRule() {
  const bool h = highlight_->isEnabled() && highlight_->isChecked();
  highlightColour_->SetEnabled(h);
  labels_[8]->setEnabled(h);
}

// Only watches the focus events and then passes them on, so the text box still handles them
// itself.
bool OverlaySet::eventFilter(QObject* watched, QEvent* event) {
  // Enter makes a new line while the focus is in the text.
  if (watched == text_ && event->type() == QEvent::FocusIn) ok_->setDefault(false);
  if (watched == text_ && event->type() == QEvent::FocusOut) ok_->setDefault(true);
  return QDialog::eventFilter(watched, event);
}

void OverlaySet::Ok() {
  Settings& s = *services_.settings;
  s.OverlayEnabled = overlay_->isChecked();
  s.OverlayText = text_->toPlainText().toStdString();
  // No button chosen (a stored value out of range) keeps the stored position.
  if (const int p = positions_->checkedId(); p >= 0) {
    // The reverse of the sum in the constructor: id 6 gives 6 / 3 - 1 = 1 for V and 6 % 3 - 1 = -1
    // for H.
    s.OverlayPosV = static_cast<int16_t>(p / 3 - 1);
    s.OverlayPosH = static_cast<int16_t>(p % 3 - 1);
  }
  s.OverlayColour = textColour_->Color();
  s.OverlayBackground = background_->isChecked();
  s.OverlayBackgroundColour = backgroundColour_->Color();
  s.OverlayCrossHairs = crossHairs_->isChecked();
  // No entry chosen keeps an out-of-range stored style; otherwise the entry's position.
  if (style_->currentIndex() >= 0 || (s.OverlayCrossHairsStyle >= 0 && s.OverlayCrossHairsStyle <= 3)) {
    s.OverlayCrossHairsStyle = style_->currentIndex();
  }
  s.OverlayCrossHairsColour = crossHairColour_->Color();
  s.OverlayHighlightBlocks = highlight_->isChecked();
  s.OverlayHighlightColour = highlightColour_->Color();
  // A failed save is reported and the window still closes. The new values are in Settings by then
  // and stay there for the running program.
  try {
    s.Save();
  } catch (...) {
    ReportError(CurrentError(), 4, "OKButton_Click", "OverlaySet");
  }
  accept();
}

}  // namespace vorlane
