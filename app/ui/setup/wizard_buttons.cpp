/*
 * Builds the Close, Previous and Next buttons and lays them out in a row; the caller connects them
 * and adds the row to its own layout.
 */
#include "app/ui/setup/wizard_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vorlane {

WizardButtons MakeWizardButtons(QWidget* parent, QPushButton* first) {
  WizardButtons buttons;
  buttons.close = new QPushButton("&Close", parent);
  buttons.close->setObjectName("CloseButton");
  buttons.back = new QPushButton("&Previous", parent);
  buttons.back->setObjectName("BackButton");
  // A wizard opens on its first step, so the caller enables this once there is a step to return
  // to.
  buttons.back->setEnabled(false);
  buttons.next = new QPushButton("&Next", parent);
  buttons.next->setObjectName("NextButton");
  buttons.next->setDefault(true);
  buttons.row = new QHBoxLayout;
  if (first != nullptr) buttons.row->addWidget(first);
  buttons.row->addStretch();
  buttons.row->addWidget(buttons.close);
  buttons.row->addWidget(buttons.back);
  buttons.row->addWidget(buttons.next);
  return buttons;
}

}  // namespace vorlane
