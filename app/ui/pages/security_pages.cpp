/*
 * Builds two pages around one password: check boxes that say which actions ask for it, and three
 * boxes that change it. Both pages hold a reference to Settings. Edits stay in the widgets until
 * Save copies them there, and Save tests nothing, so the host has to call Check first and go on
 * only when it passes. The first page opens the second by its registered name, so
 * RegisterSecurityPages must have run before the button is used.
 */
#include "app/ui/pages/security_pages.h"
#include "app/ui/pages/page_layout.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include "app/common/error_report.h"
#include "app/common/message_box.h"
#include "app/settings/settings.h"
#include "app/ui/forms/east_asian_font.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/forms/twips.h"
#include "platform/core/errors.h"

namespace vorlane {
namespace {



// The page's background and that of every control on it.
void PaintBackground(QWidget* page, uint32_t colour) {
  // Colours are stored with red in the lowest byte.
  const QColor background(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  QList<QWidget*> widgets = page->findChildren<QWidget*>();
  widgets.prepend(page);
  for (QWidget* widget : widgets) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, background);
    widget->setPalette(palette);
    // The palette alone isn't enough: a plain child widget lets its parent show through until it
    // fills its own background.
    widget->setAutoFillBackground(true);
  }
}

// Both pages keep a reference, so a null pointer has to be stopped here, before a page is
// constructed.
Settings& Required(Settings* settings) {
  if (settings == nullptr) RaiseError(err::kCannotCreateObject, "The security pages need the settings");
  return *settings;
}

}  // namespace

SecuritySet::SecuritySet(Settings& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
  setObjectName("SecuritySet");
  resize(Px(6495), Px(1815));
  heading_ = AddPageLabel(this, "SecurityLabel0", "Security ", Twips::ToPixels(0, 0, 900, 255));
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  heading_->adjustSize();
  line_ = new QFrame(this);
  line_->setObjectName("SecurityLine");
  line_->setFrameShape(QFrame::HLine);
  line_->setFrameShadow(QFrame::Sunken);
  line_->setGeometry(heading_->geometry().right() + Px(60), heading_->height() / 2, width(), 2);

  auto* image = new QLabel(this);
  image->setObjectName("SecurityImage");
  image->setGeometry(Twips::ToPixels(120, 360, 480, 480));
  image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(Px(480), Px(480)));
  QLabel* intro = AddPageLabel(this, "SecurityLabel1",
                           "Here you can specify which parts of Vorlane require enhanced security.",
                           Twips::ToPixels(840, 360, 5535, 480));
  intro->setWordWrap(true);

  askSysTray_ = new QCheckBox("Require a password to &restore Vorlane from the system tray or task bar", this);
  askSysTray_->setObjectName("AskSysTray");
  askSysTray_->setGeometry(Twips::ToPixels(840, 900, 5535, 255));
  askShutdown_ = new QCheckBox("Require a password to &shut down Vorlane", this);
  askShutdown_->setObjectName("AskShutdown");
  askShutdown_->setGeometry(Twips::ToPixels(840, 1185, 5535, 255));
  changePass_ = new QPushButton("&Change password", this);
  changePass_->setObjectName("ChangePassButton");
  changePass_->setGeometry(Twips::ToPixels(840, 1440, 1575 + (IsEastAsianLocale() ? 120 : 0), 375));

  // Comes before the measuring below, so the size hints belong to the texts and fonts the controls
  // end up with.
  LocaliseControls(this);
  // Wider fonts widen the page rather than cut the check boxes' texts.
  for (QCheckBox* box : {askSysTray_, askShutdown_}) {
    box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
    // right() is the last pixel inside, hence the + 1: a box at x 56 that is 400 wide ends at 455.
    // The page only grows here.
    resize(std::max(width(), box->geometry().right() + 1 + Px(120)), height());
  }
  // clicked fires for the user's clicks but not for setChecked, so Load has to apply the button
  // rule itself.
  connect(askSysTray_, &QCheckBox::clicked, this, [this] { ApplyButtonRule(); });
  connect(askShutdown_, &QCheckBox::clicked, this, [this] { ApplyButtonRule(); });
  connect(changePass_, &QPushButton::clicked, this, [] {
    try {
      ShowSettingsPage("SecurityPasswordSet", 1);
    } catch (...) {
      ReportError(CurrentError(), 0, "ChangePassButton_Click", "SecuritySet");
    }
  });
}

// Qt holds back the resize event of a hidden widget until it is shown, so line_ already exists
// here although the constructor resizes the page before creating it.
void SecuritySet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  line_->resize(width() - line_->x(), line_->height());
}

void SecuritySet::Load() {
  askSysTray_->setChecked(settings_.SecurityAskSysTrayPopup);
  askShutdown_->setChecked(settings_.SecurityAskShutDown);
  ApplyButtonRule();
}

void SecuritySet::Save() {
  settings_.SecurityAskSysTrayPopup = askSysTray_->isChecked();
  settings_.SecurityAskShutDown = askShutdown_->isChecked();
}

void SecuritySet::ApplyButtonRule() {
  changePass_->setEnabled(askSysTray_->isChecked() || askShutdown_->isChecked());
}

bool SecuritySet::SetBackColor(uint32_t colour) {
  PaintBackground(this, colour);
  return true;
}

// Judges the ticks as they stand on the page, saved or not, but takes the password from Settings.
// With none stored, one tick fails the check and clearing both boxes passes it.
std::optional<bool> SecuritySet::Check(bool setFocus) {
  const bool guarded = askSysTray_->isChecked() || askShutdown_->isChecked();
  if (!settings_.SecurityPassword.empty() || !guarded) return true;
  // The button can take the focus because the tick that leads here also enables it.
  if (setFocus) {
    changePass_->setFocus();
  } else {
    ShowMessage(kNeedPasswordMessage, msgbox::kOKOnly);
  }
  return false;
}

SecurityPasswordSet::SecurityPasswordSet(Settings& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
  setObjectName("SecurityPasswordSet");
  resize(Px(3375), Px(1005));
  struct Row {
    const char* name;
    const char* label;
    QLineEdit** box;
  };
  const Row rows[] = {{"CurrentPass", "Current Password", &current_},
                      {"NewPass", "New Password", &new_},
                      {"RetypePass", "Retype Password", &retype_}};
  QLabel* labels[3];
  for (int i = 0; i < 3; ++i) {
    labels[i] = AddPageLabel(this, (std::string(rows[i].name) + "Label").c_str(), rows[i].label, {});
    auto* box = new QLineEdit(this);
    box->setObjectName(rows[i].name);
    box->setEchoMode(QLineEdit::Password);
    labels[i]->setBuddy(box);
    *rows[i].box = box;
  }
  LocaliseControls(this);
  // The boxes start after the widest label, so no label is cut in a wider font.
  int labelWidth = Px(1335);
  for (QLabel* label : labels) labelWidth = std::max(labelWidth, label->sizeHint().width());
  // With labels no wider than 1335 twips the boxes start at 1440 and end at 3375, the initial page
  // width; a wider label moves the boxes right and widens the page by the same amount.
  const int boxLeft = labelWidth + Px(105);
  const int boxWidth = Px(1935);
  resize(std::max(width(), boxLeft + boxWidth), height());
  for (int i = 0; i < 3; ++i) {
    // Rows start at 0, 360 and 720 twips, and the last box ends at 720 + 285 = 1005, the page
    // height.
    const int top = Px(360 * i);
    labels[i]->setGeometry(0, top + Px(30), labelWidth, Px(255));
    (*rows[i].box)->setGeometry(boxLeft, top, width() - boxLeft, Px(285));
  }
}

// Stops at the first failed test, so one message appears at a time. While no password is stored,
// the current box must be empty to pass. The guards come from Settings here, so a tick not yet
// saved doesn't count; SecuritySet::Check covers that case.
std::optional<bool> SecurityPasswordSet::Check(bool) {
  const std::string newPassword = new_->text().toStdString();
  if (current_->text().toStdString() != settings_.SecurityPassword) {
    ShowMessage(kCurrentPasswordMismatch, msgbox::kOKOnly);
    return false;
  }
  if (retype_->text().toStdString() != newPassword) {
    ShowMessage(kRetypeMismatch, msgbox::kOKOnly);
    return false;
  }
  // An empty password would let every entry through a guard that still shows as on.
  if (newPassword.empty() && (settings_.SecurityAskShutDown || settings_.SecurityAskSysTrayPopup)) {
    ShowMessage(kNeedPasswordMessage, msgbox::kOKOnly);
    return false;
  }
  return true;
}

void SecurityPasswordSet::Save() { settings_.SecurityPassword = new_->text().toStdString(); }

bool SecurityPasswordSet::SetBackColor(uint32_t colour) {
  PaintBackground(this, colour);
  return true;
}

// The lambdas run when a page is created, so missing settings raise their error then and not at
// registration.
void RegisterSecurityPages() {
  RegisterSettingsPage("SecuritySet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    return std::make_unique<SecuritySet>(Required(services.settings));
  });
  RegisterSettingsPage("SecurityPasswordSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    return std::make_unique<SecurityPasswordSet>(Required(services.settings));
  });
}

}  // namespace vorlane
