// ColorSelect: a colour swatch that opens the colour chooser on a click or Enter.
#pragma once

#include <cstdint>

#include <QWidget>

namespace vorlane {

class ColorSelect : public QWidget {
  Q_OBJECT

 public:
  explicit ColorSelect(QWidget* parent = nullptr);

  // 0x00BBGGRR. Setting it raises nothing; a disabled swatch keeps showing the button face.
  int32_t Color() const { return color_; }
  void SetColor(int32_t color);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }

  // Opens the chooser at Color; OK takes the colour and raises ColorChanged, Cancel changes nothing.
  void SelectColor();

 signals:
  void ColorChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int32_t color_ = 0;
};

}  // namespace vorlane
