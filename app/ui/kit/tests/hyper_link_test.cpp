/*
 * Tests a link label by clicking it, tabbing to it, comparing grabbed images and checking its
 * geometry. Opened addresses land in a UrlCatcher that the test creates before it uses the link,
 * so no browser is needed. The fixture puts a field before the link in the tab order and starts
 * with the focus there, so one Tab reaches the link and the next leaves it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/kit/hyper_link.h"
#include "app/ui/kit/tests/url_catcher.h"

namespace vorlane {
namespace {

TEST(HyperLink, NewLinkShowsAndOpensItsName) {
  testing::UrlCatcher catcher;
  HyperLink link("vorlane-home");
  EXPECT_EQ(link.Caption(), "vorlane-home");
  EXPECT_EQ(link.URL(), "http://vorlane-home/");
  EXPECT_TRUE(link.font().underline());
  EXPECT_EQ(link.palette().color(QPalette::WindowText), link.palette().color(QPalette::Link));
  QTest::mouseClick(&link, Qt::LeftButton);
  ASSERT_EQ(catcher.urls.size(), 1u);
  EXPECT_EQ(catcher.urls[0], QUrl("http://vorlane-home/"));
}

class HyperLinkFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.resize(300, 120);
    // Created before the link, which puts it first in the tab order.
    field_ = new QLineEdit(&form_);
    field_->setGeometry(10, 10, 100, 22);
    link_ = new HyperLink("Support", &form_);
    link_->setGeometry(10, 50, 120, 24);
    link_->SetURL("http://127.0.0.1:8080/support.htm");
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    field_->setFocus();
  }

  QWidget form_;
  QLineEdit* field_ = nullptr;
  HyperLink* link_ = nullptr;
};

TEST_F(HyperLinkFocus, TabThenEnterOpensTheAddressThenRaisesClick) {
  testing::UrlCatcher catcher;
  // 99 is no count that can occur here, so the last check fails if Click never comes, and also if
  // it comes before the address is opened, which would give 0.
  size_t openedBeforeClick = 99;
  QObject::connect(link_, &HyperLink::Click, [&] { openedBeforeClick = catcher.urls.size(); });
  QTest::keyClick(field_, Qt::Key_Tab);
  ASSERT_TRUE(link_->hasFocus());
  QTest::keyClick(link_, Qt::Key_Return);
  ASSERT_EQ(catcher.urls.size(), 1u);
  EXPECT_EQ(catcher.urls[0], QUrl("http://127.0.0.1:8080/support.htm"));
  EXPECT_EQ(openedBeforeClick, 1u);
}

TEST_F(HyperLinkFocus, FocusRectangleOneBelowTheTopAndGoneAfterTabAway) {
  // Taken while the field has the focus, as the reference for both comparisons below.
  const QImage before = link_->grab().toImage();
  QTest::keyClick(field_, Qt::Key_Tab);
  ASSERT_TRUE(link_->hasFocus());
  const QImage focused = link_->grab().toImage();
  // The rectangle runs along row 1 and the row above the bottom; row 0 is untouched.
  const int w = focused.width();
  const int h = focused.height();
  int changedTop = 0, changedBottom = 0, changedRow0 = 0;
  for (int x = 0; x < w; ++x) {
    // Each comparison adds 0 or 1, so the sums count the pixels that differ in a row.
    changedRow0 += focused.pixel(x, 0) != before.pixel(x, 0);
    changedTop += focused.pixel(x, 1) != before.pixel(x, 1);
    changedBottom += focused.pixel(x, h - 2) != before.pixel(x, h - 2);
  }
  // A third of the row is enough, so a dotted rectangle passes as well as a solid one.
  EXPECT_GT(changedTop, w / 3);
  EXPECT_GT(changedBottom, w / 3);
  EXPECT_EQ(changedRow0, 0);

  QTest::keyClick(link_, Qt::Key_Tab);
  ASSERT_FALSE(link_->hasFocus());
  // The whole image is compared, so no trace of the rectangle may remain.
  EXPECT_EQ(link_->grab().toImage(), before);
}

TEST(HyperLink, AutoSizeKeepsTheEdgeOrCentreOfItsAlignment) {
  struct Case {
    int16_t alignment;
    const char* keeps;
  };
  const Case cases[] = {{0, "left top"}, {1, "right bottom"}, {2, "centre"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keeps);
    QWidget form;
    auto* link = new HyperLink("Link", &form);
    link->SetAlignment(c.alignment);
    link->setGeometry(100, 50, 200, 40);
    const QRect before = link->geometry();
    link->SetCaption("Shorter");
    EXPECT_EQ(link->geometry(), before);  // without AutoSize the place stays
    // Turning AutoSize on fits the link at once, without waiting for a new caption.
    link->SetAutoSize(true);
    const QRect after = link->geometry();
    EXPECT_EQ(after.size(), link->sizeHint());
    // If the fitted link were still 200 wide, the horizontal checks below would prove nothing.
    ASSERT_LT(after.width(), 200);
    switch (c.alignment) {
      case 0:
        EXPECT_EQ(after.topLeft(), QPoint(100, 50));
        break;
      case 1:
        // 100 + 200 - 1 = 299, and below it 50 + 40 - 1 = 89.
        EXPECT_EQ(after.right(), 299);
        EXPECT_EQ(after.bottom(), 89);
        break;
      default:
        // Half of the spare room goes to each side: a link fitted to 60 would start at 100 + 140 /
        // 2 = 170.
        EXPECT_EQ(after.left(), 100 + (200 - after.width()) / 2);
        EXPECT_EQ(after.top(), 50 + (40 - after.height()) / 2);
    }
    const QRect sized = link->geometry();
    link->SetCaption("A much longer caption than before");  // grows from the same edge or centre
    if (c.alignment == 1) {
      EXPECT_EQ(link->geometry().right(), sized.right());
    } else if (c.alignment == 0) {
      EXPECT_EQ(link->geometry().left(), sized.left());
    } else {
      // Halving an odd change of width rounds, so the centre may shift by one pixel.
      EXPECT_LE(std::abs(link->geometry().center().x() - sized.center().x()), 1);
    }
  }
}

}  // namespace
}  // namespace vorlane
