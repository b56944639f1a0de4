/*
 * Drives the small service windows without a user: the status window, the registry of settings
 * pages, the please-wait boxes and the splash screen. Clicks and keys are sent straight to the
 * widgets, and time is replaced by ManualUiTimer, whose Fire stands for the elapsed interval.
 * Windows that close themselves are watched by QPointer; their deletion is deferred, so
 * RunDeferredDeletes has to run before a pointer is checked for null. Settings pages run against a
 * fake host and factory that the fixture installs and takes out again.
 */
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "app/common/desktop_log.h"
#include "app/ui/windows/please_wait.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/windows/splash.h"
#include "app/ui/windows/status_window.h"
#include "platform/core/errors.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

// deleteLater only posts an event; with a null receiver this delivers the pending ones for all
// objects at once.
void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QRect ScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

template <class T>
T* Child(QWidget* window, const char* name) {
  return window ? window->findChild<T*>(name) : nullptr;
}

TEST(StatusWindow, StartShowsWithoutFocusInTheBottomRightCorner) {
  StatusWindow status;
  status.Start();
  QWidget* window = status.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), "StatusWindow");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Status");
  EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(window->windowFlags() & Qt::Tool);
  EXPECT_TRUE(Child<QPushButton>(window, "CancelNow")->isEnabled());
  // The frame, not the client area, has to touch the corner, so title bar and borders count.
  const QRect frame = window->frameGeometry();
  EXPECT_EQ(frame.right(), ScreenArea().right());
  EXPECT_EQ(frame.bottom(), ScreenArea().bottom());

  StatusWindow noCancel;
  noCancel.Start("Archive Status", false);
  EXPECT_EQ(noCancel.Window()->windowTitle(), "Archive Status");
  EXPECT_FALSE(Child<QPushButton>(noCancel.Window(), "CancelNow")->isEnabled());
}

// Cancel and Escape only raise a flag for the caller to read; neither closes the window.
TEST(StatusWindow, CancelAndEscapeSetCanceled) {
  StatusWindow status;
  status.Start();
  EXPECT_FALSE(status.Canceled());
  Child<QPushButton>(status.Window(), "CancelNow")->click();
  EXPECT_TRUE(status.Canceled());
  EXPECT_NE(status.Window(), nullptr);  // nothing else happens

  StatusWindow byKey;
  byKey.Start();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(byKey.Window(), &escape);
  EXPECT_TRUE(byKey.Canceled());
  EXPECT_TRUE(byKey.Window()->isVisible());
}

TEST(StatusWindow, GrowsToItsLongestLineInItsCorner) {
  StatusWindow status;
  status.Start("FTP Upload Status");
  QWidget* window = status.Window();
  auto* list = Child<QListWidget>(window, "List");
  const int designed = window->width();
  status.AddItem("Connected");
  EXPECT_EQ(window->width(), designed);

  for (int i = 0; i < 12; ++i) status.AddItem("Uploading 26121710300" + std::to_string(10 + i) + ".jpg");
  status.AddItem("Current directory is now /srv/cameras/front-door");
  QApplication::processEvents();
  EXPECT_GT(window->width(), designed);
  // Row 1 is the first upload line, the last row the longest text. Each is scrolled into view
  // first because visualItemRect counts from the viewport.
  for (int row : {1, list->count() - 1}) {
    list->scrollToItem(list->item(row));
    EXPECT_LE(list->visualItemRect(list->item(row)).right(), list->viewport()->width() - 1) << row;
  }
  auto* cancel = Child<QPushButton>(window, "CancelNow");
  EXPECT_LE(qAbs(cancel->geometry().center().x() - window->width() / 2), 1);
  EXPECT_EQ(window->frameGeometry().right(), ScreenArea().right());
  EXPECT_EQ(window->frameGeometry().bottom(), ScreenArea().bottom());

  status.AddItem(std::string(2000, 'x'));  // scrolls instead
  // Growth stops at half the available width, however long the line.
  EXPECT_LE(window->width(), ScreenArea().width() / 2);
}

TEST(StatusWindow, KeepsAtMost32767Lines) {
  StatusWindow status;
  for (int i = 1; i <= StatusWindow::kMaxLines; ++i) status.AddItem(std::to_string(i));
  auto* list = Child<QListWidget>(status.Window(), "List");
  ASSERT_EQ(list->count(), 32767);
  // The list is full with 1 to 32767. One more line drops "1", so "2" moves to row 0 and the new
  // line takes row 32766.
  status.AddItem("last");
  ASSERT_EQ(list->count(), 32767);
  EXPECT_EQ(list->item(0)->text(), "2");
  EXPECT_EQ(list->item(32766)->text(), "last");
  EXPECT_EQ(list->currentRow(), 32766);
  EXPECT_FALSE(status.Window()->isVisible());  // never started: the lines are collected unseen
}

TEST(StatusWindow, FinishedLaterStaysUntilItsTimerFires) {
  auto timer = std::make_unique<ManualUiTimer>();
  // The raw pointer is kept to fire the timer after ownership has moved; it is not used after
  // Fire, which ends the window.
  ManualUiTimer* hide = timer.get();
  auto status = std::make_unique<StatusWindow>(std::move(timer));
  status->Start("FTP Upload Status");
  status->AddItem("Uploading");
  QPointer<QWidget> window = status->Window();
  status->Finished(false);
  EXPECT_TRUE(hide->IsActive());
  EXPECT_EQ(hide->Interval(), std::chrono::milliseconds(5000));
  status.reset();  // the job may end before the window closes
  // Would delete the window now if ending StatusWindow had asked for it.
  RunDeferredDeletes();
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(Child<QPushButton>(window, "CancelNow")->isEnabled());
  hide->Fire();
  RunDeferredDeletes();
  EXPECT_TRUE(window.isNull());
}

TEST(StatusWindow, FinishedNowClosesAtOnce) {
  StatusWindow status;
  status.Start();
  QPointer<QWidget> window = status.Window();
  status.Finished();
  RunDeferredDeletes();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(status.Window(), nullptr);
  // Lines are taken before Start but no longer after Finished, and no new window appears.
  status.AddItem("after");  // ignored
  EXPECT_EQ(status.Window(), nullptr);
}

// A host window that counts what it is asked to do.
class FakeHost : public QObject, public SettingsPageHost {
 public:
  // The counts live in the factory, so they outlast a host that a test deletes.
  explicit FakeHost(std::map<std::string, int>& activations) : activations_(activations) {}
  QObject* Window() override { return this; }
  // page_ and modal_ are stored before the error is raised; page_ keeps the spelling of this call,
  // under which Activate counts.
  void Load(const std::string& page, int32_t modal) override {
    page_ = page;
    modal_ = modal;
    if (page == "Broken") RaiseError(err::kCannotCreateObject);
  }
  void Activate() override { ++activations_[page_]; }
  int32_t modal_ = -1;

 private:
  std::map<std::string, int>& activations_;
  std::string page_;
};

// Hands out hosts without keeping ownership: last is for looking at, and it dangles once the host
// is deleted. "Unknown" gets no host and is not counted in created.
class FakeHostFactory : public SettingsHostFactory {
 public:
  SettingsPageHost* CreateHost(const std::string& page) override {
    if (page == "Unknown") return nullptr;
    ++created;
    last = new FakeHost(activations);
    return last;
  }
  int created = 0;
  FakeHost* last = nullptr;
  std::map<std::string, int> activations;
};

class ShowSettingsPageTest : public ::testing::Test {
 protected:
  ShowSettingsPageTest() : previous_(InstallSettingsHostFactory(&factory_)) {}
  ~ShowSettingsPageTest() override {
    // Both are undone before factory_ dies; a log sink set by a test refers to that test's local
    // vector, which is already gone here.
    InstallSettingsHostFactory(previous_);
    SetDesktopLogSink({});
  }
  FakeHostFactory factory_;
  SettingsHostFactory* previous_;
};

TEST_F(ShowSettingsPageTest, OneHostPerPageNameWithoutCase) {
  ShowSettingsPage("EmailSet", 0);
  ShowSettingsPage("EMAILSET", 1);
  // The second call finds the open host: it is not created or loaded again, so modal_ keeps 0
  // although 1 was passed.
  EXPECT_EQ(factory_.created, 1);
  EXPECT_EQ(factory_.last->modal_, 0);
  EXPECT_EQ(factory_.activations["EmailSet"], 1);
  EXPECT_EQ(OpenSettingsPage("emailset"), factory_.last);

  // Deleting the object is enough to drop its entry; the next ShowSettingsPage builds a second
  // host.
  delete factory_.last;  // the window closes
  EXPECT_EQ(OpenSettingsPage("EmailSet"), nullptr);
  ShowSettingsPage("emailSet", 1);
  EXPECT_EQ(factory_.created, 2);
  EXPECT_EQ(factory_.last->modal_, 1);
  delete factory_.last;
}

TEST_F(ShowSettingsPageTest, UnavailablePageLogsAndOpensNothing) {
  std::vector<std::string> lines;
  SetDesktopLogSink([&](const std::string& line) { lines.push_back(line); });
  ShowSettingsPage("Unknown", 0);
  EXPECT_EQ(lines, std::vector<std::string>{"Settings page Unknown is not available"});
  EXPECT_EQ(OpenSettingsPage("Unknown"), nullptr);

  InstallSettingsHostFactory(nullptr);
  ShowSettingsPage("VideoSet", 1);
  EXPECT_EQ(lines.back(), "Settings page VideoSet is not available");
}

TEST_F(ShowSettingsPageTest, ALoadErrorReachesTheCallerAndDropsTheEntry) {
  try {
    ShowSettingsPage("Broken", 0);
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.number, err::kCannotCreateObject);
  }
  EXPECT_EQ(OpenSettingsPage("Broken"), nullptr);
  // Taken before the deferred deletes run, while last still points to a living host.
  QPointer<QObject> window = factory_.last;
  RunDeferredDeletes();
  EXPECT_TRUE(window.isNull());
}

// Sets the default locale for one test.
class LocaleScope {
 public:
  explicit LocaleScope(const QLocale& locale) : saved_(QLocale()) { QLocale::setDefault(locale); }
  ~LocaleScope() { QLocale::setDefault(saved_); }

 private:
  QLocale saved_;
};

TEST(PleaseWait, EastAsianLocalesGetTheirFontOnePointLarger) {
  // Both boxes are measured against the application font: one point larger for ja_JP, unchanged
  // for en_US.
  const qreal designed = QGuiApplication::font().pointSizeF();
  {
    LocaleScope japanese(QLocale("ja_JP"));
    DummyForm box;
    box.Start("Loading", nullptr);
    const QFont font = box.Label()->font();
    EXPECT_DOUBLE_EQ(font.pointSizeF(), designed + 1);
    EXPECT_EQ(font.families().value(0), QString::fromUtf8("\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"));
    EXPECT_EQ(font.families().value(1), "Noto Sans CJK JP");
  }
  {
    LocaleScope english(QLocale("en_US"));
    DummyProgressForm box;
    box.Start("Loading", nullptr);
    EXPECT_DOUBLE_EQ(box.Label()->font().pointSizeF(), designed);
    EXPECT_EQ(box.Label()->font().family(), QGuiApplication::font().family());
  }
  // Passing the locale directly leaves the default alone; value(0) gives an empty string instead
  // of failing on an empty list.
  EXPECT_EQ(PleaseWaitFont(QFont(), QLocale("ko_KR")).families().value(0), QString::fromUtf8("\uAD74\uB9BC"));
  EXPECT_EQ(PleaseWaitFont(QFont(), QLocale("zh_TW")).families().value(0),
            QString::fromUtf8("\u65B0\u7D30\u660E\u9AD4"));
  EXPECT_EQ(PleaseWaitFont(QFont(), QLocale("zh_CN")).families().value(0), QString::fromUtf8("\u5B8B\u4F53"));
}

TEST(PleaseWait, DummyFormSizesToItsTextAndKeepsItsFirstPlaceWithoutAnOwner) {
  DummyForm box;
  // Read before Start, to show that resizing to the text leaves the top left corner in place.
  const QPoint first = box.pos();
  const QRect area = ScreenArea();
  EXPECT_NEAR(first.x() + box.width() / 2, area.center().x(), 1);  // first placed in the centre
  box.Start("Please wait & see, reading a long history of stills", nullptr);
  EXPECT_TRUE(box.isVisible());
  EXPECT_FALSE(box.isModal());
  EXPECT_EQ(box.pos(), first);
  const QLabel* label = box.Label();
  EXPECT_EQ(label->text(), "Please wait & see, reading a long history of stills");
  EXPECT_EQ(label->pos(), QPoint(8, 8));
  // 8 pixels of margin on each side: a label of 300 x 20 gives a box of 316 x 36.
  EXPECT_EQ(box.size(), QSize(label->width() + 16, label->height() + 16));
}

TEST(PleaseWait, BoxesCentreOnTheirOwner) {
  QWidget owner;
  owner.setGeometry(40, 30, 500, 400);
  owner.show();
  // Created with new because Unload ends in their deletion. Start and Unload are reached through
  // the concrete type, found by dynamic_cast, as QDialog has neither.
  for (QDialog* made : std::initializer_list<QDialog*>{new DummyForm, new DummyProgressForm}) {
    QPointer<QDialog> box = made;
    if (auto* plain = dynamic_cast<DummyForm*>(made)) plain->Start("Working", &owner);
    if (auto* progress = dynamic_cast<DummyProgressForm*>(made)) progress->Start("Working", &owner);
    EXPECT_EQ(box->parentWidget(), &owner);
    const QRect o = owner.frameGeometry();
    const QRect b = box->frameGeometry();
    // Half of the spare width, rounded toward zero: an owner frame at 40, 500 wide, and a box 201
    // wide give 40 + 149 = 189.
    EXPECT_EQ(b.left(), o.left() + (o.width() - b.width()) / 2);
    EXPECT_EQ(b.top(), o.top() + (o.height() - b.height()) / 2);
    if (auto* plain = dynamic_cast<DummyForm*>(made)) plain->Unload();
    if (auto* progress = dynamic_cast<DummyProgressForm*>(made)) progress->Unload();
    RunDeferredDeletes();
    EXPECT_TRUE(box.isNull());
  }
}

TEST(PleaseWait, ProgressBoxLaysOutBelowItsTextAndCentresOnTheScreen) {
  DummyProgressForm box;
  box.Start("Exporting frames\nto the AVI file, please wait", nullptr);
  const QRect area = ScreenArea();
  const QRect frame = box.frameGeometry();
  EXPECT_LE(qAbs(frame.center().x() - area.center().x()), 1);
  EXPECT_LE(qAbs(frame.center().y() - area.center().y()), 1);

  const QLabel* label = box.Label();
  const QRect bar = box.Progress()->geometry();
  const QRect cancel = box.findChild<QPushButton*>("Cancel")->geometry();
  // Where the label draws its two lines, in the box.
  const QRect text = label->fontMetrics()
                         .boundingRect(label->contentsRect(), static_cast<int>(label->alignment()), label->text())
                         .translated(label->pos());
  EXPECT_TRUE(label->geometry().contains(text));
  for (const QRect& part : {text, bar, cancel}) EXPECT_TRUE(box.rect().contains(part)) << part.x() << "," << part.y();
  EXPECT_GT(bar.top(), text.bottom());
  EXPECT_FALSE(cancel.intersects(bar));
  EXPECT_FALSE(cancel.intersects(text));
  // As much room left of the bar and of the button as right of them.
  EXPECT_EQ(bar.left(), box.width() - 1 - bar.right());
  // An odd remainder cannot be split evenly, so one pixel is allowed.
  EXPECT_LE(qAbs(cancel.left() - (box.width() - 1 - cancel.right())), 1);

  EXPECT_FALSE(box.Cancelled());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&box, &escape);
  EXPECT_TRUE(box.Cancelled());
  EXPECT_TRUE(box.isVisible());
  // A new Start clears the flag, so a box can be used again.
  box.Start("Again", nullptr);
  EXPECT_FALSE(box.Cancelled());
}

TEST(Splash, ShowsOursOrTheBrandingPicture) {
  testing::TempFolder dir;
  QImage branded(100, 50, QImage::Format_RGB32);
  branded.fill(Qt::green);
  ASSERT_TRUE(branded.save(QString::fromStdString(dir / "splash.png")));
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // Splash reads it.
  std::ofstream(dir / "broken.png") << "no picture";

  struct Case {
    std::string picture;
    QSize size;
  };
  // A missing file falls back to the built-in 272 x 144 picture; a file that exists but is no
  // picture gives an empty label with a null pixmap.
  for (const Case& c : std::vector<Case>{{"", {272, 144}},
                                         {dir / "missing.png", {272, 144}},
                                         {dir / "splash.png", {100, 50}},
                                         {dir / "broken.png", {0, 0}}}) {
    Splash splash(c.picture);
    EXPECT_EQ(splash.objectName(), "Splash");
    EXPECT_EQ(splash.Graphic()->size(), c.size) << c.picture;
    EXPECT_EQ(splash.Graphic()->pixmap().isNull(), c.size.isEmpty()) << c.picture;
  }
}

TEST(Splash, UnloadsWhenItsTimerFires) {
  auto timer = std::make_unique<ManualUiTimer>();
  ManualUiTimer* unload = timer.get();
  // Made with new, since the splash deletes itself when its timer fires.
  QPointer<Splash> splash = new Splash("", std::move(timer));
  splash->show();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(splash->geometry().center(), screen.center());
  // Showing alone does not start the timer; EnableUnloadTimer does, with 1000 ms.
  EXPECT_FALSE(unload->IsActive());
  splash->EnableUnloadTimer();
  EXPECT_EQ(unload->Interval(), std::chrono::milliseconds(1000));
  unload->Fire();
  RunDeferredDeletes();
  EXPECT_TRUE(splash.isNull());
}

}  // namespace
}  // namespace vorlane
