/*
 * Relays between the playback control, the zoom box, the film strip and the settings. The
 * constructor builds the parts, connects the control's signals and then runs Load, which applies
 * the settings. A still named by UpdateImage goes through ShowStill to the zoom box and on to the
 * film strip, while toolbar clicks go to ButtonClick. ArrangeWindow recomputes the whole geometry
 * from the settings, the picture's size and the looping state, so a changed setting has to be
 * stored before it is called. closeEvent writes the place and the control's values back.
 */
#include "app/ui/playback/playback_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "app/common/message_box.h"
#include "app/settings/branding.h"
#include "app/settings/settings.h"
#include "app/ui/kit/zoom_box.h"
#include "app/ui/forms/localise.h"
#include "app/ui/forms/picture.h"
#include "app/ui/playback/playback_avi.h"
#include "app/ui/playback/playback_layout.h"
#include "app/ui/playback/printer_factory.h"
#include "app/ui/windows/please_wait.h"
#include "app/ui/forms/twips.h"
#include "app/ui/video/video_toolbar.h"
#include "app/ui/windows/window_helpers.h"
#include "imaging/digital_signature.h"
#include "platform/time/oledate.h"
#include "playback/widget/playback_control.h"

namespace vorlane {

namespace {

// ButtonClick compares with these keys and Action() is called with them, so a renamed key must
// change there too; the last field is true for the two buttons whose checked state is kept in the
// settings.
constexpr ToolbarButtonSpec kButtons[] = {
    {"settings", "Show playback controls", "settings", true},
    {"film", "Shows a filmstrip below the playback showing the next and previous 2 images", "film", true},
    {"zoomout", "Zoom out of image", "zoomout", false},
    {"zoomnative", "Reset image zoom", "zoomnative", false},
    {"zoomin", "Zoom in to image", "zoomin", false},
    {"copy", "Copy image to clipboard", "copy", false},
    {"print", "Print current image", "print", false},
    {"video", "Create a video from the recorded images", "video", false},
    {"info", "Display image information", "info", false},
};

// Design places, pixels.
constexpr QRect kOptionsFrame(0, 0, 306, 41);
constexpr QPoint kToolbar(5, 12);
constexpr QRect kPictureFrame(0, 42, 306, 198);
constexpr QRect kFilmHolder(8, 200, 306, 60);
constexpr QRect kPlayback(0, 240, 317, 97);

std::string AfterLastSlash(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// One square of the film strip: a stretched picture in a single border that reports clicks.
class FilmImage final : public QLabel {
 public:
  FilmImage(int index, QWidget* parent) : QLabel(parent), index_(index) {
    setObjectName(QString("FilmStrip%1").arg(index));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setScaledContents(true);
  }
  std::function<void(int index)> Clicked;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Qt sends the release to the square that was pressed, so dragging off before letting go
    // cancels the click.
    if (rect().contains(event->position().toPoint()) && Clicked) Clicked(index_);
  }

 private:
  int index_;
};

int32_t TodayDayNumber(const Clock& clock) { return static_cast<int32_t>(DayNumber(OleNow(clock))); }

PlaybackWindow::PlaybackWindow(PlaybackWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      services_(std::move(services)), playback_(nullptr) {
  setObjectName("Playback");
  setWindowTitle("Vorlane");
  auto* frame = new QGroupBox("Options", this);
  frame->setObjectName("OptionsFrame");
  frame->setGeometry(kOptionsFrame);
  optionsFrame_ = frame;
  toolbar_ = new VideoToolbar(kButtons, optionsFrame_);
  toolbar_->move(kToolbar);
  toolbar_->adjustSize();
  toolbar_->Clicked = [this](std::string_view key, bool) { ButtonClick(std::string(key)); };

  pictureFrame_ = new ZoomBox(this);
  pictureFrame_->setObjectName("PictureFrame");
  pictureFrame_->setGeometry(kPictureFrame);
  pictureFrame_->SetAutoSize(true);

  filmHolder_ = new QWidget(this);
  filmHolder_->setObjectName("FilmHolder");
  filmHolder_->setGeometry(kFilmHolder);
  for (int i = 0; i < 5; ++i) {
    auto* image = new FilmImage(i, filmHolder_);
    // Square 2 is the current still, so squares 0 to 4 go to offsets -2 to 2.
    image->Clicked = [this](int index) { playback_->GotoFrame(index - 2); };
    filmStrip_[static_cast<size_t>(i)] = image;
    // The placeholder differs from an empty name, so on the first update a missing neighbour is
    // cleared and not taken for one already held.
    filmTags_[static_cast<size_t>(i)] = "-1";
  }

  const Clock& clock = services_.clock ? *services_.clock : SystemClock::Instance();
  playback_ = new PlaybackControl(this, clock);
  playback_->setObjectName("Playback");
  playback_->setGeometry(kPlayback);

  connect(pictureFrame_, &ZoomBox::Resize, this, &PlaybackWindow::ArrangeWindow);
  connect(pictureFrame_, &ZoomBox::DblClick, this, &PlaybackWindow::ArrangeWindow);
  connect(pictureFrame_, &ZoomBox::MouseDown, this, [this](int, int, float x, float y, int, int) {
    pictureFrame_->CenterOn(static_cast<int32_t>(std::nearbyint(x)), static_cast<int32_t>(std::nearbyint(y)));
  });
  connect(playback_, &PlaybackControl::UpdateImage, this, [this](const QString& name) {
    if (!name.isEmpty()) ShowStill(StillsFolder() + name.toStdString());
  });
  connect(playback_, &PlaybackControl::LoadingSequence, this, &PlaybackWindow::OnLoadingSequence);
  connect(playback_, &PlaybackControl::LoopChanged, this, [this] {
    AppSettings().PlaybackLooping = playback_->Looping();
    ArrangeWindow();
  });
  // Load comes last because signals the control sends during it need the connections above.
  Load();
}

PlaybackWindow::~PlaybackWindow() {
  if (pleaseWait_) delete pleaseWait_.data();
}

QWidget& PlaybackWindow::OptionsFrame() const { return *optionsFrame_; }
QWidget& PlaybackWindow::FilmHolder() const { return *filmHolder_; }
QLabel& PlaybackWindow::FilmStrip(int index) const { return *filmStrip_.at(static_cast<size_t>(index)); }

std::string PlaybackWindow::StillsFolder() const { return AppSettings().ActiveFolders().StillsFolder; }

QImage PlaybackWindow::LoadPicture(const std::string& path) const {
  // Only the film strip loads through this; ShowStill calls LoadPictureSafe itself.
  return services_.loadPicture ? services_.loadPicture(path) : LoadPictureSafe(path);
}

void PlaybackWindow::Load() {
  Settings& settings = AppSettings();
  LocaliseControls(this);
  RestoreInnerPlace(*this, QPoint(Twips::ToPixels(settings.PlaybackWinX), Twips::ToPixels(settings.PlaybackWinY)));
  playback_->SetAVIControlsVisible(false);
  playback_->SetBastielStyle(true);
  playback_->SetUpdateOnSeek(true);
  playback_->SetHistoryDir(QString::fromStdString(StillsFolder()));
  playback_->SetSpeed(settings.PlaybackSpeed);
  // Clamped to what the cast can hold: 40000 becomes 32767 rather than wrapping to -25536.
  playback_->SetLoopImages(static_cast<int16_t>(std::clamp<int32_t>(settings.PlaybackRepeatLast, INT16_MIN, INT16_MAX)));
  playback_->SetLooping(settings.PlaybackLooping);
  toolbar_->Action("settings")->setChecked(settings.PlaybackSettings);
  toolbar_->Action("film")->setChecked(settings.PlaybackFilm);
  const int32_t today = TodayDayNumber(services_.clock ? *services_.clock : SystemClock::Instance());
  if (playback_->Date() != today) {
    playback_->SetDate(today);
    playback_->Reload();
  }
  // The states from the settings show before the first still.
  ArrangeWindow();
}

void PlaybackWindow::ArrangeWindow() {
  if (!playback_) return;  // still being built
  const Settings& settings = AppSettings();
  const bool shown = settings.PlaybackSettings;
  const bool film = settings.PlaybackFilm;
  // What the control's rows need with the font in use, for the rows that show now.
  // (Rows shown or hidden while the window is hidden leave the layouts' sizes stale.)
  for (QLayout* layout : playback_->findChildren<QLayout*>()) layout->invalidate();
  for (QWidget* part : playback_->findChildren<QWidget*>()) part->updateGeometry();
  const QSize needed = playback_->minimumSizeHint();
  const PlaybackArrangement arrangement = ArrangePlayback(shown, playback_->Looping(), needed.height());
  // The control's own minimum width counts only while it shows; hidden, the fixed minimum applies.
  const int least = shown ? std::max(arrangement.minimumWidth, needed.width()) : arrangement.minimumWidth;
  const int width = std::max(pictureFrame_->width(), least);
  optionsFrame_->resize(width, optionsFrame_->height());
  // The holder gets its width first: LayOutFilmStrip derives the squares from it and sets the
  // holder's height, which the window height below needs.
  filmHolder_->setGeometry(0, filmHolder_->y(), width, filmHolder_->height());
  LayOutFilmStrip();
  const int pictureBottom = pictureFrame_->y() + pictureFrame_->height();
  // With the picture ending at 240, a width of 409, the film shown and a 97-pixel control that is
  // not looping, the film is 83 high and the window 240 + 97 + 83 = 420; the control then starts
  // at 326 and its last 3 rows fall below the window.
  const int height = pictureBottom + (shown ? arrangement.controlHeight : 0) + (film ? filmHolder_->height() : 0);
  setFixedSize(width, height);
  filmHolder_->setVisible(film);
  filmHolder_->move(0, pictureBottom);
  playback_->setVisible(shown);
  playback_->setGeometry(0, height - arrangement.controlHeight + arrangement.controlOverhang, width,
                         arrangement.controlHeight);
}

void PlaybackWindow::LayOutFilmStrip() {
  // The qualifier is needed: inside the class the bare name finds this member, which takes no
  // width.
  const FilmStripLayout layout = vorlane::LayOutFilmStrip(filmHolder_->width());
  for (size_t i = 0; i < filmStrip_.size(); ++i) filmStrip_[i]->setGeometry(layout.images[i]);
  filmHolder_->resize(filmHolder_->width(), layout.height);
}

void PlaybackWindow::ShowStill(const std::string& path) {
  // Set before loading, so the toolbar works on this path even if decoding fails, and the check
  // after the message box can tell whether a newer still came.
  currentFile_ = path;
  const QImage picture = LoadPictureSafe(path);
  // A still that cannot be decoded leaves the previous picture, title and strip in place.
  if (picture.isNull()) return;
  std::string signer;
  // An invalid signature only delays the still: once the box closes it is shown, unless a newer
  // one came.
  if (!ReadSignature(path, signer) && !signatureBoxOpen_) {
    // Play goes on behind the box: stills arriving meanwhile show without a box of their own.
    signatureBoxOpen_ = true;
    ShowMessage(path + " has an invalid digital signature.", msgbox::kCritical, "", 5);
    signatureBoxOpen_ = false;
    if (currentFile_ != path) return;  // a newer still is shown already
  }
  currentFileTime_ = QFileInfo(QString::fromStdString(path)).lastModified();
  pictureFrame_->SetPicture(picture);
  setWindowTitle(QString::fromStdString(ProductName() + " - Playback (" + AfterLastSlash(path) + ")"));
  UpdateFilmStrip();
}

// Moves pictures between squares where it can and loads just the names that no square holds, so a
// single step forwards or back costs at most one load.
void PlaybackWindow::UpdateFilmStrip() {
  if (!AppSettings().PlaybackFilm) return;
  const QString current = playback_->GetOtherFrame(0);
  const QString& middle = filmTags_[2];
  if (!middle.isEmpty() && middle == current) return;
  // The direction decides which end is filled first, so that a picture is read before its square
  // is overwritten. Going from C to D with A B C D E held, the left end takes B from square 1
  // first; going back to B, the right end takes D from square 3 first. It is fixed before the loop
  // because middle refers to a tag the loop changes.
  const bool downwards = !middle.isEmpty() && QString::compare(middle, current, Qt::CaseSensitive) > 0;
  for (int step = 0; step < 5; ++step) {
    const int n = downwards ? 4 - step : step;
    const QString wanted = playback_->GetOtherFrame(n - 2);
    const auto holder = std::find(filmTags_.begin(), filmTags_.end(), wanted);
    FilmImage* image = filmStrip_[static_cast<size_t>(n)];
    if (holder != filmTags_.end()) {
      const size_t from = static_cast<size_t>(holder - filmTags_.begin());
      if (from != static_cast<size_t>(n)) image->setPixmap(filmStrip_[from]->pixmap());
    } else if (!wanted.isEmpty()) {
      image->setPixmap(QPixmap::fromImage(LoadPicture(StillsFolder() + wanted.toStdString())));
    } else {
      image->setPixmap(QPixmap());
    }
    // Updated within the pass, so later searches see what the squares hold now.
    filmTags_[static_cast<size_t>(n)] = wanted;
  }
}

void PlaybackWindow::OnLoadingSequence(int16_t state) {
  // Made at need for whatever state comes first and dropped at state 2, so the next load gets a
  // new form.
  if (!pleaseWait_) pleaseWait_ = new DummyForm(this);
  switch (state) {
    case 0:
      setCursor(Qt::BusyCursor);
      // Disabled before the event passes of state 1, so the user cannot click in the window while
      // the control is loading.
      setEnabled(false);
      pleaseWait_->Start("Please wait, populating history", this);
      break;
    case 1: QCoreApplication::processEvents(); break;
    case 2:
      pleaseWait_->Unload();
      pleaseWait_ = nullptr;
      setEnabled(true);
      unsetCursor();
      break;
    default: break;
  }
}

void PlaybackWindow::closeEvent(QCloseEvent* event) {
  // An export in progress works on this window's control: it is cancelled and the window stays.
  if (aviWindow_ && aviWindow_->Exporting()) {
    aviWindow_->CancelExport();
    event->ignore();
    return;
  }
  Settings& settings = AppSettings();
  const QPoint place = InnerPlace(*this);
  settings.PlaybackWinX = static_cast<int32_t>(std::nearbyint(Twips::FromPixels(place.x())));
  settings.PlaybackWinY = static_cast<int32_t>(std::nearbyint(Twips::FromPixels(place.y())));
  settings.PlaybackSpeed = playback_->Speed();
  settings.PlaybackRepeatLast = playback_->LoopImages();
  settings.PlaybackLooping = playback_->Looping();
  if (aviWindow_) aviWindow_->close();
  // Deletion after close is deferred, so this flag tells PlaybackOpener that the window is no
  // longer usable although its pointer is still set.
  unloaded_ = true;
  event->accept();
}

}  // namespace vorlane
