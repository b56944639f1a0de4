// The button row the wizards share: Close, Previous (off at first) and Next (the default).
#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace vorlane {

struct WizardButtons {
  QPushButton* close = nullptr;
  QPushButton* back = nullptr;
  QPushButton* next = nullptr;
  // The row: first (when given) on the left, a stretch, then Close, Previous and Next.
  QHBoxLayout* row = nullptr;
};

WizardButtons MakeWizardButtons(QWidget* parent, QPushButton* first = nullptr);

}  // namespace vorlane
