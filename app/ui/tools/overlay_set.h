// The overlay settings window: the text overlay, the crosshairs and the block highlighting.
#pragma once

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vorlane {

class ColorSelect;
class Settings;

// The window keeps a copy of this struct but not of the Settings it points to, which must outlive
// it. An empty openMasks makes the Masks button do nothing.
struct OverlaySetServices {
  Settings* settings = nullptr;
  // Opens the mask editor.
  std::function<void()> openMasks;
};

class OverlaySet : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kObjectName = "OverlaySet";

  explicit OverlaySet(OverlaySetServices services, QWidget* parent = nullptr);

  // Stores the fields, saves the profile and closes.
  void Ok();

  // The ids are 0 to 8, row by row from the top left; checkedId gives -1 when none is chosen.
  QButtonGroup* Positions() const { return positions_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyTextRule();
  void ApplyBackgroundRule();
  void ApplyCrossHairRule();
  void ApplyHighlightRule();
  void ShowStylePreview();

  OverlaySetServices services_;
  QCheckBox* overlay_ = nullptr;
  ColorSelect* textColour_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QButtonGroup* positions_ = nullptr;
  QWidget* positionPanel_ = nullptr;
  QCheckBox* background_ = nullptr;
  ColorSelect* backgroundColour_ = nullptr;
  QCheckBox* crossHairs_ = nullptr;
  QComboBox* style_ = nullptr;
  QLabel* preview_ = nullptr;
  ColorSelect* crossHairColour_ = nullptr;
  QCheckBox* highlight_ = nullptr;
  ColorSelect* highlightColour_ = nullptr;
  // Kept as a field because eventFilter switches its default state with the text box's focus.
  QPushButton* ok_ = nullptr;
  // The index matches the number in the label's object name. Entry 4 stays null, so do not loop
  // over the whole array.
  QLabel* labels_[10] = {};
};

}  // namespace vorlane
