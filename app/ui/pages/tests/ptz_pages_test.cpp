// The PTZ settings page and the preset page: loading, enabling rules, checks and saves.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/common/message_box.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/settings/settings.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/pages/ptz_preset_page.h"
#include "app/ui/pages/ptz_settings_page.h"
#include "platform/data/propertyset.h"
#include "app/ui/pages/tests/page_round_trip.h"

namespace vorlane::testing {
namespace {

// Drives a PTZ settings page and a preset page over one Settings object and a fake controller. A
// case fills the settings, calls Load(), edits through the widgets and calls Save(). Edits stay in
// the page until then, although the controller can be asked to act earlier. What the pages ask of
// it lands in calls_, and the boxes they show land in messages_. AddressOptions() packs an address
// as a property set, the byte form the settings keep, so stored options can be compared as a
// whole.
Bytes AddressOptions(const std::string& address) {
  PropertySet set;
  set.WriteProperty("Address", PropertyValue::String(address));
  return set.Contents();
}

class PTZPagesTest : public ::testing::Test {
 protected:
  PTZPagesTest() : boxes_(messages_) {}

  // Row 0 is the home position, so a preset at index i of the settings is shown in row i + 1.
  std::vector<std::string> Rows(const PTZPresetSet& page) const {
    std::vector<std::string> rows;
    for (int row = 0; row < page.PresetList()->count(); ++row) rows.push_back(page.PresetList()->item(row)->text().toStdString());
    return rows;
  }

  Settings settings_;
  CallLog calls_;
  FakePTZController ptz_{calls_};
  FakeMessageService messages_;
  ScopedMessageService boxes_;
};

TEST_F(PTZPagesTest, CameraAddressesSplitAndJoin) {
  struct Row {
    const char* address;
    const char* host;
    const char* user;
    const char* password;
  };
  for (const Row& row : {Row{"", "", "", ""}, Row{"cam:8080", "cam:8080", "", ""}, Row{"root@cam", "cam", "root", ""},
                         Row{"root:p@ss:w@10.0.0.5:81", "10.0.0.5:81", "root", "p@ss:w"},
                         Row{":secret@cam", "cam", "", "secret"}}) {
    SCOPED_TRACE(row.address);
    const CameraAddress parts = CameraAddress::Parse(row.address);
    EXPECT_EQ(parts.host, row.host);
    EXPECT_EQ(parts.user, row.user);
    EXPECT_EQ(parts.password, row.password);
    EXPECT_EQ(parts.Compose(), row.address);
  }
}

TEST_F(PTZPagesTest, SettingsPageLoadsTheDriverAndHidesThePassword) {
  settings_.PTZEnabled = true;
  // Stored in lower case on purpose: the driver is found regardless of case, and Save() writes
  // back the spelling "VLPTZ.Sony".
  settings_.PTZDriver = "vlptz.sony";
  settings_.PTZSettings = AddressOptions("admin:Sekr3t@192.168.1.20:8080");
  PTZSet page(settings_, &ptz_);
  page.show();
  page.Load();
  EXPECT_EQ(page.DriverList()->currentText().toStdString(), "Sony cameras");
  EXPECT_EQ(page.HostBox()->text().toStdString(), "192.168.1.20:8080");
  EXPECT_EQ(page.UserBox()->text().toStdString(), "admin");
  EXPECT_EQ(page.PasswordBox()->echoMode(), QLineEdit::Password);
  // findChildren() searches the whole widget tree, so a password shown in a nested label or box
  // would be found too.
  for (QLabel* label : page.findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains("Sekr3t"));
  for (QLineEdit* box : page.findChildren<QLineEdit*>()) {
    if (box != page.PasswordBox()) {
      EXPECT_FALSE(box->text().contains("Sekr3t")) << box->objectName().toStdString();
    }
  }
  EXPECT_FALSE(page.HomeBox()->isChecked());

  // Unchanged: the same options, so the controller keeps its connection.
  ptz_.connected = true;
  const std::optional<Bytes> before = settings_.PTZSettings;
  page.Save();
  EXPECT_EQ(settings_.PTZSettings, before);
  EXPECT_EQ(settings_.PTZDriver, "VLPTZ.Sony");
  EXPECT_EQ(calls_, (CallLog{"CheckController"}));
  EXPECT_TRUE(messages_.Requests().empty());
}

TEST_F(PTZPagesTest, AnElmoStreamSuggestsItsCamera) {
  settings_.DriverParameters = "URL=mjpg://10.1.2.3:81/cgi-bin/nph-pushs.cgi?1&x=2";
  PTZSet page(settings_, &ptz_);
  page.Load();
  EXPECT_EQ(page.DriverList()->currentText().toStdString(), "Elmo 200 series cameras");
  EXPECT_EQ(page.HostBox()->text().toStdString(), "10.1.2.3:81");

  for (const char* driver : {"", "VLPTZ.Gone"}) {
    settings_.PTZDriver = driver;
    settings_.DriverParameters = "URL=mjpg://10.1.2.3/video.cgi";
    // Loads into the same page again, so the earlier suggestion must be cleared. A path that is
    // not recognised gives no suggestion, and a driver name that is not in the list selects
    // nothing.
    page.Load();
    EXPECT_EQ(page.DriverList()->currentIndex(), -1) << driver;
    EXPECT_EQ(page.HostBox()->text().toStdString(), "");
  }
}

TEST_F(PTZPagesTest, SettingsPageSavesEveryFieldItLoaded) {
  settings_.DetectionMode = 2;
  settings_.PTZSettings = AddressOptions("cam:ptz-pass@ptz.test:8080");
  // Motion tracking and cycling exclude each other. The list leaves both off and the helper then
  // switches the check boxes on one at a time, so no pass asks for both.
  ExpectEveryFieldComesBack(settings_,
                            {{"PTZEnabled", true},
                             {"PTZDriver", std::string("VLPTZ.Sony")},
                             {"PTZTrackMotion", false},
                             {"PTZTrackClick", true},
                             {"PTZRoaming", false},
                             {"PTZSettleDelay", int64_t{7}}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              PTZSet page(settings_, &ptz_);
                              page.Load();
                              changeBehindThePage();
                              // The options are bytes and do not fit the helper's value types, so
                              // they are cleared by hand after Load(). Save() must rebuild them
                              // from the boxes, which also gives the next pass something to load.
                              settings_.PTZSettings.reset();
                              page.Save();
                              EXPECT_EQ(settings_.PTZSettings, AddressOptions("cam:ptz-pass@ptz.test:8080"));
                            });
}

TEST_F(PTZPagesTest, PresetPageSavesEveryFieldItLoaded) {
  // These numbers are exact in binary, so they survive the page unchanged and can be compared for
  // equality.
  const PresetList presets = {{"Door", 1.5f, 2, true, 10}, {"Gate", 3, -4.25f, false, 20}};
  settings_.PTZPresets = presets;
  ExpectEveryFieldComesBack(settings_, {{"PTZHomePan", 12.5}, {"PTZHomeTilt", -4.75}},
                            [&](const std::function<void()>& changeBehindThePage) {
                              PTZPresetSet page(settings_, &ptz_);
                              page.Load();
                              changeBehindThePage();
                              // Emptied after Load(), so equality below proves that Save() writes
                              // the page's own list.
                              settings_.PTZPresets.clear();
                              page.Save();
                              EXPECT_EQ(settings_.PTZPresets, presets);
                            });
}

TEST_F(PTZPagesTest, TrackingAndCyclingExcludeEachOther) {
  struct Row {
    bool enabled;
    int32_t mode;
    bool track;
    bool cycle;
    bool trackEnabled;
    bool cycleEnabled;
  };
  // Tracking needs mode 2, while cycling does not. When one of the two is on, the other box is
  // disabled but its own stays enabled, so that it can be switched off again. With PTZ off both
  // are disabled.
  for (const Row& row : {Row{false, 2, false, false, false, false}, Row{true, 2, false, false, true, true},
                         Row{true, 1, false, false, false, true}, Row{true, 2, true, false, true, false},
                         Row{true, 2, false, true, false, true}}) {
    SCOPED_TRACE(::testing::Message() << row.enabled << row.mode << row.track << row.cycle);
    settings_.PTZEnabled = row.enabled;
    settings_.DetectionMode = row.mode;
    settings_.PTZTrackMotion = row.track;
    settings_.PTZRoaming = row.cycle;
    PTZSet page(settings_, &ptz_);
    page.Load();
    EXPECT_EQ(page.TrackMotionBox()->isEnabled(), row.trackEnabled);
    EXPECT_EQ(page.CyclingBox()->isEnabled(), row.cycleEnabled);
    EXPECT_EQ(page.DriverList()->isEnabled(), row.enabled);
    EXPECT_EQ(page.SettlePeriod()->isEnabled(), row.enabled);
  }
}

TEST_F(PTZPagesTest, CheckAsksForADriverAndAHost) {
  struct Row {
    bool enabled;
    const char* driver;
    const char* host;
    const char* user;
    const char* message;
  };
  // A null message means that Check() passes. A page that is switched off passes with nothing
  // filled in. When it is on, a driver and a host are required: a user name does not replace the
  // host, and a host without a user name is enough.
  for (const Row& row : {Row{false, "", "", "", nullptr}, Row{true, "", "cam", "", kSelectPTZDriver},
                         Row{true, "VLPTZ.Axis", "", "root", kEnterPTZAddress},
                         Row{true, "VLPTZ.Axis", "cam", "", nullptr}}) {
    SCOPED_TRACE(::testing::Message() << row.enabled << row.driver << row.host);
    settings_.PTZEnabled = row.enabled;
    settings_.PTZDriver = row.driver;
    PTZSet page(settings_, &ptz_);
    page.Load();
    // Set after Load(), which fills these boxes itself.
    page.HostBox()->setText(row.host);
    page.UserBox()->setText(row.user);
    const size_t before = messages_.Requests().size();
    EXPECT_EQ(page.Check(false), row.message == nullptr);
    if (row.message != nullptr) {
      // Stops before back() is called on a list that may be empty.
      ASSERT_EQ(messages_.Requests().size(), before + 1);
      EXPECT_EQ(messages_.Requests().back().prompt, row.message);
    }
  }
}

TEST_F(PTZPagesTest, SaveConnectsAndTakesHomeOrReportsTheRefusal) {
  settings_.PTZDriver = "VLPTZ.Axis";
  PTZSet page(settings_, &ptz_);
  page.Load();
  // A click toggles, so this relies on the box being unticked after Load().
  page.EnableBox()->click();
  page.HostBox()->setText("cam:81");
  page.UserBox()->setText("root");
  page.PasswordBox()->setText("pw");
  // Asks Save() to store the camera's current position as home, here the 12.5 and -4 set on the
  // fake below.
  page.HomeBox()->setChecked(true);
  ptz_.connected = true;
  ptz_.pan = 12.5f;
  ptz_.tilt = -4;
  page.Save();
  EXPECT_TRUE(settings_.PTZEnabled);
  PropertySet stored;
  // Unpacks the stored bytes to show that the three boxes end up joined in a single property.
  stored.SetContents(*settings_.PTZSettings);
  EXPECT_EQ(stored.ReadString("Address"), "root:pw@cam:81");
  EXPECT_EQ(stored.Count(), 1u);
  EXPECT_EQ(settings_.PTZHomePan, 12.5);
  EXPECT_EQ(settings_.PTZHomeTilt, -4);

  // Saves the same page again with the controller refusing. Exactly one request afterwards also
  // shows that the first save raised no box.
  ptz_.connected = false;
  page.Save();
  ASSERT_EQ(messages_.Requests().size(), 1u);
  EXPECT_EQ(messages_.Requests()[0].prompt,
            "There was an error connecting to the PTZ device.\r\nThis could be because you have the wrong details or "
            "you don't have permission.");
  EXPECT_EQ(messages_.Requests()[0].style, msgbox::kCritical);
}

TEST_F(PTZPagesTest, PresetPageWithoutPresetsShowsHomeOnly) {
  PTZPresetSet page(settings_, &ptz_);
  page.show();
  page.Load();
  EXPECT_EQ(Rows(page), (std::vector<std::string>{"Home"}));
  // The home row is not a preset: it can be neither renamed nor deleted.
  EXPECT_FALSE(page.Caption()->isEnabled());
  EXPECT_FALSE(page.DeleteButton()->isEnabled());
  EXPECT_FALSE(page.CyclingBox()->isEnabled());
  EXPECT_EQ(page.PanValue()->text(), QString("0.00") + QChar(0x00B0));
}

TEST_F(PTZPagesTest, PresetPageEditsDeletesAndSaves) {
  // Cycling must be on in the settings, or the cycling and delay fields stay disabled for every
  // preset.
  settings_.PTZRoaming = true;
  settings_.PTZPresets = {{"Door", 1, 2, true, 10}, {"Gate", 3, 4, false, 20}, {"Yard", 5, -6.5f, true, 40}};
  PTZPresetSet page(settings_, &ptz_);
  page.show();
  page.Load();
  EXPECT_EQ(Rows(page), (std::vector<std::string>{"Home", "Door", "Gate", "Yard"}));
  page.PresetList()->setCurrentRow(3);
  EXPECT_EQ(page.TiltValue()->text(), QString("-6.50") + QChar(0x00B0));
  EXPECT_TRUE(page.CyclingBox()->isEnabled());
  EXPECT_TRUE(page.DelayValue()->isEnabled());
  EXPECT_EQ(page.DelayValue()->Value(), 40);

  // Gate has a delay of 20 but does not take part in cycling, so its delay cannot be edited.
  page.PresetList()->setCurrentRow(2);
  EXPECT_FALSE(page.DelayValue()->isEnabled());
  // The row below moves up and becomes the current one, so the caption shows Yard. Deleting the
  // last row instead moves the selection up, from row 2 to row 1.
  page.DeleteButton()->click();
  EXPECT_EQ(Rows(page), (std::vector<std::string>{"Home", "Door", "Yard"}));
  EXPECT_EQ(page.Caption()->text().toStdString(), "Yard");
  page.PresetList()->setCurrentRow(2);
  page.DeleteButton()->click();
  EXPECT_EQ(page.PresetList()->currentRow(), 1);

  page.NewButton()->click();
  // The number in the new name is not a count of what is left: one preset remains here, yet the
  // new one is called Preset 4.
  EXPECT_EQ(Rows(page), (std::vector<std::string>{"Home", "Door", "Preset 4"}));
  EXPECT_TRUE(page.CyclingBox()->isChecked());
  EXPECT_EQ(page.DelayValue()->Value(), 30);
  // Selects the old text so that typing replaces it. The list row follows the typing without
  // waiting for Save().
  page.Caption()->selectAll();
  QTest::keyClicks(page.Caption(), "Porch");
  EXPECT_EQ(Rows(page)[2], "Porch");
  page.Save();
  // The deletions reach the settings only now. The new preset starts at position 0, 0 with cycling
  // on and a delay of 30.
  ASSERT_EQ(settings_.PTZPresets.size(), 2u);
  EXPECT_EQ(settings_.PTZPresets[0], (PTZPreset{"Door", 1, 2, true, 10}));
  EXPECT_EQ(settings_.PTZPresets[1], (PTZPreset{"Porch", 0, 0, true, 30}));
}

TEST_F(PTZPagesTest, WithoutCyclingTheDelayStaysOff) {
  // The preset itself has cycling on and a delay of 10, but with cycling off in the settings
  // neither field can be edited.
  settings_.PTZPresets = {{"Door", 1, 2, true, 10}};
  PTZPresetSet page(settings_, &ptz_);
  page.Load();
  page.PresetList()->setCurrentRow(1);
  EXPECT_FALSE(page.CyclingBox()->isEnabled());
  EXPECT_FALSE(page.DelayValue()->isEnabled());
}

TEST_F(PTZPagesTest, SetToCurrentTakesThePositionAndWritesTheSlot) {
  PTZPresetSet page(settings_, &ptz_);
  page.Load();
  page.SetToCurrentButton()->click();  // not connected: nothing
  EXPECT_TRUE(calls_.empty());
  ptz_.connected = true;
  ptz_.pan = 7.25f;
  ptz_.tilt = 1;
  page.SetToCurrentButton()->click();
  // The camera's slot is written at once, while the home position in the settings waits for
  // Save(): it is still 0 below and becomes 7.25 afterwards.
  EXPECT_EQ(calls_, (CallLog{"SaveRealPreset(1)"}));
  EXPECT_EQ(page.PanValue()->text(), QString("7.25") + QChar(0x00B0));
  EXPECT_EQ(settings_.PTZHomePan, 0);
  page.Save();
  EXPECT_EQ(settings_.PTZHomePan, 7.25);
}

}  // namespace
}  // namespace vorlane::testing
