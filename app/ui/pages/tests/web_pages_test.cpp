// The web server page's viewer address, checks and save; the page template page's round trip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/common/message_box.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/settings/settings.h"
#include "app/ui/services/colour_dialog.h"
#include "app/ui/kit/color_select.h"
#include "app/ui/kit/hyper_link.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/pages/web_pages.h"
#include "app/ui/pages/tests/page_round_trip.h"

namespace vorlane::testing {
namespace {

class HTTPServerSetTest : public ::testing::Test {
 protected:
  // The server starts enabled, so a test that needs it off has to say so. As in any class, members
  // are built in declaration order: messages_ must precede boxes_, and calls_ must precede web_.
  HTTPServerSetTest() : boxes_(messages_), web_(calls_) { settings_.ServerHTTPEnabled = true; }
  PageServices Services() { return PageServices{.settings = &settings_, .web = &web_}; }

  Settings settings_;
  FakeMessageService messages_;
  ScopedMessageService boxes_;
  CallLog calls_;
  FakeWebServer web_;
};

TEST_F(HTTPServerSetTest, SavesEveryFieldItLoaded) {
  // The login is switched off while its name and password are filled in, so Save has to keep the
  // credentials even when they are not in use.
  ExpectEveryFieldComesBack(settings_,
                            {{"ServerHTTPEnabled", true},
                             {"ServerHTTPAddress", std::string("192.168.1.20")},
                             {"ServerHTTPPort", int64_t{8081}},
                             {"ServerHTTPViewAuthEnabled", false},
                             {"ServerHTTPViewAuthUsername", std::string("viewer")},
                             {"ServerHTTPViewAuthPassword", std::string("view-pass")}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              HTTPServerSet page(Services());
                              page.Load();
                              // Settings change after the page has read them, so Save must write
                              // what the controls hold rather than rely on settings being
                              // untouched.
                              changeBehindThePage();
                              page.Save();
                            });
}

TEST(HTMLSetTest, SavesEveryFieldItLoaded) {
  Settings settings;
  ExpectEveryFieldComesBack(settings,
                            {{"TemplateTitle", std::string("Front door")},
                             {"TemplateLocation", std::string("Harbour Road")},
                             {"TemplateHomepageURL", std::string("http://home.test/")},
                             {"TemplateHomepageLabel", std::string("Home page")},
                             {"TemplateImageURL", std::string("http://home.test/cam.jpg")},
                             {"TemplateBackColour", int64_t{0x00336699}},
                             {"TemplateForeColour", int64_t{0x00FF0000}},
                             {"TemplateBorderSize", int64_t{3}}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              // This page is given settings alone, so Load and Save must work with
                              // the other services left null.
                              HTMLSet page(PageServices{.settings = &settings});
                              page.Load();
                              changeBehindThePage();
                              page.Save();
                            });
}

TEST_F(HTTPServerSetTest, TheLinkShowsTheViewerAddressAndOpensTheRunningServer) {
  struct Row {
    std::string address;
    int32_t port;
    std::string caption, target;
  };
  // The first row separates the two texts: listening on all interfaces gives a placeholder host in
  // the caption, but a link that opens on this machine. Port 80 is left out of the address, while
  // 81 and 8080 are written out.
  const Row rows[] = {
      {"0.0.0.0", 80, "http://your-internet-address/", "http://localhost/"},
      {"127.0.0.1", 8080, "http://localhost:8080/", "http://localhost:8080/"},
      {"192.168.1.20", 81, "http://192.168.1.20:81/", "http://192.168.1.20:81/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    settings_.ServerHTTPAddress = row.address;
    settings_.ServerHTTPPort = row.port;
    HTTPServerSet page(Services());
    page.Load();
    EXPECT_EQ(page.URL()->Caption(), row.caption);
    EXPECT_EQ(page.URL()->URL(), row.target);
    // The two fixed entries lead the list whatever address is stored, which other tests rely on
    // when they choose by index.
    EXPECT_EQ(page.ServerAddress()->itemText(0), "0.0.0.0 (All interfaces)");
    EXPECT_EQ(page.ServerAddress()->itemText(1), "127.0.0.1 (Local machine only)");
  }
  // A port change updates the caption at once; the link still opens the stored server.
  HTTPServerSet page(Services());
  page.Load();
  page.ServerPort()->SetValue(9000);
  EXPECT_EQ(page.URL()->Caption(), "http://192.168.1.20:9000/");
  EXPECT_EQ(page.URL()->URL(), "http://192.168.1.20:81/");
  // Entry 1 is the local machine, so the caption's host becomes localhost while the unsaved port
  // 9000 stays.
  page.ServerAddress()->setCurrentIndex(1);
  EXPECT_EQ(page.URL()->Caption(), "http://localhost:9000/");
}

TEST_F(HTTPServerSetTest, CheckNamesTheControlAtFault) {
  struct Row {
    bool server;
    std::string address;
    bool password;
    std::string user, secret;
    const char* message;  // nullptr: passes
    const char* focus;
  };
  // The first row passes with everything blank because the server is off. The last one passes
  // without credentials because the login is off. With both on, a missing name is blamed on the
  // name box and a missing password on the password box.
  const Row rows[] = {
      {false, "", true, "", "", nullptr, ""},
      {true, "", false, "", "", kNeedListenAddressMessage, "ServerAddress"},
      {true, "0.0.0.0", true, "", "pw", kNeedViewerCredentialsMessage, "ServerUsername"},
      {true, "0.0.0.0", true, "viewer", "", kNeedViewerCredentialsMessage, "ServerPassword"},
      {true, "0.0.0.0", true, "viewer", "pw", nullptr, ""},
      {true, "0.0.0.0", false, "", "", nullptr, ""},
  };
  for (const Row& row : rows) {
    // Each row runs in both modes: without setFocus a failed check shows its message, and with
    // setFocus it shows none and moves the focus to the control instead.
    for (const bool setFocus : {false, true}) {
      SCOPED_TRACE(::testing::Message() << row.server << " '" << row.address << "' " << row.password << " '"
                                        << row.user << "' setFocus " << setFocus);
      settings_.ServerHTTPEnabled = row.server;
      settings_.ServerHTTPAddress = row.address;
      settings_.ServerHTTPViewAuthEnabled = row.password;
      settings_.ServerHTTPViewAuthUsername = row.user;
      settings_.ServerHTTPViewAuthPassword = row.secret;
      HTTPServerSet page(Services());
      page.show();
      page.activateWindow();
      page.Load();
      // The message fake lives as long as the fixture and collects requests from earlier rows, so
      // only the growth during this check counts.
      const size_t before = messages_.Requests().size();
      EXPECT_EQ(page.Check(setFocus), row.message == nullptr);
      const bool shown = row.message != nullptr && !setFocus;
      // An assertion rather than an expectation, because back() below needs a list that is not
      // empty.
      ASSERT_EQ(messages_.Requests().size(), before + (shown ? 1 : 0));
      if (shown) {
        EXPECT_EQ(messages_.Requests().back().prompt, row.message);
      }
      if (row.message != nullptr && setFocus) {
        // The control is looked up by its object name, so renaming one on the page breaks this
        // lookup even if the check itself still works.
        QWidget* focus = page.findChild<QWidget*>(row.focus);
        ASSERT_NE(focus, nullptr);
        // A control made of several widgets may pass the focus to an inner one, so a descendant of
        // the named control counts as well.
        EXPECT_TRUE(page.focusWidget() == focus || focus->isAncestorOf(page.focusWidget()));
      }
    }
  }
}

TEST_F(HTTPServerSetTest, SaveStoresTheBareAddressAndAppliesTheServer) {
  settings_.ServerHTTPEnabled = false;
  HTTPServerSet page(Services());
  page.Load();
  // With the server off, its dependent controls are locked. The click on EnableServer below must
  // unlock them without a new Load.
  EXPECT_FALSE(page.ServerAddress()->isEnabled());
  EXPECT_FALSE(page.EnablePassword()->isEnabled());
  EXPECT_EQ(page.ServerPassword()->echoMode(), QLineEdit::Password);
  page.EnableServer()->click();
  EXPECT_TRUE(page.ServerAddress()->isEnabled());
  page.ServerAddress()->setCurrentIndex(0);
  page.Save();
  EXPECT_EQ(settings_.ServerHTTPAddress, "0.0.0.0");
  page.ServerAddress()->setEditText("10.1.2.3 office");
  page.ServerPort()->SetValue(8081);
  page.EnablePassword()->click();
  page.ServerUsername()->setText("viewer");
  page.ServerPassword()->setText("pw");
  page.Save();
  EXPECT_TRUE(settings_.ServerHTTPEnabled);
  EXPECT_EQ(settings_.ServerHTTPAddress, "10.1.2.3");
  EXPECT_EQ(settings_.ServerHTTPPort, 8081);
  EXPECT_TRUE(settings_.ServerHTTPViewAuthEnabled);
  EXPECT_EQ(settings_.ServerHTTPViewAuthUsername, "viewer");
  EXPECT_EQ(settings_.ServerHTTPViewAuthPassword, "pw");
  // Two saves give two calls, one each, so the web server is told about the new settings every
  // time.
  EXPECT_EQ(calls_, (CallLog{"CheckServer", "CheckServer"}));
}

TEST(HTMLSetTest, EveryFieldRoundTripsAndEmptyValuesPass) {
  Settings settings;
  // The title and the home page address are left empty on purpose: Check must accept them and Save
  // must write them back empty.
  settings.TemplateTitle = "";
  settings.TemplateLocation = "Porch";
  settings.TemplateHomepageURL = "";
  settings.TemplateHomepageLabel = "Back";
  settings.TemplateImageURL = "/logo.gif";
  // With red in the lowest byte this is red 0x99, green 0x66 and blue 0x33. Three different bytes
  // make a mix-up in one direction show.
  settings.TemplateBackColour = 0x00336699;
  settings.TemplateForeColour = 0x00FF0000;  // blue, red in the lowest byte
  settings.TemplateBorderSize = 3;
  // A copy taken before the reset below, to compare with what Save brings back.
  const Settings stored = settings;
  HTMLSet page(PageServices{.settings = &settings});
  page.Load();
  EXPECT_EQ(page.Check(false), true);
  // The page keeps its pointer to this object, so assigning defaults wipes the values it loaded
  // from. What Save writes afterwards can come only from the controls.
  settings = Settings();
  page.Save();
  EXPECT_EQ(settings.TemplateTitle, stored.TemplateTitle);
  EXPECT_EQ(settings.TemplateLocation, stored.TemplateLocation);
  EXPECT_EQ(settings.TemplateHomepageURL, stored.TemplateHomepageURL);
  EXPECT_EQ(settings.TemplateHomepageLabel, stored.TemplateHomepageLabel);
  EXPECT_EQ(settings.TemplateImageURL, stored.TemplateImageURL);
  EXPECT_EQ(settings.TemplateBackColour, 0x00336699);
  EXPECT_EQ(settings.TemplateForeColour, 0x00FF0000);
  EXPECT_EQ(settings.TemplateBorderSize, 3);
}

TEST(HTMLSetTest, TheColoursAreTheKitsSwatchesWithFocusAndADisabledLook) {
  Settings settings;
  settings.TemplateBackColour = 0x00336699;
  FakeColourChooser chooser;
  chooser.QueueAnswer(0x0000FF00);
  // The fake is a local object, so the previous chooser is kept here and put back before the fake
  // goes out of scope.
  ColourChooser* previous = InstallColourChooser(&chooser);
  HTMLSet page(PageServices{.settings = &settings});
  page.Load();
  ColorSelect* swatch = page.PageBackground();
  EXPECT_EQ(swatch->focusPolicy(), Qt::StrongFocus);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent delivers the key at once, so the chooser has already answered when the call returns
  // and can be uninstalled on the next line.
  QApplication::sendEvent(swatch, &enter);
  InstallColourChooser(previous);
  EXPECT_EQ(chooser.Calls(), 1);
  // The chooser must open on the colour the swatch shows, not on a default.
  EXPECT_EQ(chooser.LastInitial(), 0x00336699);
  page.Save();
  EXPECT_EQ(settings.TemplateBackColour, 0x0000FF00);

  // The centre is sampled to stay clear of the border and any focus mark at the edge.
  const QPoint middle(swatch->width() / 2, swatch->height() / 2);
  EXPECT_EQ(swatch->grab().toImage().pixelColor(middle), QColor(0, 255, 0));
  swatch->setEnabled(false);
  // The palette is read after disabling, so it yields the button colour of the disabled group, and
  // the chosen green must be gone.
  EXPECT_EQ(swatch->grab().toImage().pixelColor(middle), swatch->palette().color(QPalette::Button));
}

}  // namespace
}  // namespace vorlane::testing
