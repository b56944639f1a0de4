/*
 * Runs a small modal form that edits one address. ShowURL is the way in: it builds the dialog on
 * the stack, fills the box, blocks in exec() and turns the outcome into a string. The constructor
 * wires the buttons to accept, reject and ShowHelp and passes the finished form to LocaliseForm.
 */
#include "capture/url_set.h"

#include <QDesktopServices>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "capture/localise_form.h"
#include "platform/files/files.h"

namespace vorlane {

std::string AddressHelpPage() { return JoinPath(ProgramFolder(), "help/config/videoset.htm"); }

URLSet::URLSet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      urlBox_(new QLineEdit(this)),
      okButton_(new QPushButton("OK", this)),
      cancelButton_(new QPushButton("Cancel", this)),
      helpButton_(new QPushButton("Help", this)) {
  setObjectName("URLSet");
  setWindowTitle("{#2001}");
  setModal(true);
  auto* label2 = new QLabel("{#2002}", this);
  label2->setObjectName("Label2");
  label2->setWordWrap(true);
  auto* label3 = new QLabel("{#2003}", this);
  label3->setObjectName("Label3");
  label3->setWordWrap(true);
  urlBox_->setObjectName("URLBox");
  okButton_->setObjectName("OKButton");
  okButton_->setDefault(true);
  cancelButton_->setObjectName("CancelButton");
  helpButton_->setObjectName("HelpButton");

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  buttons->addWidget(helpButton_);
  buttons->addStretch();
  auto* layout = new QGridLayout(this);
  layout->addWidget(label2, 0, 0);
  layout->addWidget(label3, 1, 0);
  layout->addLayout(buttons, 0, 1, 2, 1);
  layout->addWidget(urlBox_, 2, 0, 1, 2);
  layout->setColumnStretch(0, 1);
  setMinimumWidth(480);
  setTabOrder(urlBox_, okButton_);
  setTabOrder(okButton_, cancelButton_);
  setTabOrder(cancelButton_, helpButton_);

  // Lets eventFilter see the box's events before the box handles them.
  urlBox_->installEventFilter(this);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(helpButton_, &QPushButton::clicked, this, &URLSet::ShowHelp);
  // Comes last, when every label and button exists with its text and object name.
  LocaliseForm(this);
}

bool URLSet::eventFilter(QObject* watched, QEvent* event) {
  // Selects the whole address whenever the box gains focus, so that typing replaces it. The event
  // is not swallowed; the base class decides, and the box still handles its focus.
  if (watched == urlBox_ && event->type() == QEvent::FocusIn) {
    // After the line edit's own focus handling, which would place the cursor.
    QTimer::singleShot(0, urlBox_, &QLineEdit::selectAll);
  }
  return QDialog::eventFilter(watched, event);
}

void URLSet::ShowHelp() {
  const std::string page = AddressHelpPage();
  // A missing page and a failed launch both end in the message box below.
  if (FileExists(page) && QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page)))) return;
  QMessageBox::information(this, windowTitle(), "Help unavailable", QMessageBox::Ok);
}

std::string URLSet::ShowURL(const std::string& url, QWidget* parent) {
  URLSet dialog(parent);
  dialog.urlBox_->setText(QString::fromStdString(url));
  // Closing the window rejects, as Cancel does.
  if (dialog.exec() != QDialog::Accepted) return url;
  // An emptied box confirmed with OK gives "". Cancel and an unedited OK both give back the same
  // address, so the caller cannot tell them apart.
  return dialog.urlBox_->text().toStdString();
}

}  // namespace vorlane
