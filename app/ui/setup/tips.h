// "Tip of the Day": one tip at a time, stepping through the list, and the per-user choice whether
// it opens at start-up ("SkipTip").
#pragma once

#include <QDialog>
#include <QRandomGenerator>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vorlane {

// Supplies the tips window with its tips and keeps the start-up choice.
class StartupTips {
 public:
  static std::vector<std::string> GetTips();
  // True when "SkipTip" is missing or empty.
  static bool GetStartup();
  // True deletes "SkipTip"; false writes it as "Yes". Failures leave the choice as it was.
  static void SetStartup(bool show);
  // Opens the one tips window (or raises it when it is open); a seed makes the first draw
  // repeatable.
  static void Show(std::optional<quint32> seed = std::nullopt);
};

class Tips final : public QDialog {
  Q_OBJECT

 public:
  explicit Tips(std::optional<quint32> seed = std::nullopt, QWidget* parent = nullptr);
  // The open window, if any.
  static Tips* Instance();

  int CurrentTip() const { return current_; }
  QString TipText() const;
  QCheckBox* StartupBox() const { return startupBox_; }
  QPushButton* NextButton() const { return nextButton_; }
  void ShowRandomTip();
  void ShowNextTip();

 private:
  void ShowTip(int position);

  std::vector<std::string> tips_;
  int current_ = 0;
  QRandomGenerator random_;
  QLabel* tipText_ = nullptr;
  QCheckBox* startupBox_ = nullptr;
  QPushButton* nextButton_ = nullptr;
};

}  // namespace vorlane
