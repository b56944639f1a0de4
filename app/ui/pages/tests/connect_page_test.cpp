// The connection page: the camera-name rules, the enabling rules, the checks and what Save sets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "app/common/message_box.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/settings/settings.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/pages/connect_page.h"
#include "app/ui/pages/tests/page_fakes.h"
#include "platform/net/dialer/dialer.h"
#include "app/ui/pages/tests/page_round_trip.h"

namespace vorlane::testing {
namespace {

// Checks a name rule by calling it directly, then drives a connection page through its widgets
// against a fixture of fakes. A case fills settings_ first, builds the page from Services(), calls
// Load() to bring the settings into the widgets, and then clicks or types. Check(false) reports
// whether the entries are acceptable, leaving its complaint in messages_ and the focus on the
// widget to correct. Save() writes to settings_ and triggers_, and may leave a line in the call
// log that the engine and console fakes share. Save() does not depend on an earlier Check(), so
// the cases call it on its own too.
const std::string kCharacters =
    "You can not use any of the following characters in the camera name:\n\\ / : * ? # ' \" < > |";
const std::string kAlphanumeric = "The camera name needs to start with an alphanumeric character";
// The question mark in COM? and LPT? stands for one character: "COM1" and "lpt9" are refused
// below, while "com10" passes.
const std::string kReserved =
    "You can not use any of the following reserved names as the camera name:\nCON, AUX, COM?, LPT?, PRN, NUL";

TEST(CheckFeedNameTest, RefusesWhatCannotNameConsoleFiles) {
  // The rows pin the edges of each rule. Reserved names match in either case but only as the whole
  // name, so "console" passes although it begins with "con". The first character must be an ASCII
  // letter or digit, which the two-byte UTF-8 row shows. Its literal is split in two because the
  // hex escape would otherwise go on and take the "ca" of "cam" as digits. The longest accepted
  // name has 240 characters and 241 is already refused.
  const std::pair<std::string, std::string> cases[] = {
      {"", "You need to specify a camera name."},
      {"a/b", kCharacters},
      {"a\\b", kCharacters},
      {"cam#1", kCharacters},
      {"_cam", kAlphanumeric},
      {" cam", kAlphanumeric},
      {"\xC3\xA9" "cam", kAlphanumeric},
      {"COM1", kReserved},
      {"com1", kReserved},
      {"lpt9", kReserved},
      {"nul", kReserved},
      {"Aux", kReserved},
      {"com10", ""},
      {"console", ""},
      {"Cam 2", ""},
      {std::string(240, 'a'), ""},
      {std::string(241, 'a'), "You can not have a camera name greater than 240 characters long."},
      {std::string(300, 'a'), "You can not have a camera name greater than 240 characters long."},
  };
  for (const auto& [name, message] : cases) {
    // The size is part of the trace because the three long rows share the same first 20
    // characters.
    SCOPED_TRACE(name.substr(0, 20) + " (" + std::to_string(name.size()) + ")");
    EXPECT_EQ(CheckFeedName(name), message);
  }
}

// Holds what a page needs for one test. Members are built in the order they are declared, so
// messages_ must stay above boxes_, and calls_ above engine_ and console_, which take references
// to them.
class ConnectSetTest : public ::testing::Test {
 protected:
  ConnectSetTest() : boxes_(messages_), engine_(calls_), console_(calls_) {
    // A real folder, so the address can pass the existence check. It ends in a slash, the form
    // that Check() leaves in the box.
    settings_.ConnectConsoleAddress = folder_.path().toStdString() + "/";
    settings_.ConnectCameraName = "porch";
  }

  // The returned pointers lead to fixture members, so a page made from them must not outlive the
  // test. Services not named here keep their default values.
  PageServices Services() {
    return PageServices{.settings = &settings_, .engine = &engine_, .triggers = &triggers_, .console = &console_,
                        .dialer = &dialer_};
  }

  // Gives an empty string when no box was shown, so a missing message fails the comparison instead
  // of reading the last element of an empty list.
  std::string LastPrompt() const { return messages_.Requests().empty() ? "" : messages_.Requests().back().prompt; }

  QTemporaryDir folder_;
  Settings settings_;
  FakeMessageService messages_;
  ScopedMessageService boxes_;
  CallLog calls_;
  RecordingPageEngine engine_;
  FakeConsoleLink console_;
  Triggers triggers_;
  FakeDialer dialer_;
};

TEST_F(ConnectSetTest, SavesEveryFieldItLoaded) {
  // Mode 2 leaves the console choice open, unlike mode 1 in the next test.
  settings_.DetectionMode = 2;
  dialer_.entries = {"work", "Home"};
  // The std::string and int64_t wrappers pick the alternative that PutField matches against the
  // field's type. The values other than booleans must also differ from one another, or the helper
  // reports them as shared.
  ExpectEveryFieldComesBack(settings_,
                            {{"ConnectDialUpName", std::string("Home")},
                             {"ConnectConsoleAddress", folder_.path().toStdString() + "/console/"},
                             {"ConnectCameraName", std::string("porch")},
                             {"ConnectRemoteAdmin", true},
                             {"ConnectSaveLocally", false},
                             {"ConnectConsoleTriggerEvents", int64_t{4}},
                             {"ConnectConsoleTriggerDelay", int64_t{9}},
                             {"ConnectUseDialUp", true},
                             {"ConnectConsoleEnabled", false}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              ConnectSet page(Services());
                              page.Load();
                              // Changes the listed settings while the page holds the loaded ones.
                              // A field that Save() forgets then keeps the changed value, for
                              // example 5 instead of 4 for the trigger events, and the comparison
                              // fails.
                              changeBehindThePage();
                              page.Save();
                            });
}

TEST_F(ConnectSetTest, StoredConsoleOutsideMotionModeOpensSelectedAndCanSwitchToStandalone) {
  settings_.DetectionMode = 1;
  settings_.ConnectConsoleEnabled = true;
  settings_.ConnectUseDialUp = true;
  dialer_.entries = {"work", "Home"};
  settings_.ConnectDialUpName = "work";
  ConnectSet page(Services());
  page.show();
  page.Load();
  EXPECT_EQ(page.DialUpList()->currentText(), "work");
  EXPECT_TRUE(page.Controller(1)->isChecked());
  // Checked but disabled: in mode 1 a stored console choice is shown and can be left, but not
  // picked again.
  EXPECT_FALSE(page.Controller(1)->isEnabled());
  EXPECT_TRUE(page.ControllerPathBox()->isEnabled());
  EXPECT_TRUE(page.CameraNameBox()->isEnabled());
  EXPECT_FALSE(page.Network(0)->isEnabled());
  EXPECT_FALSE(page.DialUpList()->isEnabled());

  // Leaving the console hands control to the other group: the network choices open up and the
  // console's own fields close.
  page.Controller(0)->click();
  EXPECT_TRUE(page.Controller(0)->isChecked());
  EXPECT_TRUE(page.Network(1)->isEnabled());
  EXPECT_TRUE(page.DialUpList()->isEnabled());  // dial-up stays selected
  EXPECT_FALSE(page.ControllerPathBox()->isEnabled());
  EXPECT_FALSE(page.ConsoleTriggerEvents()->isEnabled());
  page.Network(0)->click();
  EXPECT_FALSE(page.DialUpList()->isEnabled());
  EXPECT_EQ(page.Check(false), true);
  page.Save();
  EXPECT_FALSE(settings_.ConnectConsoleEnabled);
  EXPECT_FALSE(settings_.ConnectUseDialUp);
  // Turning dial-up off clears its flag but keeps the stored name for the next time it is switched
  // on.
  EXPECT_EQ(settings_.ConnectDialUpName, "work");
}

TEST_F(ConnectSetTest, DialUpWithAnEmptyPhoneBookIsRefused) {
  settings_.ConnectUseDialUp = true;
  ConnectSet page(Services());
  page.show();
  page.activateWindow();
  page.Load();
  // The fake dialer starts without entries, so there is nothing to select and Check() has to
  // refuse.
  EXPECT_EQ(page.DialUpList()->count(), 0);
  EXPECT_EQ(page.Check(false), false);
  EXPECT_EQ(LastPrompt(), kNeedDialUpMessage);
  EXPECT_EQ(messages_.Requests().back().style, msgbox::kOKOnly);
  // Asks the page and not the application for the focus, so the answer does not depend on the
  // window really becoming active.
  EXPECT_EQ(page.focusWidget(), page.DialUpList());
}

TEST_F(ConnectSetTest, ConsoleCheckRefusesAnEmptyOrMissingFolderAndBadNames) {
  settings_.ConnectConsoleEnabled = true;
  ConnectSet page(Services());
  page.show();
  page.activateWindow();
  page.Load();
  struct Row {
    std::string folder, name, message;
    QWidget* focus;
  };
  const std::string existing = folder_.path().toStdString();
  // The messages name the fields by their captions, "Console address" and "Camera name".
  const std::string badAddress =
      "The console address you have specified is invalid. Please confirm it exists, and try again.";
  // Each row has one faulty entry, so the message and the focused box can be tied to it. An empty
  // address and a folder that does not exist give the same message.
  const Row rows[] = {
      {"", "porch", badAddress, page.ControllerPathBox()},
      {existing + "/missing", "porch", badAddress, page.ControllerPathBox()},
      {existing, "", "You need to specify a camera name.", page.CameraNameBox()},
      {existing, "prn", kReserved, page.CameraNameBox()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.folder + " | " + row.name);
    page.ControllerPathBox()->setText(QString::fromStdString(row.folder));
    page.CameraNameBox()->setText(QString::fromStdString(row.name));
    EXPECT_EQ(page.Check(false), false);
    EXPECT_EQ(LastPrompt(), row.message);
    EXPECT_EQ(page.focusWidget(), row.focus);
  }
  page.ControllerPathBox()->setText(QString::fromStdString(existing));
  page.CameraNameBox()->setText("porch");
  EXPECT_EQ(page.Check(false), true);
  // A successful Check() also rewrites the address, adding the closing slash that the text set
  // above lacks.
  EXPECT_EQ(page.ControllerPathBox()->text().toStdString(), existing + "/");
}

TEST_F(ConnectSetTest, ConsoleSaveSetsTheTriggerStillsAndTheStoppedMarker) {
  settings_.ConnectConsoleEnabled = true;
  // Starts away from 0 so that the reset done by a console save can be seen.
  settings_.TimespanSaveAs = 1;
  console_.linked = true;
  ConnectSet page(Services());
  page.Load();
  page.ConsoleTriggerEvents()->SetValue(7);
  page.ConsoleTriggerDelay()->SetValue(30);
  // Set through State() because SetMonitoring() would add its own line to calls_ and break the
  // exact comparison below.
  engine_.State().Monitoring = true;
  page.Save();
  EXPECT_EQ(settings_.TimespanSaveAs, 0);
  EXPECT_EQ(settings_.ConnectConsoleTriggerEvents, 7);
  EXPECT_EQ(triggers_.ConsoleTrigger.TriggerEvents(), 7);
  EXPECT_EQ(triggers_.ConsoleTrigger.TriggerDelay(), 30);
  // The marker is the opposite of Monitoring: false while monitoring runs, true once it is off.
  EXPECT_EQ(calls_, CallLog{"SetStoppedMarker(false)"});

  engine_.State().Monitoring = false;
  page.Save();
  EXPECT_EQ(calls_.back(), "SetStoppedMarker(true)");

  // Not linked, or a name that is no bare file name: the console folder is left alone.
  calls_.clear();
  // The two saves break one condition each, first the name with the link up, then the link with a
  // good name. Dropping either guard would leave a line in calls_.
  page.CameraNameBox()->setText("..");
  page.Save();
  console_.linked = false;
  page.CameraNameBox()->setText("porch");
  page.Save();
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ConnectSetTest, TriggerEventsStayWithinWhatTheTriggerTakes) {
  settings_.ConnectConsoleTriggerEvents = 5000;
  settings_.ConnectConsoleTriggerDelay = 0;
  ConnectSet page(Services());
  page.Load();
  // Load() brings stored values into the range of the boxes: 5000 comes down to 1000 and a delay
  // of 0 goes up to 1.
  EXPECT_EQ(page.ConsoleTriggerEvents()->Value(), 1000);
  EXPECT_EQ(page.ConsoleTriggerDelay()->Value(), 1);
  page.ConsoleTriggerEvents()->SetValue(0);
  page.Save();
  EXPECT_EQ(triggers_.ConsoleTrigger.TriggerEvents(), 1);
}

}  // namespace
}  // namespace vorlane::testing
