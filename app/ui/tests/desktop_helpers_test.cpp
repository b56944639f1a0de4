#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QIcon>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "app/ui/services/clipboard.h"
#include "app/ui/forms/file_list.h"
#include "app/ui/forms/picture.h"
#include "app/ui/services/shell_open.h"
#include "app/ui/services/sound.h"
#include "app/ui/windows/system_tray.h"
#include "app/ui/forms/twips.h"
#include "app/ui/windows/window_helpers.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

// Collects the URLs the desktop is asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> urls;
 public slots:
  // QDesktopServices calls this slot by its name through the meta-object, so renaming it means
  // changing the string given to setUrlHandler as well.
  void Open(const QUrl& url) { urls.push_back(url); }
};

TEST(ShellOpen, OpensAddressesAsTheyAreAndPathsAsFileUrls) {
  UrlCatcher catcher;
  // With a handler for each scheme used below, the URLs land in the catcher and no outside program
  // is started.
  for (const char* scheme : {"file", "http", "mailto"}) QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
  EXPECT_TRUE(ShellOpen("/var/lib/vorlane/Stills/a b.jpg", kShowNormal));
  EXPECT_TRUE(ShellOpen("http://127.0.0.1:8080/index.html"));
  EXPECT_TRUE(ShellOpen("mailto:someone@example.org"));
  // An empty target is refused before it reaches a handler, which is why three URLs are expected
  // below and not four.
  EXPECT_FALSE(ShellOpen(""));
  // The handlers point at the local catcher, so they have to go before it leaves scope.
  for (const char* scheme : {"file", "http", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
  ASSERT_EQ(catcher.urls.size(), 3u);
  EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile("/var/lib/vorlane/Stills/a b.jpg"));
  EXPECT_EQ(catcher.urls[1], QUrl("http://127.0.0.1:8080/index.html"));
  EXPECT_EQ(catcher.urls[2], QUrl("mailto:someone@example.org"));
}

TEST(LoadPictureSafe, GivesTheDefaultOnAnyFailure) {
  testing::TempFolder dir;
  // The sizes tell the results apart: 4 x 3 is the loaded picture, 2 x 2 the fallback and 0 x 0 a
  // null image.
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(dir / "good.png")));
  std::ofstream(dir / "garbage.jpg") << "not a picture";
  // A bitmap header claiming 20000 x 20000 pixels, with no pixels behind it.
  std::string bmp = "BM";
  // Appends a value with its lowest byte first, whatever the machine's own byte order: 54 becomes
  // 36 00 00 00 in hex.
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // File size, reserved field, offset of the pixels, size of the info header, width and height.
  // The offset 54 is the 14-byte file header plus the 40-byte info header, so the file ends
  // exactly where its pixels should begin.
  le32(54), le32(0), le32(54), le32(40), le32(20000), le32(20000);
  // One plane and 24 bits a pixel, as two 16-bit values. The explicit length 4 is needed because
  // the text contains zero bytes, at which a plain literal would be cut.
  bmp += std::string("\x01\x00\x18\x00", 4);
  le32(0), le32(0), le32(0), le32(0), le32(0), le32(0);
  std::ofstream(dir / "huge.bmp", std::ios::binary) << bmp;

  QImage fallback(2, 2, QImage::Format_RGB32);
  fallback.fill(Qt::blue);
  EXPECT_EQ(LoadPictureSafe(dir / "good.png", fallback).size(), QSize(4, 3));
  struct Case {
    std::string path;
    bool wantsDefault;
  };
  // The empty path is the odd one out: it gives a null image even when a fallback is passed,
  // whereas a missing file, a damaged file, an oversized one and a folder all give the fallback.
  for (const Case& c : std::vector<Case>{{dir / "missing.png", true},
                                         {dir / "garbage.jpg", true},
                                         {dir / "huge.bmp", true},
                                         {dir.Path(), true},
                                         {"", false}}) {
    const QImage got = LoadPictureSafe(c.path, fallback);
    EXPECT_EQ(got.size(), c.wantsDefault ? QSize(2, 2) : QSize(0, 0)) << c.path;
    // Without a fallback, each of these failures ends in a null image.
    EXPECT_TRUE(LoadPictureSafe(c.path).isNull()) << c.path;
  }
}

TEST(FillFileList, FillsSortedNamesWithItemDataAndAddsToTheTotal) {
  testing::TempFolder dir;
  std::ofstream(dir / "b.log") << "12345";
  std::ofstream(dir / "A.log") << "1";
  std::ofstream(dir / "c.txt") << "xx";
  QComboBox combo;
  combo.addItem("old");
  // The odd starting values show how the two outputs differ: count is overwritten, while total is
  // added to.
  int32_t count = -1;
  int64_t total = 100;
  FillFileList(combo, dir.Path(), "*.log", count, total, 7);
  EXPECT_EQ(count, 2);
  // The two logs hold 5 and 1 bytes, so the total goes from 100 to 106.
  EXPECT_EQ(total, 106);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "A.log");
  EXPECT_EQ(combo.itemText(1), "b.log");
  EXPECT_EQ(combo.itemData(1).toInt(), 7);

  QListWidget list;
  list.addItem("kept");
  // The final false keeps the rows already in the list. Three files are added to "kept", making
  // four rows, but count covers only the files of this call.
  FillFileList(list, dir.Path(), "*.*", count, total, 0, false);
  EXPECT_EQ(count, 3);
  // 106 plus 5, 1 and 2 bytes.
  EXPECT_EQ(total, 114);
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.item(0)->text(), "kept");
  EXPECT_EQ(list.item(3)->text(), "c.txt");
  EXPECT_EQ(list.item(3)->data(Qt::UserRole).toInt(), 0);

  // With the last argument left out the list is cleared first, and that happens even when the
  // folder does not exist. The total stays as it was.
  FillFileList(list, dir / "missing", "*.*", count, total);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(total, 114);
}

TEST(Clipboard, CarriesFileUrlsForFileManagers) {
  ASSERT_TRUE(CopyFilesToClipboard({"/data/Stills/a.jpg", "/data/Stills/b c.jpg"}));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile("/data/Stills/a.jpg"),
                                       QUrl::fromLocalFile("/data/Stills/b c.jpg")}));
  // This format starts with the verb "copy", followed by one percent-encoded URL on each line and
  // no line break at the end.
  EXPECT_EQ(data->data("x-special/gnome-copied-files"),
            "copy\nfile:///data/Stills/a.jpg\nfile:///data/Stills/b%20c.jpg");
  EXPECT_FALSE(CopyFilesToClipboard({}));

  // Files beside a picture and a text in one set of data.
  QMimeData mixed;
  QImage picture(2, 2, QImage::Format_RGB32);
  mixed.setImageData(picture);
  mixed.setText("caption");
  // Adding files must leave the picture and the text already in the data untouched.
  AddFilesToMimeData(mixed, {"/data/x.jpg"});
  EXPECT_TRUE(mixed.hasImage());
  EXPECT_EQ(mixed.text(), "caption");
  EXPECT_EQ(mixed.urls(), QList<QUrl>{QUrl::fromLocalFile("/data/x.jpg")});
}

TEST(PlaySoundFile, DropsASecondSoundWhileOnePlays) {
  FakeSoundPlayer player;
  // The earlier player is kept and put back before the check, so the local one is no longer
  // installed when it goes out of scope.
  SoundPlayer* previous = InstallSoundPlayer(&player);
  PlaySoundFile("/media/alarm.wav");
  PlaySoundFile("/media/second.wav");
  PlaySoundFile("");
  // Until this call the first sound counts as playing, so the two requests before it are dropped
  // rather than queued. The third is accepted because the player is free again.
  player.Finish();
  PlaySoundFile("/media/third.wav");
  InstallSoundPlayer(previous);
  EXPECT_EQ(player.Played(), (std::vector<std::string>{"/media/alarm.wav", "/media/third.wav"}));
}

TEST(Twips, RoundToPixelsAndConversions) {
  // A pixel is 15 twips and the rounding goes down: 100 / 15 is 6.67, so 6 pixels or 90 twips.
  EXPECT_FLOAT_EQ(RoundToPixels(100), 90);
  // Down means towards minus infinity, not towards zero: -1 twip becomes -1 pixel, which is -15
  // twips.
  EXPECT_FLOAT_EQ(RoundToPixels(-1), -15);
  EXPECT_FLOAT_EQ(RoundToPixels(15), 15);
  EXPECT_FLOAT_EQ(FormWidthForClient(nullptr, 3000), 3000);
  // With no form there is no frame to add, only the rounding: 3010 / 15 is 200.67, so 200 pixels
  // or 3000 twips.
  EXPECT_FLOAT_EQ(FormHeightForClient(nullptr, 3010), 3000);
  // Halves to even: 37.5 twips is 2.5 px, 52.5 twips 3.5 px.
  EXPECT_EQ(Twips::ToPixels(37.5), 2);
  EXPECT_EQ(Twips::ToPixels(52.5), 4);
  EXPECT_EQ(Twips::ToPixels(120), 8);
  // -22.5 twips is -1.5 pixels, and the even neighbour is -2.
  EXPECT_EQ(Twips::ToPixels(-22.5), -2);
  EXPECT_DOUBLE_EQ(Twips::FromPixels(8), 120);
}

TEST(IsValidEmail, AtLeastThreeCharactersAndAnAtSignAfterTheFirst) {
  struct Case {
    const char* address;
    bool valid;
  };
  // Nothing is required after the at sign, so "ab@" passes, while "@ab" fails because the sign
  // comes first. The length is counted in characters, not bytes.
  for (const Case& c : std::vector<Case>{{"a@b", true},
                                         {"ab@", true},
                                         {"@ab", false},
                                         {"ab", false},
                                         {"abc", false},
                                         {"", false},
                                         {"a@", false},
                                         {"\xC3\xA9@", false},  // two characters, three bytes
                                         {"me@example.org", true}}) {
    EXPECT_EQ(IsValidEmail(c.address), c.valid) << c.address;
  }
}

TEST(WindowHelpers, IsFormLoadedMatchesTopLevelNamesWithoutCase) {
  {
    // The inner block destroys the window at its end, so the last check sees that its name no
    // longer matches.
    QWidget playback;
    playback.setObjectName("Playback");
    EXPECT_TRUE(IsFormLoaded("playback"));
    EXPECT_TRUE(IsFormLoaded("PLAYBACK"));
    EXPECT_FALSE(IsFormLoaded("Play"));
    EXPECT_FALSE(IsFormLoaded(""));
    QWidget child(&playback);
    child.setObjectName("Inner");
    EXPECT_FALSE(IsFormLoaded("inner"));  // not a window
  }
  EXPECT_FALSE(IsFormLoaded("playback"));
}

TEST(WindowHelpers, AStoredPlaceOffEveryScreenComesBackOntoTheNearest) {
  // Two screens side by side; the right one starts lower. Frames are 300 x 200.
  const QList<QRect> areas = {QRect(0, 0, 1600, 1000), QRect(1600, 200, 1280, 800)};
  const QSize frame(300, 200);
  struct Row {
    QPoint stored, expected;
  };
  // The expected corners follow from the areas and the frame size. The second screen ends at x =
  // 1600 + 1280 = 2880, so the furthest left edge that fits is 2880 - 300 = 2580; the first ends
  // at y = 1000, so the lowest top edge is 1000 - 200 = 800. A place that leaves enough of the
  // title bar reachable is returned unchanged, even when the frame hangs over an edge.
  const Row rows[] = {
      {{100, 50}, {100, 50}},        // on the first screen: kept
      {{1400, 900}, {1400, 900}},    // hanging over the bottom-right corner, title bar on the screen: kept
      {{-250, 300}, {-250, 300}},    // 50 pixels of the title bar left on the screen: kept
      {{-260, 300}, {0, 300}},       // less than that: moved in
      {{-2, -40}, {0, 0}},           // title bar above the screen
      {{5000, 500}, {2580, 500}},    // far right: onto the second screen, its right edge inside
      {{2000, 50}, {2000, 200}},     // above the second screen, which starts lower
      {{-9000, 99999}, {0, 800}},    // far away down-left: the nearest screen's bottom-left
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PlaceOnScreens(row.stored, frame, areas), row.expected)
        << row.stored.x() << "," << row.stored.y();
  }
  EXPECT_EQ(PlaceOnScreens(QPoint(-5000, -5000), frame, {}), QPoint(-5000, -5000));  // no screen to go by
}

TEST(WindowHelpers, ForceForegroundRestoresShowsAndActivates) {
  QWidget window;
  window.resize(100, 80);
  // Starting minimized makes the call do all its work: restore, show and activate.
  window.showMinimized();
  ASSERT_TRUE(window.isMinimized());
  EXPECT_TRUE(ForceForeground(&window));
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isActiveWindow());
  EXPECT_FALSE(ForceForeground(nullptr));
}

// Records the icon that the base class wants shown at the moment it calls one of the hooks, so the
// tests need no real notification area. Deleting leaves the last recorded icon in place.
class RecordingTray : public SystemTray {
 public:
  QIcon icon;

 protected:
  void AddIcon() override { icon = ShownIcon(); }
  void ModifyIcon() override { icon = ShownIcon(); }
  void DeleteIcon() override {}
};

TEST(WindowHelpers, IconsComeFromOurResources) {
  EXPECT_FALSE(IconFromResource("#101").isNull());
  // A name must be a hash sign followed by digits only, and the number must exist among the
  // resources. Letters, path parts and a missing hash sign all give a null icon.
  for (const char* bad : {"#999", "101", "#", "#1a", "#../101", ""}) EXPECT_TRUE(IconFromResource(bad).isNull()) << bad;

  QWidget main;
  QWidget dialog(&main, Qt::Dialog);
  // With false only the dialog gets the icon; with true, further down, its parent window gets the
  // same one, which the equal cache keys show.
  SetWindowIcons(&dialog, "#101", false);
  EXPECT_FALSE(dialog.windowIcon().isNull());
  EXPECT_TRUE(main.windowIcon().cacheKey() != dialog.windowIcon().cacheKey());
  SetWindowIcons(&dialog, "#101", true);
  EXPECT_EQ(main.windowIcon().cacheKey(), dialog.windowIcon().cacheKey());

  RecordingTray tray;
  // The tray is shown first so that the later icon changes reach the recording hooks.
  tray.Show();
  SetTrayIcon(tray, "#999");
  EXPECT_TRUE(tray.icon.isNull());
  SetTrayIcon(tray, "#101");
  EXPECT_FALSE(tray.icon.isNull());
}

}  // namespace
}  // namespace vorlane

#include "desktop_helpers_test.moc"
