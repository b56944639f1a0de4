// The mask editor: a still of the camera picture with an outline per mask; masks are added,
// deleted, moved and sized with the mouse or Insert and Delete, and OK replaces the profile's masks.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QPointer>

#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;

namespace vorlane {

class CaptureSource;
class ColorSelect;
struct MonitoringState;
class NumberBox;
class Resizer;
class Settings;

struct MaskRecord {
  bool Enabled = false;
  bool Visible = false;
  bool Transparent = false;
  double Top = 0;
  double Left = 0;
  double Width = 0;
  double Height = 0;
  int32_t Colour = 0;
};

// The colour of a new mask of outline index i (from 1): blue, green, cyan, red, magenta, yellow,
// as 0x00BBGGRR.
int32_t NewMaskColour(int index);

// A mask's outline: a thin frame that reports a press.
class MaskOutline : public QFrame {
  Q_OBJECT

 public:
  MaskOutline(int index, QWidget* parent);
  int Index() const { return index_; }

 signals:
  void Pressed(int index);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int index_;
};

// The picture inside the sunken frame; it holds the outlines and the resizer.
class MaskPictureArea : public QWidget {
  Q_OBJECT

 public:
  explicit MaskPictureArea(QWidget* parent) : QWidget(parent) {}
  void SetPicture(const QImage& picture);

 signals:
  void PressedOutside();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};

struct MasksSetServices {
  Settings* settings = nullptr;
  // The engine's state: ImageAvailable, and FramesToSkip set by OK.
  MonitoringState* state = nullptr;
  CaptureSource* capture = nullptr;
};

class MasksSet : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kObjectName = "MasksSet";

  explicit MasksSet(MasksSetServices services, QWidget* parent = nullptr);

  void NewMask();
  void DeleteMask();
  void Select(int index);
  void Deselect();
  // Stores the masks and the border, skips a frame, saves the profile and closes.
  void Ok();

  int SelectedMask() const { return selected_; }
  const std::vector<MaskRecord>& Records() const { return records_; }
  // The loaded outline of index i, or nullptr.
  MaskOutline* Outline(int index) const;
  MaskPictureArea* PictureArea() const { return area_; }
  vorlane::Resizer* ResizerControl() const { return resizer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPicture();
  void PlaceOutline(int index);
  void TakeOutlineValues();
  void ApplyEnablingRule();
  void ApplyBorderRule();

  MasksSetServices services_;
  std::vector<MaskRecord> records_;
  std::vector<QPointer<MaskOutline>> outlines_;
  int selected_ = 0;
  MaskPictureArea* area_ = nullptr;
  QFrame* frame_ = nullptr;
  QWidget* container_ = nullptr;
  vorlane::Resizer* resizer_ = nullptr;
  QCheckBox* enabled_ = nullptr;
  QCheckBox* visible_ = nullptr;
  QCheckBox* transparent_ = nullptr;
  QLabel* colourLabel_ = nullptr;
  ColorSelect* colour_ = nullptr;
  QWidget* deleteButton_ = nullptr;
  QCheckBox* borderEnabled_ = nullptr;
  QLabel* borderColourLabel_ = nullptr;
  ColorSelect* borderColour_ = nullptr;
  QLabel* borderSizeLabel_ = nullptr;
  NumberBox* borderSize_ = nullptr;
};

}  // namespace vorlane
