// The "More info..." link: a click asks for the help of whatever has the focus.
#pragma once

#include <string>

#include <QLabel>

namespace vorlane {

class HelpLink : public QLabel {
  Q_OBJECT

 public:
  explicit HelpLink(QWidget* parent = nullptr);

  QFont Font() const { return font(); }
  void SetFont(const QFont& font);
  // Empty while the link shows its default text.
  std::string Caption() const;
  void SetCaption(const std::string& caption);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Takes the text's size, keeping the right and bottom edges where they are.
  void FitToText();
};

// Shared by the link controls: underlined, a pointing hand, the palette's link colour.
void StyleAsLink(QLabel& label);

// Sends F1 (press and release) to the focused widget of the active window, or to the window.
void PostHelpKey();

}  // namespace vorlane
