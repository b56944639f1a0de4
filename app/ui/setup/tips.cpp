/*
 * Shows one tip at a time from a fixed list and remembers per user whether tips open at start-up.
 * StartupTips::Show creates the window or raises the one already open, and a shared QPointer
 * tracks it. The constructor copies the list, reads the stored choice and draws a random first
 * tip; after that the Next button steps through the list in order and wraps. Positions count from
 * 1, and 0 means no tip has been shown yet. Ticking or unticking the box goes straight to the user
 * store.
 */
#include "app/ui/setup/tips.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/forms/localise.h"
#include "app/ui/pages/page_layout.h"
#include "platform/ini/userstore.h"

namespace vorlane {

namespace {

// The order here is the order in which Next steps. The tests expect fifteen entries and check the
// text of some by index, so adding or moving a tip means changing them too.
constexpr const char* kTipTexts[] = {
    "Using the Masks, available from the Overlay menu, allows you to exclude noisy parts of the image.",
    "Selecting Track Crosshairs from the Settings menu allows Vorlane to digitally pan the camera image so you get a "
    "better view of the event.",
    "Use the 'External Application' feature, available from the Alert menu, to activate another application on a "
    "trigger.",
    "Select an audio file for the alarm and Vorlane will play it on any detected movement.",
    "If you want to use multiple cameras, have a look at Vorlane Console. You can connect multiple Vorlane Clients to "
    "one Vorlane Console.",
    "Use the Pop-up on Motion feature, available from the Settings menu, to allow Vorlane to pop up the Motion window "
    "over the application in use.",
    "Use the Scheduling feature to run Vorlane only when you need to. You can switch to another profile at the end of "
    "a schedule to give ultimate flexibility.",
    "Vorlane's Archive feature is able to perform fully automated archives of the old stills.",
    "If you want Vorlane to save images without the masks, you can hide them by unticking 'Show masks' for the "
    "appropriate mask on the masks form.\n\nThe mask border (if enabled) will still show around any invisible masks.",
    "If your camera picks up too many false alarms, try adjusting the 'Trigger on X events in Y seconds' in the "
    "Alerts available form the Alert Settings menu.",
    "Use the 'Time between updates' option, available from the Advanced Settings, to change how often Vorlane grabs "
    "an image from the camera.",
    "Use 'Minimize to system tray' to place the application in the System Tray rather than the task bar.",
    "Use the Overlays options to stamp your images with the date, time and other text.",
    "Use the 'Alerts' menu to allow Vorlane to notify you by email when motion is detected.",
    "Did you know Vorlane can record motion to a video file?\n\nUnder settings, click Advanced settings, and enable "
    "timespan recording, then make sure that \"Save as video stream\" is selected.",
};

constexpr char kSkipTip[] = "SkipTip";

// Holds the window opened by Show; a Tips object constructed directly is not registered here.
// QPointer turns null by itself when the window is deleted, so no close handler has to reset it.
QPointer<Tips>& OpenTips() {
  static QPointer<Tips> window;
  return window;
}

}  // namespace

std::vector<std::string> StartupTips::GetTips() { return {std::begin(kTipTexts), std::end(kTipTexts)}; }

bool StartupTips::GetStartup() {
  try {
    // Only emptiness counts, not the text: "Yes" and "whatever" both turn the tips off.
    return RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, kSkipTip).empty();
  } catch (...) {
    return true;  // a value that cannot be read counts as missing
  }
}

void StartupTips::SetStartup(bool show) {
  try {
    if (show) {
      RegistryDeleteValue(kHKeyCurrentUser, kVorlaneKeyPath, kSkipTip);
    } else {
      // The key may not exist yet for a new user, so it is created before the value is written.
      RegistryCreateKey(kHKeyCurrentUser, kVorlaneKeyPath);
      RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, kSkipTip, "Yes");
    }
  } catch (...) {
  }
}

void StartupTips::Show(std::optional<quint32> seed) {
  // With a window already open the seed is ignored and the current tip stays.
  if (Tips* open = OpenTips()) {
    open->raise();
    open->activateWindow();
    return;
  }
  auto* window = new Tips(seed);
  // Closing the window also deletes it, which empties the QPointer and lets a later Show build a
  // new one that reads the stored choice again.
  window->setAttribute(Qt::WA_DeleteOnClose);
  OpenTips() = window;
  window->show();
}

Tips* Tips::Instance() { return OpenTips(); }

Tips::Tips(std::optional<quint32> seed, QWidget* parent)
    : QDialog(parent),
      tips_(StartupTips::GetTips()),
      random_(seed.value_or(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()))) {
  setObjectName("Tips");
  setWindowTitle("Tip of the Day");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* panel = new QWidget(this);
  panel->setObjectName("TipPanel");
  // A child widget does not paint its palette's window colour unless this is on; without it the
  // panel would not turn white.
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  // Fixed together with the white background, because a dark desktop theme would otherwise put
  // light text on it.
  white.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(white);
  auto* heading = new QLabel("Did you know...", panel);
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  heading->setFont(bold);
  tipText_ = new QLabel(panel);
  tipText_->setObjectName("lblTipText");
  tipText_->setWordWrap(true);
  tipText_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addWidget(heading);
  panelLayout->addWidget(tipText_, 1);
  panel->setFixedSize(Px(3855), Px(2280));

  auto* okButton = new QPushButton("OK", this);
  okButton->setObjectName("cmdOK");
  okButton->setDefault(true);
  nextButton_ = new QPushButton("&Next Tip", this);
  nextButton_->setObjectName("cmdNextTip");
  startupBox_ = new QCheckBox("&Show Tips at Startup", this);
  startupBox_->setObjectName("chkLoadTipsAtStartup");

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(okButton);
  buttons->addWidget(nextButton_);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(panel);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(startupBox_);
  // Ties the dialog to its layout's size, so it fits the fixed panel and the buttons and cannot be
  // resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Runs once all controls exist. The tip text is still empty at this point and is filled in by
  // ShowRandomTip below.
  LocaliseControls(this);
  // The box is connected through clicked, which setChecked does not emit, so loading the choice
  // never writes it back.
  startupBox_->setChecked(StartupTips::GetStartup());
  ShowRandomTip();

  connect(okButton, &QPushButton::clicked, this, &QDialog::close);
  connect(nextButton_, &QPushButton::clicked, this, [this] { ShowNextTip(); });
  // The choice is stored at once, so closing by the close box keeps it.
  connect(startupBox_, &QCheckBox::clicked, this, [](bool ticked) { StartupTips::SetStartup(ticked); });
}

QString Tips::TipText() const { return tipText_->text(); }

// The position must lie between 1 and the number of tips; it is not checked here, so both callers
// make sure of it. Position 1 shows tips_[0] and position 15 shows tips_[14].
void Tips::ShowTip(int position) {
  current_ = position;
  tipText_->setText(QString::fromStdString(tips_[static_cast<size_t>(position - 1)]));
}

void Tips::ShowRandomTip() {
  const int count = static_cast<int>(tips_.size());
  if (count == 0) return;
  int position = current_;
  // Draws again until the tip differs from the current one. With 15 tips, bounded gives 0 to 14
  // and the added 1 makes it 1 to 15. On the first call current_ is 0, so the first draw is
  // accepted at once.
  while (position == current_) {
    position = static_cast<int>(random_.bounded(count)) + 1;
    // With a single tip no other position exists, and the loop would never end once that tip is
    // showing.
    if (count == 1) break;
  }
  ShowTip(position);
}

void Tips::ShowNextTip() {
  if (tips_.empty()) return;
  // The last tip wraps to the first: of 15 tips, position 15 goes to 1, while 14 goes to 15.
  ShowTip(current_ >= static_cast<int>(tips_.size()) ? 1 : current_ + 1);
}

}  // namespace vorlane
