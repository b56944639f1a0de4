#include "app/ui/setup/tips.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

#include "app/common/message_box.h"
#include "app/engine/tests/fake_tool_windows.h"
#include "app/settings/branding.h"
#include "app/ui/kit/hyper_link.h"
#include "app/ui/kit/tests/url_catcher.h"
#include "app/ui/setup/support_window.h"
#include "platform/files/files.h"
#include "platform/ini/userstore.h"

namespace vorlane {
namespace {

// Each test keeps its per-user values in a fresh folder.
class TipsTest : public ::testing::Test {
 protected:
  TipsTest() : previous_(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }
  ~TipsTest() override {
    if (Tips* open = Tips::Instance()) delete open;
    qputenv("XDG_CONFIG_HOME", previous_);
  }
  static std::string SkipTip() { return RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipTip"); }

  QTemporaryDir config_;
  QByteArray previous_;
};

TEST_F(TipsTest, AnySkipTipTextUnticksTheBox) {
  RegistryWriteValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipTip", "whatever");
  EXPECT_FALSE(StartupTips::GetStartup());
  Tips tips(1);
  EXPECT_FALSE(tips.StartupBox()->isChecked());
  RegistryDeleteValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipTip");
  Tips shown(1);
  EXPECT_TRUE(shown.StartupBox()->isChecked());
}

TEST_F(TipsTest, TickingAndUntickingStoreTheChoiceAtOnce) {
  StartupTips::Show(7);
  Tips* tips = Tips::Instance();
  ASSERT_NE(tips, nullptr);
  tips->StartupBox()->click();  // untick
  EXPECT_EQ(SkipTip(), "Yes");
  tips->StartupBox()->click();  // tick
  EXPECT_EQ(SkipTip(), "");
  tips->StartupBox()->click();
  tips->close();  // as the close box does
  EXPECT_EQ(SkipTip(), "Yes");
  // Opening again shows the stored choice.
  StartupTips::Show(7);
  EXPECT_FALSE(Tips::Instance()->StartupBox()->isChecked());
}

TEST_F(TipsTest, NextStepsThroughAllFifteenAndWraps) {
  const std::vector<std::string> texts = StartupTips::GetTips();
  ASSERT_EQ(texts.size(), 15u);
  EXPECT_EQ(texts[0], "Using the Masks, available from the Overlay menu, allows you to exclude noisy parts of the image.");
  EXPECT_EQ(texts[8].find("masks form.\n\nThe mask border"), texts[8].find("masks form.")) << texts[8];
  EXPECT_NE(texts[14].find("\"Save as video stream\" is selected."), std::string::npos);

  Tips tips(42);
  Tips same(42);
  EXPECT_EQ(tips.CurrentTip(), same.CurrentTip());  // seeded first draw
  ASSERT_GE(tips.CurrentTip(), 1);
  ASSERT_LE(tips.CurrentTip(), 15);
  std::set<int> seen{tips.CurrentTip()};
  for (int i = 0; i < 14; ++i) {
    tips.NextButton()->click();
    seen.insert(tips.CurrentTip());
  }
  EXPECT_EQ(seen.size(), 15u);  // no repeat before all were shown
  while (tips.CurrentTip() != 15) tips.ShowNextTip();
  tips.ShowNextTip();
  EXPECT_EQ(tips.CurrentTip(), 1);
  EXPECT_EQ(tips.TipText().toStdString(), texts[0]);
  // A new random tip always differs from the one shown.
  for (int i = 0; i < 20; ++i) {
    const int before = tips.CurrentTip();
    tips.ShowRandomTip();
    EXPECT_NE(tips.CurrentTip(), before);
  }
}

TEST_F(TipsTest, SupportRowsShowOnlyRealContacts) {
  // Nothing set at build time and no branding file: no contact row at all, nothing made up.
  const SupportContacts none;
  Help bare(nullptr, Branding{}, nullptr, none);
  EXPECT_EQ(bare.WebLabel(), nullptr);
  EXPECT_EQ(bare.EmailLabel(), nullptr);
  EXPECT_EQ(bare.PhoneLabel(), nullptr);
  for (const QLabel* label : bare.findChildren<QLabel*>()) {
    EXPECT_FALSE(label->text() == "On-line support" || label->text() == "Email support" ||
                 label->text() == "Phone support")
        << label->text().toStdString();
  }

  // A branding file that gives only a telephone number adds only that row.
  Branding phoneOnly;
  phoneOnly.OEMInfoPresent = true;
  phoneOnly.OEMPhone = "0800 123";
  Help phone(nullptr, phoneOnly, nullptr, none);
  ASSERT_NE(phone.PhoneLabel(), nullptr);
  EXPECT_EQ(phone.PhoneLabel()->text().toStdString(), "0800 123");
  EXPECT_EQ(phone.WebLabel(), nullptr);
  EXPECT_EQ(phone.EmailLabel(), nullptr);

  // Contacts set at build time show; the branding file replaces the rows it gives.
  const SupportContacts built{.website = "cams.example.org", .email = "help@example.org", .phone = ""};
  Branding full;
  full.OEMInfoPresent = true;
  full.OEMWebsite = "cams.example.net";
  full.OEMPhone = "0800 123";
  Help branded(nullptr, full, nullptr, built);
  EXPECT_EQ(branded.WebLabel()->URL(), "http://cams.example.net");
  EXPECT_EQ(branded.EmailLabel()->Caption(), "help@example.org");
  EXPECT_EQ(branded.EmailLabel()->URL(), "mailto:help@example.org");
  EXPECT_EQ(branded.PhoneLabel()->text().toStdString(), "0800 123");
  // A branding file that is not there changes nothing, whatever its fields hold.
  full.OEMInfoPresent = false;
  Help unbranded(nullptr, full, nullptr, built);
  EXPECT_EQ(unbranded.WebLabel()->Caption(), "cams.example.org");
  EXPECT_EQ(unbranded.PhoneLabel(), nullptr);
}

TEST(BuiltInSupportContactsTest, NoneUnlessTheBuildNamesThem) {
  const SupportContacts contacts = BuiltInSupportContacts();
  for (const std::string& value : {contacts.website, contacts.email, contacts.phone}) {
    EXPECT_EQ(value.find("example"), std::string::npos) << value;
    EXPECT_EQ(value.find("555"), std::string::npos) << value;
  }
}

TEST_F(TipsTest, SupportButtonsOpenTheWizardTheTipsAndHelp) {
  testing::FakeToolWindows tools;
  FakeMessageService messages;
  ScopedMessageService boxes(messages);
  Help help(&tools, Branding{});
  help.WizardButton()->click();
  EXPECT_EQ(tools.calls, std::vector<std::string>{"Wizard"});
  help.TipsButton()->click();
  EXPECT_NE(Tips::Instance(), nullptr);
  help.HelpButton()->click();  // no help pages here
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(messages.Requests()[0].prompt, "Help unavailable");

  // With the pages, "&Help Files" opens the contents, not the support window's own page.
  const std::string home = config_.path().toStdString() + "/";
  ASSERT_TRUE(MakePath(home + "help"));
  ASSERT_TRUE(WriteFileBytes(home + "help/index.htm", ToBytes("<html></html>")));
  ASSERT_TRUE(WriteFileBytes(home + "help/help.htm", ToBytes("<html></html>")));
  qputenv("VORLANE_HOME", home.c_str());
  testing::UrlCatcher catcher;
  help.HelpButton()->click();
  qunsetenv("VORLANE_HOME");
  ASSERT_EQ(catcher.urls.size(), 1u);
  EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QString::fromStdString(home + "help/index.htm")));
  EXPECT_EQ(messages.Requests().size(), 1u);
}

}  // namespace
}  // namespace vorlane
