// "Please wait" boxes: DummyForm sized to its text, DummyProgressForm with a progress bar and a
// Cancel button. Both are shown without blocking; the caller unloads them when done.
#pragma once

#include <QDialog>
#include <QLocale>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vorlane {

// The label font of the please-wait boxes: on Chinese, Japanese and Korean locales the East Asian
// family and one point larger, else the designed font.
QFont PleaseWaitFont(const QFont& designed, const QLocale& locale);

class DummyForm : public QDialog {
 public:
  explicit DummyForm(QWidget* owner = nullptr);

  // Sets the text (font by the default locale), sizes the box around it keeping its top-left
  // corner, shows it owned by form and centres it on form when one is given.
  void Start(const std::string& text, QWidget* form);
  void Unload();
  QLabel* Label() const { return label_; }

 protected:
  void reject() override {}  // Escape and the window manager do not close it
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* label_;
};

class DummyProgressForm : public QDialog {
 public:
  explicit DummyProgressForm(QWidget* owner = nullptr);

  // Sets the text, lays the box out around it, clears Cancelled, shows it owned by form and
  // centres it on form, or on the screen without one.
  void Start(const std::string& text, QWidget* form);
  void Unload();
  QLabel* Label() const { return label_; }
  QProgressBar* Progress() const { return progress_; }
  bool Cancelled() const { return cancelled_; }

 protected:
  void reject() override;  // Escape presses Cancel
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* label_;
  QProgressBar* progress_;
  QPushButton* cancel_;
  bool cancelled_ = false;
};

}  // namespace vorlane
