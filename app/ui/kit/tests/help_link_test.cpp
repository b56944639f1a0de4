/*
 * Tests a link that asks for the same help as F1, ending in an opened page or in a message. The
 * fixture installs a fake message service and the help service, keeps the focus in a named field
 * on a named form, and catches opened addresses instead of starting a browser. The focused
 * control's HelpContextID picks the page first, and the window's object name in lower case is used
 * when that gives none. Pages in the program folder's help directory come before those beside the
 * program.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/settings/tests/program_folder_fixture.h"
#include "app/ui/services/help_service.h"
#include "app/ui/kit/help_link.h"
#include "app/ui/kit/tests/url_catcher.h"

namespace vorlane {
namespace {

TEST(HelpLink, EmptyCaptionShowsTheDefaultAndReadsEmpty) {
  HelpLink link;
  EXPECT_EQ(link.text(), "More info...");
  EXPECT_EQ(link.Caption(), "");
  link.SetCaption("Details");
  EXPECT_EQ(link.Caption(), "Details");
  // Going back to an empty caption must bring the default text back, not leave a link with nothing
  // to click.
  link.SetCaption("");
  EXPECT_EQ(link.text(), "More info...");
  EXPECT_EQ(link.Caption(), "");
  EXPECT_TRUE(link.font().underline());
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(link.palette().color(QPalette::WindowText), link.palette().color(QPalette::Link));
}

TEST(HelpLink, KeepsItsRightAndBottomEdges) {
  QWidget form;
  form.resize(400, 200);
  auto* link = new HelpLink(&form);
  link->setGeometry(100, 50, 200, 40);  // the place the form asks for: right edge 300, bottom 90
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // right() and bottom() name the last pixel inside: 100 + 200 - 1 = 299 and 50 + 40 - 1 = 89.
  EXPECT_EQ(link->geometry().right(), 299);
  EXPECT_EQ(link->geometry().bottom(), 89);
  EXPECT_EQ(link->size(), link->sizeHint());
  // Kept for comparison: the right edge is fixed, so a shorter caption has to move the left edge.
  const int defaultWidth = link->width();

  link->SetCaption("Details");
  EXPECT_EQ(link->geometry().right(), 299);
  EXPECT_EQ(link->geometry().bottom(), 89);
  EXPECT_EQ(link->size(), link->sizeHint());
  EXPECT_LT(link->width(), defaultWidth);
}

class HelpServiceTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the services come and go while it is
    // in place.
    ProgramFolderTest::SetUp();
    InstallMessageService(&messages_);
    InstallHelpService();
    // The window's name picks the page: Sample leads to help/sample.htm.
    form_.setObjectName("Sample");
    form_.resize(300, 100);
    field_ = new QLineEdit(&form_);
    field_->setObjectName("SampleField");
    link_ = new HelpLink(&form_);
    link_->setGeometry(200, 60, 90, 30);
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    // Help is looked up for the control with the focus, so the field must hold it before the link
    // is clicked.
    field_->setFocus();
  }
  void TearDown() override {
    // The help service goes first, then the pointer to messages_ is cleared, since that member
    // ends with the fixture.
    RemoveHelpService();
    InstallMessageService(nullptr);
    ProgramFolderTest::TearDown();
  }
  void ClickLink() {
    QTest::mouseClick(link_, Qt::LeftButton);
    // Delivers whatever the click has posted, so a test can check the outcome as soon as this
    // returns.
    QCoreApplication::sendPostedEvents();
  }

  FakeMessageService messages_;
  testing::UrlCatcher catcher_;
  QWidget form_;
  QLineEdit* field_ = nullptr;
  HelpLink* link_ = nullptr;
};

TEST_F(HelpServiceTest, ClickOpensTheFocusedControlsHelpOrItsWindows) {
  ASSERT_TRUE(MakePath(folder_ + "help"));
  ASSERT_TRUE(WriteFileBytes(folder_ + "help/sample.htm", ToBytes("<html></html>")));
  // The field has no HelpContextID yet, so this click falls back to the window's page.
  ClickLink();
  ASSERT_EQ(catcher_.urls.size(), 1u);
  EXPECT_EQ(catcher_.urls[0], QUrl::fromLocalFile(QString::fromStdString(folder_ + "help/sample.htm")));

  // A control leads to its help context's page; a control's object name is no page of its own (the
  // pages are named after windows, and controls may share those names).
  ASSERT_TRUE(WriteFileBytes(folder_ + "help/samplefield.htm", ToBytes("<html></html>")));
  ASSERT_TRUE(WriteFileBytes(folder_ + "help/ftpset.htm", ToBytes("<html></html>")));
  // 310 leads to ftpset.htm. The file samplefield.htm exists as well, so a lookup by the control's
  // name would show up as a wrong address.
  field_->setProperty("HelpContextID", 310);
  ClickLink();
  ASSERT_EQ(catcher_.urls.size(), 2u);
  EXPECT_EQ(catcher_.urls[1], QUrl::fromLocalFile(QString::fromStdString(folder_ + "help/ftpset.htm")));
  field_->setProperty("HelpContextID", 12345);  // a number without a page: the window's
  ClickLink();
  ASSERT_EQ(catcher_.urls.size(), 3u);
  EXPECT_EQ(catcher_.urls[2], catcher_.urls[0]);
  EXPECT_TRUE(field_->text().isEmpty());  // F1 is taken by the help, never typed
  EXPECT_TRUE(messages_.Requests().empty());
}

TEST_F(HelpServiceTest, WithoutAHelpFileSaysHelpUnavailable) {
  ClickLink();
  EXPECT_TRUE(catcher_.urls.empty());
  ASSERT_EQ(messages_.Requests().size(), 1u);
  EXPECT_EQ(messages_.Requests()[0].prompt, "Help unavailable");
  EXPECT_EQ(messages_.Requests()[0].style, 64);

  QTest::keyClick(field_, Qt::Key_F1);  // the key itself, typed anywhere
  // The first request is still in the list, so the key press brings the count from 1 to 2.
  EXPECT_EQ(messages_.Requests().size(), 2u);
}

TEST_F(HelpServiceTest, PagesBesideTheProgramServeWhenTheProgramFolderHasNone) {
  const std::string beside = QCoreApplication::applicationDirPath().toStdString() + "/help/";
  ASSERT_TRUE(MakePath(beside));
  form_.setObjectName("BesideSample");  // a name of its own: other tests may run beside this one
  // The help directory under folder_ is not made until later in this test, so the lookup has to go
  // on to this one.
  ASSERT_TRUE(WriteFileBytes(beside + "besidesample.htm", ToBytes("<html></html>")));
  ClickLink();
  ASSERT_EQ(catcher_.urls.size(), 1u);
  EXPECT_EQ(catcher_.urls[0], QUrl::fromLocalFile(QString::fromStdString(beside + "besidesample.htm")));

  // A page in the program folder's help/ takes its place.
  ASSERT_TRUE(MakePath(folder_ + "help"));
  ASSERT_TRUE(WriteFileBytes(folder_ + "help/besidesample.htm", ToBytes("<html></html>")));
  ClickLink();
  ASSERT_EQ(catcher_.urls.size(), 2u);
  EXPECT_EQ(catcher_.urls[1], QUrl::fromLocalFile(QString::fromStdString(folder_ + "help/besidesample.htm")));
  // This page lies outside folder_, so the test removes it itself.
  RemoveFile(beside + "besidesample.htm");
}

TEST(HelpFilePath, LowerCaseBareNamesOnly) {
  ::setenv("VORLANE_HOME", "/srv/vorlane/", 1);
  // The name is put in lower case and looked for in help/ under the folder that VORLANE_HOME
  // gives.
  EXPECT_EQ(HelpFilePath("Log"), "/srv/vorlane/help/log.htm");
  EXPECT_EQ(HelpFilePath(""), "");
  // A name with path parts gives an empty path, so it cannot lead out of help/.
  EXPECT_EQ(HelpFilePath("../x"), "");
  ::unsetenv("VORLANE_HOME");
}

}  // namespace
}  // namespace vorlane
