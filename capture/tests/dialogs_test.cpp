/*
 * Tests the dialogs around a capture source and the localising of their texts. The fixture
 * replaces the address dialog and the error question with callbacks that take prepared answers
 * from the front of a list and log what they were given, so a whole loop of failed address,
 * question and next address runs without a window. The URLSet tests open the real modal dialog and
 * operate it from a timer. The last group checks how placeholders in texts and widgets are
 * replaced and when fonts grow.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "capture/localise_form.h"
#include "capture/localise_text.h"
#include "capture/tests/capture_test_support.h"
#include "capture/url_set.h"
#include "netcapture/image_cap.h"
#include "platform/core/objects.h"

namespace vorlane {
namespace {

using testing::ControlFixture;
using testing::TempFolder;

const std::string kQuestionHead = "There was an error loading the capture source.\n";
// The error text stands between head and tail, at the place where string 2100 has "{error}".
const std::string kQuestionTail = "\nDo you want to select another one?";

// A stream reader whose connect fails; counts the readers alive.
class RefusingReader final : public netcapture::ImageCap {
 public:
  // The counter belongs to the fixture and must outlive the reader, whose destructor still writes
  // to it.
  explicit RefusingReader(int& alive) : alive_(alive) { ++alive_; }
  ~RefusingReader() override { --alive_; }
  // Refuses without throwing, so the control has no description to add to its error text.
  bool connect(const Bytes&) override { return false; }
  bool Connected() override { return false; }
  Bytes JpgData() override { throw ComError(14105, ""); }
  void Disconnect() override {}

 private:
  int& alive_;
};

class CaptureDialogs : public ControlFixture {
 protected:
  CaptureDialogs() {
    // Both files hold the same picture; the tests tell them apart by path alone.
    good_ = folder_.Write("good.jpg", testing::HalfWhiteJpeg(32, 24));
    other_ = folder_.Write("other.jpg", testing::HalfWhiteJpeg(32, 24));
    missing_ = folder_ / "missing.jpg";
    Register<netcapture::ImageCap>("Pictorin.MJpg", [this] { return std::make_unique<RefusingReader>(readers_); });
    control_->SetAddressDialog([this](const std::string& url) {
      shown_.push_back(url);
      EXPECT_FALSE(addresses_.empty());
      // A dialog the test did not plan fails the test and returns the address unchanged, which
      // counts as a cancel and ends the loop.
      if (addresses_.empty()) return url;
      std::string next = addresses_.front();
      addresses_.erase(addresses_.begin());
      return next;
    });
    control_->SetErrorQuestion([this](const std::string& text) {
      questions_.push_back(text);
      EXPECT_FALSE(answers_.empty());
      // An unplanned question fails the test and is answered No, so the control does not ask for a
      // further address.
      if (answers_.empty()) return false;
      const bool yes = answers_.front();
      answers_.erase(answers_.begin());
      return yes;
    });
  }
  ~CaptureDialogs() override { Unregister("Pictorin.MJpg"); }

  TempFolder folder_;
  std::string good_, other_, missing_;
  std::vector<std::string> addresses_;  // what the dialog returns, in turn
  std::vector<bool> answers_;           // Yes or No to the question, in turn
  std::vector<std::string> shown_;      // what the dialog was shown with
  std::vector<std::string> questions_;
  int readers_ = 0;
};

TEST_F(CaptureDialogs, NetworkAddressLoop) {
  ASSERT_TRUE(control_->Connect("Network device", "URL=" + good_));
  // A failed address, Yes, then a good one.
  addresses_ = {missing_, other_};
  answers_ = {true};
  control_->ShowDialog(DialogSource);
  // After Yes the dialog opens with the address that just failed, not with the one in use before.
  EXPECT_EQ(shown_, (std::vector<std::string>{good_, missing_}));
  EXPECT_EQ(questions_, std::vector<std::string>{kQuestionHead + "Error reading file: " + missing_ + " does not exist" +
                                                 kQuestionTail});
  EXPECT_EQ(control_->Parameters(), "URL=" + other_);

  // Unchanged (or cancelled): nothing is grabbed, nothing asked.
  addresses_ = {other_};
  control_->ShowDialog(DialogFilter);
  EXPECT_EQ(questions_.size(), 1u);

  // A stream that fails to connect, then No: the old address is back and the reader gone.
  addresses_ = {"mjpg://127.0.0.1:1/cam"};
  answers_ = {false};
  control_->ShowDialog(DialogFilter);
  // Nothing stands between the colon and the tail because the reader refused without a text.
  EXPECT_EQ(questions_.back(), kQuestionHead + "Error connecting to the stream: " + kQuestionTail);
  EXPECT_EQ(readers_, 0);
  EXPECT_EQ(control_->Parameters(), "URL=" + other_);
  EXPECT_EQ(control_->Driver(), "Network device");

  // Dialogs the network source does not have do nothing.
  control_->ShowDialog(DialogPin);
  control_->ShowDialog(0);
  // Four dialogs so far: two in the first loop, one unchanged, one for the stream. The last two
  // calls add none.
  EXPECT_EQ(shown_.size(), 4u);
}

TEST_F(CaptureDialogs, EmptyNetworkAddressAsksFirst) {
  // Connecting without a URL opens the dialog with an empty text and uses its answer as the
  // address.
  addresses_ = {good_};
  EXPECT_TRUE(control_->Connect("Network device"));
  EXPECT_EQ(shown_, std::vector<std::string>{""});
  EXPECT_EQ(control_->Parameters(), "URL=" + good_);
}

TEST_F(CaptureDialogs, AFailedFirstAddressFailsConnectWithoutAQuestion) {
  // Without a known scheme the text is tried as a file name, and the error mentions both readings.
  addresses_ = {"192.168.0.20/snap.jpg"};
  EXPECT_FALSE(control_->Connect("Network device"));
  EXPECT_EQ(shown_, std::vector<std::string>{""});
  EXPECT_TRUE(questions_.empty());  // Connect's caller asks, once
  EXPECT_EQ(control_->LastError(),
            "Error reading file: \"192.168.0.20/snap.jpg\" is no camera address (they start with http://, mjpg://, "
            "aviosys:// or elmo://) and no file");
}

TEST_F(CaptureDialogs, LeavingTheBuiltInPicture) {
  const std::string builtIn = "res://vorlane/10/300";
  const std::string parameters = "URL=" + builtIn + "|lasturl=" + good_;
  ASSERT_TRUE(control_->Connect("Error", parameters));

  // A failed address, Yes: the dialog starts again from "lasturl"; then No restores the source.
  addresses_ = {missing_, "mjpg://127.0.0.1:1/cam"};
  answers_ = {true, false};
  control_->ShowDialog(DialogSource);
  // Unlike with a network source, the failed missing_ is not offered again: both dialogs open with
  // good_.
  EXPECT_EQ(shown_, (std::vector<std::string>{good_, good_}));
  EXPECT_EQ(questions_.size(), 2u);
  EXPECT_EQ(control_->Driver(), "Error");
  EXPECT_EQ(readers_, 0);
  // After No the built-in picture must still deliver frames, not just be named as the driver.
  EXPECT_TRUE(control_->GetFrame());

  // A good address makes it a network source.
  addresses_ = {other_};
  control_->ShowDialog(DialogFilter);
  EXPECT_EQ(control_->Driver(), "Network device");
  EXPECT_EQ(control_->Parameters(), "URL=" + other_);

  // An empty answer leaves a network source without an address.
  ASSERT_TRUE(control_->Connect("Error", parameters));
  // An empty answer differs from the shown good_, so it is taken as a change. It is accepted
  // without a question.
  addresses_ = {""};
  control_->ShowDialog(DialogSource);
  EXPECT_EQ(control_->Driver(), "Network device");
  EXPECT_EQ(control_->Parameters(), "URL=");
}

// Runs `act` on the URLSet once it is shown, then ShowURL; the address it returns.
std::string ShowURLAnd(const std::string& url, std::function<void(URLSet&)> act) {
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<URLSet*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
  });
  return URLSet::ShowURL(url);
}

// OK returns the box's text exactly as typed, whether it is padded with spaces or empty. Cancel
// and closing the window both return the address passed in, even after an edit.
TEST(CaptureDialogsURLSet, ConfirmCancelAndClose) {
  const std::string url = "http://192.168.0.90/image.jpg";
  EXPECT_EQ(ShowURLAnd(url, [](URLSet& d) { d.OKButton()->click(); }), url);
  EXPECT_EQ(ShowURLAnd(url, [](URLSet& d) {
              d.URLBox()->setText(" mjpg://cam/video ");
              d.OKButton()->click();
            }),
            " mjpg://cam/video ");
  EXPECT_EQ(ShowURLAnd(url, [](URLSet& d) {
              d.URLBox()->clear();
              d.OKButton()->click();
            }),
            "");
  EXPECT_EQ(ShowURLAnd(url, [](URLSet& d) {
              d.URLBox()->setText("edited");
              d.CancelButton()->click();
            }),
            url);
  EXPECT_EQ(ShowURLAnd(url, [](URLSet& d) {
              d.URLBox()->setText("edited");
              d.close();
            }),
            url);
}

TEST(CaptureDialogsURLSet, CaptionsComeFromTheStringTable) {
  URLSet dialog;
  EXPECT_EQ(dialog.windowTitle(), "Vorlane Network Device");
  EXPECT_TRUE(dialog.OKButton()->isDefault());
  // A "{#" left in a label would be a placeholder that was not replaced.
  for (QLabel* label : dialog.findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains("{#"));
}

TEST(CaptureDialogsLocalise, LocaliseTextTable) {
  // Read from the table itself, so the case below checks the replacement and not the wording.
  const std::string neutral2003 = *CaptureString(2003, QLocale::c());
  struct Case {
    const char* text;
    std::string expected;
  };
  // An id missing from the table gives "Error loading" and its number, and one that is not a
  // number counts as 0. Leading zeros are dropped, so 0042 reports 42, while the 20-digit id, too
  // large for a signed 64-bit integer, keeps its digits. A text without both "{#" and a later "}"
  // stays as it is.
  const Case cases[] = {
      {"{#2001}", "Vorlane Network Device"},
      {"A{#2003}B", "A" + neutral2003 + "B"},
      {"{#1004}/{#1005}", "OK/Cancel"},
      {"{#1006} {#9999} {#1004}", "Help Error loading 9999 OK"},
      {"{#}", "Error loading 0"},
      {"{#abc}", "Error loading 0"},
      {"{#0042}", "Error loading 42"},
      {"{#12345678901234567890}", "Error loading 12345678901234567890"},
      {"{#2001", "{#2001"},
      {"}{#2001", "}{#2001"},
      {"no placeholder", "no placeholder"},
      {"{2001}", "{2001}"},
  };
  for (const Case& c : cases) EXPECT_EQ(LocaliseText(c.text, QLocale::c()), c.expected) << c.text;
}

TEST(CaptureDialogsLocalise, JapaneseTable) {
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  // These ids read the same in both languages; the ones in the next loop must differ.
  for (int id : {1000, 1004, 1005, 1006, 2001}) EXPECT_EQ(CaptureString(id, japanese), CaptureString(id, QLocale::c()));
  for (int id : {2002, 2003, 2100}) EXPECT_NE(CaptureString(id, japanese), CaptureString(id, QLocale::c()));
  const std::string question = LocaliseText("{#2100}", japanese);
  // LocaliseText replaces only the "{#...}" form, so "{error}" survives for the caller to fill in.
  // It has to stay on a line of its own in the translation too.
  EXPECT_NE(question.find("\n{error}\n"), std::string::npos);
  // German gets the English wording.
  EXPECT_EQ(LocaliseText("{#2100}", QLocale(QLocale::German)), kQuestionHead + "{error}" + kQuestionTail);
}

TEST(CaptureDialogsLocalise, LocaliseFormWalksTheWidgets) {
  QWidget form;
  form.setWindowTitle("{#2001}");
  auto* plain = new QLabel("{#1004}", &form);
  plain->setToolTip("{#1006}");
  // A label with an explicitly set font, to show that its size is left alone while the inherited
  // ones grow.
  auto* ownFont = new QLabel("x", &form);
  QFont font = ownFont->font();
  font.setPointSize(15);
  ownFont->setFont(font);
  auto* combo = new QComboBox(&form);
  // The middle entry has no placeholder; the entries around it show that each item is handled by
  // itself.
  combo->addItems({"{#1004}", "plain", "{#1005}"});
  auto* list = new QTreeWidget(&form);
  list->setHeaderLabels({"{#1006}", "{#1005}"});
  auto* tabs = new QTabWidget(&form);
  tabs->addTab(new QWidget, "{#1004}");
  auto* more = new QPushButton("...", &form);
  // Taken before LocaliseForm, which makes the Korean form's fonts one point larger.
  const qreal plainSize = plain->font().pointSizeF();

  LocaliseForm(&form, QLocale(QLocale::Korean, QLocale::SouthKorea));
  EXPECT_EQ(form.windowTitle(), "Vorlane Network Device");
  EXPECT_EQ(plain->text(), "OK");
  EXPECT_EQ(plain->toolTip(), "Help");
  EXPECT_EQ(combo->itemText(0), "OK");
  EXPECT_EQ(combo->itemText(2), "Cancel");
  EXPECT_EQ(list->headerItem()->text(0), "Help");
  EXPECT_EQ(list->headerItem()->text(1), "Cancel");
  EXPECT_EQ(tabs->tabText(0), "OK");
  // The inherited font grew by one point, while the explicit 15 below did not become 16.
  EXPECT_EQ(plain->font().pointSizeF(), plainSize + 1);
  EXPECT_EQ(ownFont->font().pointSize(), 15);

  // Japanese grows only "..." buttons.
  QWidget japanese;
  auto* label = new QLabel("x", &japanese);
  auto* button = new QPushButton("...", &japanese);
  LocaliseForm(&japanese, QLocale(QLocale::Japanese));
  // A separate form with untouched fonts, so the Korean growth above cannot affect this
  // comparison.
  EXPECT_EQ(label->font().pointSizeF(), plainSize);
  EXPECT_EQ(button->font().pointSizeF(), QApplication::font(button).pointSizeF() + 1);
  // The "..." button of the Korean form grew by exactly one point as well, not two.
  EXPECT_EQ(more->font().pointSizeF(), QApplication::font(more).pointSizeF() + 1);
}

}  // namespace
}  // namespace vorlane
