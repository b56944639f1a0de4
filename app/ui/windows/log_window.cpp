/*
 * Shows one day's log file in a dialog and keeps the text up to date while the file grows. The
 * constructor builds the controls, fits them to the localised text, puts the window at its stored
 * place and fills the day list, whose items carry the file names. From then on everything goes
 * through Fillin: the timer, a change of day and a deletion all call it, and it reloads only when
 * the file's stamp differs from the loaded one. The place goes through a process-wide store,
 * written when the dialog closes and again when it is destroyed.
 */
#include "app/ui/windows/log_window.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QTimer>

#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/ui/kit/help_link.h"
#include "app/ui/forms/localise.h"
#include "app/common/message_box.h"
#include "app/ui/forms/twips.h"
#include "app/ui/windows/window_helpers.h"
#include "platform/core/errors.h"
#include "platform/files/fd_io.h"
#include "platform/files/files.h"
#include "platform/files/unique_fd.h"

namespace vorlane {

namespace {

// User-interface thread only.
struct PlaceStore {
  TwipsPlace kept;
  std::function<TwipsPlace()> load;
  std::function<void(TwipsPlace)> store;
};

// A function-local static is built on first use, so the store is ready however early it is asked
// for.
PlaceStore& Places() {
  static PlaceStore places;
  return places;
}

TwipsPlace LoadPlace() {
  return Places().load ? Places().load() : Places().kept;
}

// Load and store are tested separately, so set them as a pair: with only one of them, what is
// written here is not what LoadPlace reads back.
void StorePlace(TwipsPlace place) {
  if (Places().store) Places().store(place);
  else Places().kept = place;
}

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

QLabel* MakeLabel(const QString& text, const char* name, const QRect& place, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  return label;
}

// Widens the control to its text when the font needs more room than the designed one, keeping
// the edge it is anchored to.
void WidenToText(QWidget& control, bool keepRightEdge) {
  const int width = std::max(control.width(), control.sizeHint().width());
  // QRect::right() is the last pixel inside the control, hence the + 1: a control at 100 that is
  // 50 wide has right 149, and widened to 70 it starts at 80.
  const int left = keepRightEdge ? control.geometry().right() + 1 - width : control.x();
  control.setGeometry(left, control.y(), width, control.height());
}

QPushButton* MakeButton(const QString& text, const char* name, const QRect& place, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(place);
  // Push buttons in a dialog are auto-default otherwise, and Enter could then press one of them,
  // such as the delete button.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

void SetLogWindowPlaceStore(std::function<TwipsPlace()> load, std::function<void(TwipsPlace)> store) {
  Places().load = std::move(load);
  Places().store = std::move(store);
}

QDate LogFileDate(const std::string& name) {
  const size_t at = std::string_view(kLogFilePrefix).size();
  auto field = [&name](size_t index) {
    // A field that does not lie wholly inside the name counts as 0, so a short name never reads
    // past its end.
    return index + 1 < name.size() ? 10 * DigitValue(name[index]) + DigitValue(name[index + 1]) : 0;
  };
  const int yy = field(at);
  const int year = yy < 30 ? 2000 + yy : 1900 + yy;
  // Starting at 1 January and adding offsets keeps the date valid for any digits: "241305" gives
  // 2024 plus 12 months plus 4 days, 5 January 2025. A field of 0 steps back by one, so a name
  // without digits gives 30 November 1999.
  return QDate(year, 1, 1).addMonths(field(at + 2) - 1).addDays(field(at + 4) - 1);
}

bool Log::FileStamp::operator==(const FileStamp& other) const {
  // All four fields must match. A default stamp has inode 0, which stands for "nothing loaded" and
  // differs from the stamp of a real file.
  return modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         size == other.size && inode == other.inode;
}

Log::Log(QWidget* owner, int lcid)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("Log");
  setWindowTitle("Vorlane - Logging");
  setFixedSize(Twips::ToPixels(7335), Twips::ToPixels(5775));

  QLabel* title = MakeLabel("Logging", "TitleLabel", Twips::ToPixels(120, 120, 975, 375), this);
  QFont titleFont = title->font();
  titleFont.setPointSize(12);
  titleFont.setBold(true);
  title->setFont(titleFont);

  QLabel* description = MakeLabel(
      "The log records significant operations and events, such as starting and stopping the monitoring, FTP "
      "uploads, remote administration events and motion detection",
      "DescriptionLabel", Twips::ToPixels(120, 480, 7095, 495), this);
  description->setWordWrap(true);
  description->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  dateList_ = new QComboBox(this);
  dateList_->setObjectName("DateList");
  dateList_->setGeometry(Twips::ToPixels(120, 960, 7095, 315));

  logWindow_ = new QPlainTextEdit(this);
  logWindow_->setObjectName("LogWindow");
  logWindow_->setGeometry(Twips::ToPixels(120, 1320, 7095, 3855));
  logWindow_->setReadOnly(true);
  // Comes after setReadOnly, which resets these flags and would drop selection by keyboard.
  logWindow_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  logWindow_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  logWindow_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  debugCheck_ = new QCheckBox("Enable &debug logging", this);
  debugCheck_->setObjectName("DebugCheck");
  debugCheck_->setGeometry(Twips::ToPixels(120, 5340, 2055, 255));

  auto* help = new HelpLink(this);
  help->setObjectName("HelpLink");
  help->setGeometry(Twips::ToPixels(4380, 5340, 795, 195));

  QPushButton* deleteButton = MakeButton("&Delete log ", "DeleteButton", Twips::ToPixels(5280, 5280, 975, 375), this);
  QPushButton* quitButton = MakeButton("&Close", "QuitButton", Twips::ToPixels(6360, 5280, 855, 375), this);

  updateTimer_ = new QTimer(this);
  updateTimer_->setObjectName("UpdateTimer");
  updateTimer_->setInterval(1000);

  // The texts must be final before FitToFonts measures them, and the size must be final before the
  // window is centred.
  LocaliseControls(this, lcid);
  FitToFonts();
  loaded_ = {};
  const TwipsPlace place = LoadPlace();
  if (place.x != 0 || place.y != 0) move(Twips::ToPixels(place.x), Twips::ToPixels(place.y));
  else CentreOn(*this, AvailableScreenArea());
  ListDates();
  debugCheck_->setChecked(DebugLogging);
  SetTabStops();
  Fillin();

  // Connected only now, so that filling the list and setting the check box above do not run the
  // handlers during construction.
  connect(dateList_, &QComboBox::currentIndexChanged, this, [this] { Fillin(); });
  connect(debugCheck_, &QCheckBox::toggled, this, [](bool checked) { DebugLogging = checked; });
  connect(deleteButton, &QPushButton::clicked, this, [this] { DeleteLogs(); });
  connect(quitButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(updateTimer_, &QTimer::timeout, this, [this] { Fillin(); });
  updateTimer_->start();
}

void Log::FitToFonts() {
  auto* title = findChild<QLabel*>("TitleLabel");
  auto* description = findChild<QLabel*>("DescriptionLabel");
  WidenToText(*title, false);
  // The check box grows to the right from its designed left edge, as the title does.
  WidenToText(*debugCheck_, false);
  // A description that wraps to more lines pushes the controls below it down.
  const int extra = std::max(0, description->heightForWidth(description->width()) - description->height());
  if (extra == 0) return;
  description->resize(description->width(), description->height() + extra);
  // Direct children only: the inner widgets of the list and the text box move with their parents
  // and would otherwise be shifted twice. The title lies above the description and stays. If the
  // description is 33 pixels high and needs 48, everything below it moves down by 15.
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->y() > description->y()) control->move(control->x(), control->y() + extra);
  }
  setFixedSize(width(), height() + extra);
}

void Log::ListDates() {
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, ProgramFolder(), kLogFilePattern, count, total);
  std::vector<std::pair<QDate, std::string>> days;
  // std::move is only a cast here; the string is moved when the pair is built, after LogFileDate
  // has read it, whatever the order of the arguments.
  for (std::string& name : names) days.emplace_back(LogFileDate(name), std::move(name));
  // Only the dates are compared, so files that give the same date stay in the order ListFiles
  // returned them.
  std::stable_sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const QLocale locale = QLocale::system();
  for (const auto& [date, name] : days) {
    dateList_->addItem(locale.toString(date, QLocale::ShortFormat), QString::fromStdString(name));
  }
  // The last item is the newest day. Without files this sets -1, which Fillin takes as nothing to
  // show.
  dateList_->setCurrentIndex(dateList_->count() - 1);
}

void Log::SetTabStops() {
  // A dialog unit is a quarter of the average character width.
  const double unit = QFontMetrics(logWindow_->font()).averageCharWidth() / 4.0;
  QTextOption option = logWindow_->document()->defaultTextOption();
  // With an average character width of 8 pixels a unit is 2, so the stops stand at 160 and 300
  // pixels.
  option.setTabs({QTextOption::Tab(80 * unit, QTextOption::LeftTab),
                  QTextOption::Tab(150 * unit, QTextOption::LeftTab)});
  // defaultTextOption returned a copy, so the stops take effect only once it is set back.
  logWindow_->document()->setDefaultTextOption(option);
}

void Log::Fillin() {
  ProcedureTrap trap{"Fillin", "Log"};
  // Exceptions end here, as Fillin runs from timer and signal handlers and Qt does not support
  // throwing through its event loop.
  try {
    trap.Step(10);
    if (dateList_->currentIndex() < 0) return;
    trap.Step(20);
    const std::string path = JoinPath(ProgramFolder(), dateList_->currentData().toString().toStdString());
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // fstat asks the open descriptor, not the path, so the stamp and the bytes belong to the same
    // file even if the path is replaced in between.
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
      logWindow_->clear();
      // Forgetting the stamp makes a file that comes back load again, even with the same stamp;
      // otherwise the text would stay empty.
      loaded_ = {};
      return;
    }
    trap.Step(30);
    const FileStamp stamp{info.st_mtim, info.st_size, info.st_ino};
    // Leaving an unchanged file alone keeps the reader's scroll position and selection from being
    // lost each second.
    if (stamp == loaded_) return;
    Bytes bytes;
    if (!ReadAll(fd.Get(), bytes)) RaiseError(err::kPathFileAccess);
    // Kept only after a successful read, so a failed one is tried again at the next tick. The
    // stamp was taken before the read: if the file grows meanwhile, the next stamp differs and the
    // new lines are loaded.
    loaded_ = stamp;
    trap.Step(40);
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    text.replace("\r\n", "\n");
    logWindow_->setPlainText(text);
    // Scrolls to the end, where the latest entries stand.
    logWindow_->moveCursor(QTextCursor::End);
  } catch (...) {
    trap.Report();
  }
}

void Log::DeleteLogs() {
  ProcedureTrap trap{"DeleteButton_Click", "Log"};
  try {
    trap.Step(10);
    if (ShowMessage("Are you sure you want to delete the logs?", msgbox::kYesNo) == msgbox::kNo) return;
    trap.Step(20);
    DeleteFiles(ProgramFolder(), kLogFilePattern);
    // Refreshes at once instead of at the next tick; when the selected file is gone, the text is
    // emptied.
    Fillin();
  } catch (...) {
    trap.Report();
  }
}

// Covers a window destroyed without being closed first; x() and y() still work, as the QDialog
// part is destroyed after this body.
Log::~Log() { StorePlace(Place()); }

// x() and y() include the window frame, as move() does, so a stored place can be handed back to
// move() by the constructor.
TwipsPlace Log::Place() const { return {std::lrint(Twips::FromPixels(x())), std::lrint(Twips::FromPixels(y()))}; }

// Accepting, rejecting and the title bar's close button all end here, so this one override covers
// each way of closing.
void Log::done(int result) {
  StorePlace(Place());
  QDialog::done(result);
}

}  // namespace vorlane
