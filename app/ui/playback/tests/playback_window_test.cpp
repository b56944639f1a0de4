#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QScreen>
#include <QUrl>

#include "app/ui/kit/zoom_box.h"
#include "app/ui/playback/printer_factory.h"
#include "app/ui/playback/tests/playback_window_fixture.h"
#include "app/ui/video/video_toolbar.h"
#include "avi/tests/ffmpeg_reader.h"

namespace vorlane::testing {
namespace {

// Counts the sequence loads that start while action runs, taking a LoadingSequence signal with
// state 0 as one load. Signals sent after action returns are not counted.
int Reloads(PlaybackControl& control, const std::function<void()>& action) {
  int count = 0;
  auto connection = QObject::connect(&control, &PlaybackControl::LoadingSequence, [&](int16_t state) {
    if (state == 0) ++count;
  });
  action();
  // The handler refers to the local count, so it must be gone before this function returns.
  QObject::disconnect(connection);
  return count;
}

// Sends a left press and release straight to the widget, without the event queue, so the effect
// can be checked as soon as this returns. The point (5, 5) must lie inside the widget.
void Click(QWidget* widget) {
  const QPointF at(5, 5);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // In a release event the set of held buttons no longer contains the released one, hence
    // NoButton there.
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

TEST(PlaybackDayNumber, CountsFromTheLastDayOf1969) {
  struct Case {
    int year, month, day;
    int32_t number;
  };
  for (Case c : {Case{1969, 12, 31, 0}, Case{1970, 1, 1, 1}, Case{2024, 6, 1, 19876}}) {
    // One minute before midnight shows that the time of day does not push the number on to the
    // next day. 1 June 2024 is 19875 days after 1 January 1970, which itself has number 1, so
    // 19876.
    FakeClock clock(LocalTime(c.year, c.month, c.day, 23, 59));
    EXPECT_EQ(TodayDayNumber(clock), c.number) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST_F(PlaybackWindowTest, LoadReloadsOnlyWhenTheControlShowsAnotherDay) {
  AddStills(3);
  PlaybackWindow& w = Open();
  EXPECT_EQ(w.objectName(), "Playback");
  EXPECT_EQ(w.Playback().Date(), 19876);
  EXPECT_EQ(w.Playback().HistoryDir().toStdString(), folders.StillsFolder);
  EXPECT_EQ(w.Playback().GetOtherFrame(0).isEmpty(), false);

  EXPECT_EQ(Reloads(w.Playback(), [&] { w.Load(); }), 0);
  // The date changes outside the counted action, so the one load counted next belongs to Load,
  // which brings the control back to today.
  w.Playback().SetDate(19000);
  EXPECT_EQ(Reloads(w.Playback(), [&] { w.Load(); }), 1);
  EXPECT_EQ(w.Playback().Date(), 19876);
}

TEST_F(PlaybackWindowTest, ArrangesTheControlAndTheFilmStripByTheSettingsAndLooping) {
  struct Case {
    bool shown, looping, film;
    int width;       // at least the minimum for the state; the picture is 306 wide
    // Six gaps of 2 pixels leave 306 - 12 = 294 for five squares of 58.8, and the larger middle
    // one adds 4: 62.8, cut to 62. Likewise 353 gives 72 and 409 gives 83.
    int filmHeight;  // five squares across that width
    int overhang;    // how far the control reaches below the window
  };
  const Case cases[] = {
      {false, false, false, 306, 62, 0}, {false, true, true, 306, 62, 0}, {true, true, false, 353, 72, 0},
      {true, true, true, 353, 72, 0},    {true, false, false, 409, 83, 3}, {true, false, true, 409, 83, 3},
  };
  PlaybackWindow& w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "settings " << c.shown << " looping " << c.looping << " film " << c.film);
    settings.PlaybackSettings = c.shown;
    settings.PlaybackFilm = c.film;
    w.Playback().SetLooping(c.looping);
    w.ArrangeWindow();
    EXPECT_EQ(w.width(), c.width);
    EXPECT_EQ(w.OptionsFrame().width(), c.width);
    EXPECT_EQ(w.FilmHolder().isVisibleTo(&w), c.film);
    // Checked in the rows without film too: a hidden strip still gets its place and size, and only
    // its visibility and the window's height differ.
    EXPECT_EQ(w.FilmHolder().geometry(), QRect(0, 240, c.width, c.filmHeight));
    EXPECT_EQ(w.Playback().isVisibleTo(&w), c.shown);
    const int controlHeight = c.shown ? w.Playback().height() : 0;
    if (c.shown) {
      EXPECT_GE(w.Playback().height(), c.looping ? 39 : 97);
      EXPECT_EQ(w.Playback().width(), c.width);
      // QRect's bottom() is top + height - 1, hence the + 1. With settings shown, no looping and
      // the film on, the control starts at 240 + 83 + 3 = 326, so its last 3 pixels fall below the
      // window.
      EXPECT_EQ(w.Playback().geometry().bottom() + 1, w.height() + c.overhang);
      EXPECT_GE(w.Playback().y(), 240 + (c.film ? c.filmHeight : 0));
    }
    EXPECT_EQ(w.height(), 240 + controlHeight + (c.film ? c.filmHeight : 0));
  }
}

TEST_F(PlaybackWindowTest, FilmStripSquaresStandTwoPixelsApartWithALargerMiddleOne) {
  settings.PlaybackFilm = true;
  PlaybackWindow& w = Open();
  settings.PlaybackSettings = false;
  w.ArrangeWindow();  // 306 wide: squares of 58.8 pixels
  // The squares start 60.8 pixels apart from x = 2, cut to whole pixels: 2, 62.8 and, for the
  // last, 245.2. The middle one would start at 123.6 but grows by 2 on each side, so it starts at
  // 121.6 and is 62 wide.
  EXPECT_EQ(w.FilmStrip(0).geometry(), QRect(2, 2, 58, 58));
  EXPECT_EQ(w.FilmStrip(1).geometry(), QRect(62, 2, 58, 58));
  EXPECT_EQ(w.FilmStrip(2).geometry(), QRect(121, 0, 62, 62));
  EXPECT_EQ(w.FilmStrip(4).geometry(), QRect(245, 2, 58, 58));
}

TEST_F(PlaybackWindowTest, ZoomButtonsStopAtTheirEnds) {
  // The level carries over from step to step, so the order of the rows matters. The flags are the
  // buttons' expected enabled states after the step: -3 and 2 are the ends, and 0 turns off the
  // native button.
  struct Step {
    const char* key;
    int level;
    bool out, native, in;
  };
  const Step steps[] = {
      {"zoomout", -1, true, true, true},  {"zoomout", -2, true, true, true}, {"zoomout", -3, false, true, true},
      {"zoomnative", 0, true, false, true}, {"zoomin", 1, true, true, true},  {"zoomin", 2, true, true, false},
  };
  AddStills(1);
  PlaybackWindow& w = Open();
  for (const Step& step : steps) {
    w.ButtonClick(step.key);
    SCOPED_TRACE(step.key);
    EXPECT_EQ(w.PictureFrame().ZoomLevel(), step.level);
    EXPECT_EQ(settings.PlaybackZoomLevel, step.level);
    EXPECT_EQ(w.Toolbar().Action("zoomout")->isEnabled(), step.out);
    EXPECT_EQ(w.Toolbar().Action("zoomnative")->isEnabled(), step.native);
    EXPECT_EQ(w.Toolbar().Action("zoomin")->isEnabled(), step.in);
  }
  // Level 2 shows the 64 x 48 still at four times its size, with 4 pixels more in each direction:
  // 260 x 196.
  EXPECT_EQ(w.PictureFrame().size(), QSize(64 * 4 + 4, 48 * 4 + 4));
  // The picture's 260 is narrower than the 409 the control needs with settings shown and no
  // looping, so 409 wins.
  EXPECT_EQ(w.width(), 64 * 4 + 4 > 409 ? 64 * 4 + 4 : 409);
}

TEST_F(PlaybackWindowTest, OneStillStepsLoadOneFilmPictureAndClicksMoveByTheirOffset) {
  const std::vector<std::string> names = AddStills(10);
  settings.PlaybackFilm = true;
  PlaybackWindow& w = Open();
  PlaybackControl& control = w.Playback();
  // The position in names of the still shown now. A still not in the list gives 10, the size of
  // names, so the ASSERT below would fail.
  auto currentIndex = [&] {
    const std::string current = control.GetOtherFrame(0).toStdString();
    return static_cast<int>(std::find(names.begin(), names.end(), current) - names.begin());
  };
  // GotoFrame takes an offset and not a position, so the difference leads to still 4 from wherever
  // the window opened. Still 4 has two neighbours on both sides, which fills the strip.
  control.GotoFrame(4 - currentIndex());
  ASSERT_EQ(currentIndex(), 4);
  // Drops the loads made by opening and by the jump, so the next checks see single steps only.
  TakeFilmLoads();

  control.GotoFrame(1);
  // The strip moves from stills 2 to 6 on to 3 to 7. Only still 7 is new; the other four pictures
  // must be reused.
  EXPECT_EQ(TakeFilmLoads(), std::vector<std::string>{folders.StillsFolder + names[7]});
  control.GotoFrame(-1);
  // Going back shows stills 2 to 6 again, and still 2 had left the strip, so it alone is loaded.
  EXPECT_EQ(TakeFilmLoads(), std::vector<std::string>{folders.StillsFolder + names[2]});

  struct Case {
    int image;
    int moved;
  };
  // A click moves by the image's number less 2, as image 2 is the current still; that one is left
  // out.
  for (Case c : {Case{0, -2}, Case{1, -1}, Case{3, 1}, Case{4, 2}}) {
    control.GotoFrame(4 - currentIndex());
    Click(&w.FilmStrip(c.image));
    EXPECT_EQ(currentIndex(), 4 + c.moved) << "image " << c.image;
  }
}

TEST_F(PlaybackWindowTest, CopyPutsThePictureThePathAndTheFileOnTheClipboard) {
  const std::string name = AddStill(9, 0, 0);
  PlaybackWindow& w = Open();
  w.ShowStill(folders.StillsFolder + name);
  w.ButtonClick("copy");
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage());
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(64, 48));
  EXPECT_EQ(data->text().toStdString(), folders.StillsFolder + name);
  // Stops the test here on a wrong count, as the next line reads the first entry.
  ASSERT_EQ(data->urls().size(), 1);
  EXPECT_EQ(data->urls()[0], QUrl::fromLocalFile(QString::fromStdString(folders.StillsFolder + name)));
}

TEST_F(PlaybackWindowTest, InformationNamesTheStillAndItsSignature) {
  PlaybackWindow& w = Open();  // no stills today
  // The three buttons need a still, so with none shown they must give the same plain message, one
  // request each.
  for (const char* key : {"info", "copy", "print"}) w.ButtonClick(key);
  ASSERT_EQ(messages.Requests().size(), 3u);
  for (const MessageRequest& request : messages.Requests()) {
    EXPECT_EQ(request.prompt, "No still is currently displayed");
    EXPECT_EQ(request.style, 0);
  }

  const std::string good = AddStill(9, 0, 0);
  const std::string bad = AddStill(9, 0, 1, false);
  w.ShowStill(folders.StillsFolder + good);
  w.ButtonClick("info");
  EXPECT_EQ(messages.Requests().back().style, 64);
  // A find result of 0 means the prompt starts with this text. The time after it is not compared,
  // only the signature line at the end.
  EXPECT_EQ(messages.Requests().back().prompt.find("Still: " + folders.StillsFolder + good + "\r\nTime: "), 0u);
  EXPECT_TRUE(messages.Requests().back().prompt.ends_with("\r\nSignature: Camera 1 20240601"));

  w.ShowStill(folders.StillsFolder + bad);
  // The box comes from ShowStill itself, before any button is pressed. The still is shown all the
  // same, as the file and title checks below confirm.
  const MessageRequest invalid = messages.Requests().back();
  EXPECT_EQ(invalid.prompt, folders.StillsFolder + bad + " has an invalid digital signature.");
  EXPECT_EQ(invalid.style, 16);
  EXPECT_EQ(invalid.timeOutSeconds, 5);
  EXPECT_EQ(w.CurrentFile(), folders.StillsFolder + bad);
  // substr(7) cuts off the day folder and its slash, "240601/", leaving the bare file name.
  EXPECT_EQ(w.windowTitle().toStdString(), "Vorlane - Playback (" + bad.substr(7) + ")");
  w.ButtonClick("info");
  EXPECT_EQ(messages.Requests().back().style, 16);
  EXPECT_TRUE(messages.Requests().back().prompt.ends_with("\r\nNo signature found"));

  // A still that cannot be read leaves the picture; the buttons then act on its path.
  const QImage before = w.PictureFrame().Picture();
  w.ShowStill(folders.StillsFolder + "240601/missing.jpg");
  EXPECT_EQ(w.CurrentFile(), folders.StillsFolder + "240601/missing.jpg");
  EXPECT_EQ(w.PictureFrame().Picture(), before);
}

// Answers the first signature box by stepping to the next still, as playing on would.
class SteppingMessages final : public MessageService {
 public:
  std::function<void()> during;
  std::vector<MessageRequest> requests;
  int32_t Show(const MessageRequest& request) override {
    requests.push_back(request);
    // The hook is emptied before it runs, so a box raised from inside it would be recorded without
    // running the hook again.
    if (during) std::exchange(during, nullptr)();
    return msgbox::kOK;
  }
};

TEST_F(PlaybackWindowTest, UnsignedStillsArrivingDuringTheBoxShowWithoutABox) {
  const std::string first = AddStill(9, 0, 0, false);
  const std::string second = AddStill(9, 0, 1, false, 200);
  PlaybackWindow& w = Open();
  SteppingMessages boxes;
  // Takes the place of the fixture's message service until the test ends, so the boxes are counted
  // in boxes and not in messages.
  ScopedMessageService scoped(boxes);
  // Runs inside the first still's box: ShowStill for the second still is nested in the ShowStill
  // call for the first.
  boxes.during = [&] { w.ShowStill(folders.StillsFolder + second); };
  w.ShowStill(folders.StillsFolder + first);
  EXPECT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(w.CurrentFile(), folders.StillsFolder + second);
  // The first still has grey 28 and the second 200, so this pixel shows that the outer call did
  // not put its older picture back once the box closed.
  EXPECT_EQ(qGray(w.PictureFrame().Picture().pixel(5, 5)), 200);  // the newer still stays shown
  // With no box open any more, an unsigned still raises one again, which makes two.
  w.ShowStill(folders.StillsFolder + first);
  EXPECT_EQ(boxes.requests.size(), 2u);
}

class PdfPrinters final : public PrinterFactory {
 public:
  explicit PdfPrinters(std::string path) : path_(std::move(path)) {}
  // Makes a fresh printer for each request that writes to the given path, so printing needs no
  // real device and its result can be read back.
  std::unique_ptr<QPrinter> DefaultPrinter() override {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path_));
    return printer;
  }

 private:
  std::string path_;
};

TEST_F(PlaybackWindowTest, PrintsThePictureWithItsDateAndSignature) {
  const std::string name = AddStill(9, 0, 0);
  PdfPrinters printers(home / "still.pdf");
  // Set before Open, which passes services to the window.
  services.printers = &printers;
  PlaybackWindow& w = Open();
  w.ShowStill(folders.StillsFolder + name);
  w.ButtonClick("print");
  EXPECT_TRUE(messages.Requests().empty());
  // Needs the pdftotext program on the machine. The last argument, "-", sends the text to standard
  // output, where the checks look for it.
  const ProgramRun text = RunProgram({"pdftotext", "-layout", home / "still.pdf", "-"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("File Date/Time: "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Signature: Camera 1 20240601"), std::string::npos) << text.out;
}

TEST_F(PlaybackWindowTest, APrinterThatFailsGivesTheMessage) {
  const std::string name = AddStill(9, 0, 0);
  // The folder does not exist, so the PDF file cannot be created and printing fails without any
  // faked error.
  PdfPrinters printers(home / "no such folder/still.pdf");
  services.printers = &printers;
  PlaybackWindow& w = Open();
  w.ShowStill(folders.StillsFolder + name);
  w.ButtonClick("print");
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(messages.Requests()[0].prompt, "There was an error printing this image.");
  EXPECT_EQ(messages.Requests()[0].style, 64);
}

// The stored place is the inner area's, and reopening puts the inner area there: the window does
// not move by its title bar's height on each run. A place off every screen comes back onto one.
TEST_F(PlaybackWindowTest, ThePlaceRoundTripsAndStaysOnTheScreen) {
  settings.PlaybackWinX = 1500;  // 100 px
  settings.PlaybackWinY = 750;   // 50 px
  // One run would not reveal a drift. If closing stored the frame's corner and opening placed the
  // inner area there, the window would shift with each run.
  for (int run = 0; run < 3; ++run) {
    PlaybackWindow& w = Open();
    w.show();
    // Lets the window system place and frame the window before its geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(w.geometry().topLeft(), QPoint(100, 50)) << "run " << run;
    EXPECT_NE(w.frameGeometry().topLeft(), w.geometry().topLeft());  // the platform draws a frame
    w.close();
    EXPECT_EQ(settings.PlaybackWinX, 1500) << "run " << run;
    EXPECT_EQ(settings.PlaybackWinY, 750) << "run " << run;
  }

  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  // At 15 twips a pixel these are 2 pixels left of and 40 above the screen's origin.
  settings.PlaybackWinX = -30;  // the title bar above the screen
  settings.PlaybackWinY = -600;
  PlaybackWindow& lost = Open();
  lost.show();
  QApplication::processEvents();
  EXPECT_TRUE(screen.contains(lost.geometry().topLeft()));
  EXPECT_GE(lost.frameGeometry().top(), screen.top());
  settings.PlaybackWinX = 999999;  // far right of every screen
  settings.PlaybackWinY = 750;
  PlaybackWindow& right = Open();
  right.show();
  QApplication::processEvents();
  // Stricter than the check above: the whole inner area must fit on the screen, not just its
  // corner.
  EXPECT_TRUE(screen.contains(right.geometry())) << right.x() << "," << right.y();

  // The export window opens against the playback window's right edge, here off the screen: it
  // comes onto the screen.
  right.ButtonClick("video");
  QApplication::processEvents();
  ASSERT_NE(right.AviWindow(), nullptr);
  const QRect exportFrame = right.AviWindow()->frameGeometry();
  EXPECT_GE(screen.intersected(exportFrame).width(), 50) << exportFrame.x();  // enough title bar to take
  EXPECT_TRUE(screen.contains(exportFrame.topLeft()));
}

TEST_F(PlaybackWindowTest, ClosingStoresPlaceSpeedLoopLengthAndLooping) {
  PlaybackWindow& w = Open();
  // setGeometry places the inner area, the same one that is stored: 100 and 50 pixels become 1500
  // and 750 twips.
  w.setGeometry(QRect(QPoint(100, 50), w.size()));
  w.Playback().SetSpeed(2);
  w.Playback().SetLoopImages(9);
  w.Playback().SetLooping(true);
  // Qt sends the close event to a window that was never shown too, so the values are stored
  // without show. Speed 2 and length 9 differ from the fixture's 4 and 5, so values left as they
  // were would fail.
  w.close();
  EXPECT_EQ(settings.PlaybackWinX, 1500);
  EXPECT_EQ(settings.PlaybackWinY, 750);
  EXPECT_EQ(settings.PlaybackSpeed, 2);
  EXPECT_EQ(settings.PlaybackRepeatLast, 9);
  EXPECT_TRUE(settings.PlaybackLooping);
}

}  // namespace
}  // namespace vorlane::testing
