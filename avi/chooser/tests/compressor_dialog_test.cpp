// The chooser dialog driven offscreen through the writer.
#include "avi/chooser/compressor_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

#include "avi/avi_writer.h"
#include "avi/chooser/compressor_window.h"
#include "avi/chooser/tests/qt_app.h"
#include "avi/tests/ffmpeg_reader.h"
#include "avi/tests/frames.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

// A writer whose chooser is the real dialog over a parent window; `answer` runs once the dialog
// shows, and must close it.
class Chooser : public ::testing::Test {
 protected:
  // The hook answers each dialog the fixture opens. A dialog other than the chooser, or a test
  // that set no answer, is rejected at once, because exec() would otherwise wait for a user.
  explicit Chooser(std::vector<CodecEntry> offered = RegisteredCodecList()) : ui_(&parent_, std::move(offered)) {
    writer_.SetUi(&ui_);
    ui_.SetShownHook([this](QDialog& dialog) {
      ++shown_;
      auto* window = dynamic_cast<CompressorWindow*>(&dialog);
      if (window != nullptr && answer_) {
        answer_(*window);
      } else {
        dialog.reject();
      }
    });
  }

  // Members are destroyed in reverse order, so the writer goes before the interface it points to,
  // and the interface before its parent widget.
  QWidget parent_;
  CompressorDialog ui_;
  AVIWriter writer_;
  std::function<void(CompressorWindow&)> answer_;
  // Counts the dialogs that really ran, which tells a cancelled chooser from one that never
  // opened.
  int shown_ = 0;
};

TEST_F(Chooser, OkWritesTheChosenCodecAndRate) {
  writer_.SetCompressorOptions("");
  answer_ = [](CompressorWindow& window) {
    EXPECT_EQ(window.CodecList()->currentRow(), 0);  // no choice yet: the first entry
    EXPECT_FALSE(window.ConfigureButton()->isEnabled());
    EXPECT_FALSE(window.AboutButton()->isEnabled());
    // The writer's initial frame rate, handed through to the box.
    EXPECT_EQ(window.FrameRateBox()->text(), "5");
    window.QualitySlider()->setValue(7500);
    window.FrameRateBox()->setText("12");
    QTest::mouseClick(window.OkButton(), Qt::LeftButton);
  };
  EXPECT_EQ(writer_.ChooseCompression(), 0);
  // The slider's 7500 is 0x1D4C and appears in the text low byte first, as 4C1D.
  EXPECT_EQ(writer_.CompressorOptions(), "MJPG000000004C1D00000000000000000000");
  EXPECT_EQ(writer_.FrameRate(), 12);
}

TEST_F(Chooser, CancelAndCloseChangeNothing) {
  // Neither way of closing yields Accepted, so ChooseCodec returns before it touches the choice or
  // the rate.
  const std::function<void(CompressorWindow&)> answers[] = {
      [](CompressorWindow& window) { QTest::mouseClick(window.CancelButton(), Qt::LeftButton); },
      [](CompressorWindow& window) { window.close(); },
  };
  for (const auto& answer : answers) {
    writer_.SetCompressorOptions("iv32040000006419000000b00400");
    writer_.SetFrameRate(8);
    answer_ = [&answer](CompressorWindow& window) {
      // Row and rate are changed first, so the checks below would notice if a cancelled input were
      // taken over.
      window.CodecList()->setCurrentRow(1);
      window.FrameRateBox()->setText("20");
      answer(window);
    };
    EXPECT_EQ(writer_.ChooseCompression(), 7);
    EXPECT_EQ(writer_.LastError(), "User cancelled compressor selection");
    EXPECT_EQ(writer_.CompressorOptions(), "iv32040000006419000000b00400");
    EXPECT_EQ(writer_.FrameRate(), 8);
  }
}

TEST_F(Chooser, FrameRateTextIsBroughtIntoRange) {
  // "-3" parses as -3 and is raised to 1, "12fps" stops at the f, and the long row of nines
  // overflows 64 bits and gives 30.
  const std::pair<const char*, int16_t> cases[] = {{"45", 30}, {"0", 1},   {"x", 1},   {"7", 7},
                                                   {"-3", 1},  {" 12 ", 12}, {"12fps", 12},
                                                   {"99999999999999999999", 30}};
  for (const auto& [text, rate] : cases) {
    answer_ = [text = text](CompressorWindow& window) {
      window.FrameRateBox()->setText(text);
      QTest::mouseClick(window.OkButton(), Qt::LeftButton);
    };
    EXPECT_EQ(writer_.ChooseCompression(), 0);
    // The writer keeps its rate from one case to the next, so each answer has to replace the whole
    // text of the box.
    EXPECT_EQ(writer_.FrameRate(), rate) << text;
  }
}

TEST_F(Chooser, FrameRateArrowsStayInRange) {
  // This window is never run with exec(); the key events go straight to the box, where the
  // window's event filter catches them.
  CompressorWindow window(&parent_, RegisteredCodecList(), CompressorChoice{}, 0, 29);
  QLineEdit* box = window.FrameRateBox();
  QTest::keyClick(box, Qt::Key_Up);
  EXPECT_EQ(box->text(), "30");
  // 30 + 1 is clamped back to 30, just as 1 - 1 further down is clamped to 1.
  QTest::keyClick(box, Qt::Key_Up);
  EXPECT_EQ(box->text(), "30");
  box->setText("1");
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(box->text(), "1");
}

TEST_F(Chooser, FlagsZeroGivesTheFileTheChosenCodec) {
  testing::TempFolder folder;
  writer_.SetCompressorOptions("");
  answer_ = [](CompressorWindow& window) {
    EXPECT_EQ(window.CodecList()->currentItem()->text(), "Uncompressed RGB");  // the empty text's codec
    // The preset row was the uncompressed codec, so the mjpeg stream found below can only come
    // from this selection.
    window.CodecList()->setCurrentRow(0);
    window.FrameRateBox()->setText("3");
    QTest::mouseClick(window.OkButton(), Qt::LeftButton);
  };
  ASSERT_EQ(writer_.InitialiseAVI(folder / "out.avi", 32, 24, 4, 0), 0) << writer_.LastError();
  ASSERT_EQ(writer_.WriteBMPFromPtr(testing::SceneSection(32, 24, 1)), 0);
  // The file has to be finished before another reader opens it.
  writer_.CloseAVI();
  // The chooser's 3 goes to FrameRate, while the file runs at the 4 passed to InitialiseAVI, read
  // back below as 4/1. The chosen codec serves this file only: the options text is unchanged.
  EXPECT_EQ(writer_.FrameRate(), 3);
  EXPECT_EQ(writer_.CompressorOptions(), "");

  const auto read = testing::ReadWithFfmpeg(folder / "out.avi", folder.Path());
  EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
  EXPECT_EQ(read.codec, "mjpeg");
  EXPECT_EQ(read.frameRate, "4/1");
  EXPECT_EQ(read.readFrames, 1);

  writer_.SetCompressorOptions("MJPG");
  answer_ = [](CompressorWindow& window) { QTest::mouseClick(window.CancelButton(), Qt::LeftButton); };
  // A cancel ends the call with 7 even though the options text names a usable codec. The result
  // number is the one ChooseCompression gives, but the error text differs.
  EXPECT_EQ(writer_.InitialiseAVI(folder / "cancelled.avi", 32, 24, 4, 0), 7);
  EXPECT_EQ(writer_.LastError(), "Failed to acquire suitable compression options");
}

TEST_F(Chooser, AboutBoxIsModalOverTheParent) {
  // Compared with null only, as the box no longer exists once AboutBox has returned.
  QDialog* seen = nullptr;
  // Replaces the fixture's hook, so this one must close the box itself and shown_ is not counted.
  ui_.SetShownHook([&seen](QDialog& dialog) {
    seen = &dialog;
    EXPECT_NE(dynamic_cast<QMessageBox*>(&dialog), nullptr);
    EXPECT_TRUE(dialog.isModal());
    dialog.accept();
  });
  writer_.AboutBox();
  EXPECT_NE(seen, nullptr);
}

class OfferedCodecs : public Chooser {
 protected:
  // Five of the eight entries get listed: AddCodec drops "mrle" and "iyuv", and ChooseCodec skips
  // the one without a FourCC. That puts the uncompressed codec in row 2 and the second MJPG in row
  // 4.
  OfferedCodecs()
      : Chooser({{"Motion JPEG", "MJPG"},
                 {"Run length", "mrle"},
                 {"Run length (upper)", "MRLE"},
                 {"Uncompressed RGB", "DIB "},
                 {"YUV", "iyuv"},
                 {"ab", "cvid"},
                 {"Other Motion JPEG", "MJPG"},
                 {"No FourCC", ""}}) {}
};

TEST_F(OfferedCodecs, ListsAndPreselects) {
  struct Case {
    const char* options;
    int row;
    int quality;
  };
  // 1027 read low byte first is 0x2710, or 10000. The "mjpg" case shows that the quality is used
  // even when the FourCC matches no entry, since the window sets the slider apart from the row.
  // The expected 1 is the slider's lower end.
  const Case cases[] = {
      {"", 0, 1},                                        // no choice: the first entry
      {"NONE", 0, 1},                                    // a codec not listed: the first entry
      {"DIB 000000004C1D00000000000000000000", 2, 7500},
      {"MJPG0000000010270000", 4, 10000},               // the last entry of the FourCC
      {"mjpg000000001027", 0, 10000},                   // FourCCs compare with case
      {"cvid000000000000000000000000FFFFFF7F", 0, 1},   // unreadable: no choice
  };
  for (const Case& c : cases) {
    writer_.SetCompressorOptions(c.options);
    // Left empty until the answer runs, so a chooser that never opened fails the comparisons
    // below.
    std::optional<int> row, quality;
    QStringList names;
    answer_ = [&](CompressorWindow& window) {
      row = window.CodecList()->currentRow();
      quality = window.QualitySlider()->value();
      for (int i = 0; i < window.CodecList()->count(); ++i) names << window.CodecList()->item(i)->text();
      window.reject();
    };
    EXPECT_EQ(writer_.ChooseCompression(), 7);
    EXPECT_EQ(row, c.row) << c.options;
    EXPECT_EQ(quality, c.quality) << c.options;
    EXPECT_EQ(names, QStringList({"Motion JPEG", "Run length (upper)", "Uncompressed RGB", "CVID", "Other Motion JPEG"}));
  }
}

class EmptyCodecList : public Chooser {
 protected:
  // The only codec offered is one AddCodec leaves out, so ChooseCodec returns false before it
  // builds a window.
  EmptyCodecList() : Chooser({{"Run length", "mrle"}}) {}
};

TEST_F(EmptyCodecList, ChooserCannotRun) {
  EXPECT_EQ(writer_.ChooseCompression(), 7);
  EXPECT_EQ(writer_.LastError(), "User cancelled compressor selection");
  // Result and error text are the same as for a cancel; only this count shows that no dialog
  // appeared.
  EXPECT_EQ(shown_, 0);
}

TEST_F(Chooser, TextsFollowTheLocale) {
  struct Expected {
    QLocale locale;
    const char* heading;
    const char* quality;
    const char* frameRate;
    const char* compressor;
    const char* ok;
    const char* cancel;
    const char* descriptionStart;
  };
  const Expected cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "Choose Video Compressor", "&Quality:", "&Frame Rate:",
       "&Video Compressor:", "OK", "Cancel", "A Compressor saves the video data"},
      {QLocale(QLocale::Japanese, QLocale::Japan), "ビデオコンプレッサーを選んでください", "画質 (&Q)",
       "フレームレート (&F)", "ビデオコンプレッサー\u3000一覧 (&V)", "はい", "キャンセル",
       "ビデオコンプレッサーは動画データに変換して保存します。\nビデオコンプレッサーを下の一覧よりお選びください。"},
  };
  // A copy of the default locale, put back at the end because the default is shared by the whole
  // process and would reach later tests.
  const QLocale before;
  for (const Expected& e : cases) {
    // Has to come before the chooser opens, because the window takes its texts while it is being
    // built.
    QLocale::setDefault(e.locale);
    answer_ = [&e](CompressorWindow& window) {
      EXPECT_EQ(window.windowTitle(), QString::fromUtf8(e.heading));
      EXPECT_EQ(window.Heading()->text(), QString::fromUtf8(e.heading));
      EXPECT_EQ(window.QualityLabel()->text(), QString::fromUtf8(e.quality));
      EXPECT_EQ(window.FrameRateLabel()->text(), QString::fromUtf8(e.frameRate));
      EXPECT_EQ(window.CompressorLabel()->text(), QString::fromUtf8(e.compressor));
      EXPECT_TRUE(window.Description()->text().startsWith(QString::fromUtf8(e.descriptionStart)));
      EXPECT_EQ(window.OkButton()->text(), QString::fromUtf8(e.ok));
      EXPECT_EQ(window.CancelButton()->text(), QString::fromUtf8(e.cancel));
      EXPECT_EQ(window.AboutButton()->text(), "&About");
      EXPECT_EQ(window.ConfigureButton()->text(), "&Configure");
      window.reject();
    };
    writer_.ChooseCompression();
  }
  QLocale::setDefault(before);
  // The expectations sit inside the answer, so this count proves that they ran for both locales.
  EXPECT_EQ(shown_, 2);
}

}  // namespace
}  // namespace vorlane
