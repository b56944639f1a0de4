// HyperLink: a label that opens its address with the desktop's chosen program and raises Click.
#pragma once

#include <cstdint>
#include <string>

#include <QLabel>

namespace vorlane {

class HyperLink : public QLabel {
  Q_OBJECT

 public:
  // A new link shows its name and opens "http://<name>/".
  explicit HyperLink(const QString& name, QWidget* parent = nullptr);

  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& caption);
  std::string URL() const { return url_; }
  void SetURL(const std::string& url) { url_ = url; }
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }
  // The link takes its text's size, keeping the edge or centre that Alignment names.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  // 0 left, 1 right, 2 centre.
  int16_t Alignment() const { return alignment_; }
  void SetAlignment(int16_t alignment);
  QFont Font() const { return font(); }
  void SetFont(const QFont& font);
  // 0x00BBGGRR or a system colour; the button face by default.
  int32_t BackColor() const { return backColor_; }
  void SetBackColor(int32_t colour);

  // Hands the address to the desktop, then raises Click.
  void Open();

 signals:
  void Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void FitToText();

  std::string url_;
  bool autoSize_ = false;
  int16_t alignment_ = 0;
  int32_t backColor_;
};

}  // namespace vorlane
