/*
 * Tests the filter text helpers on their own and then the dialog functions with three
 * implementations behind them: real Qt dialogs, one that cancels everything for lack of a display,
 * and a fake with queued answers. The implementation in use is a global setting, so a test or its
 * fixture installs one and puts the previous one back. A Qt dialog blocks its caller, so its
 * answer has to be scheduled before the call that opens it.
 */
#include "app/ui/services/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <fstream>

#include <gtest/gtest.h>

#include "app/ui/services/qt_file_dialogs.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

using namespace std::string_literals;

// Descriptions and patterns alternate, and the pairs are numbered from 1, so index 1 is the wave
// filter and index 2 takes all files.
const std::string kWaveFilter = "Wave files (*.wav)|*.wav|All Files (*.*)|*.*";

TEST(FileDialogText, TrimNullAndFilterPart) {
  // The s suffix keeps the text behind the zero byte; as a plain literal the input would already
  // end at "name" and prove nothing.
  EXPECT_EQ(TrimNull("name\0rest"s), "name");
  EXPECT_EQ(TrimNull("plain"), "plain");
  EXPECT_EQ(TrimNull(""), "");

  const std::string list = NulFilterList("JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg|All Files (*.*)|*.*");
  // Each separator becomes a zero byte, and two more close the list.
  EXPECT_EQ(list, "JPEG (*.jpg, *.jpeg)\0*.jpg;*.jpeg\0All Files (*.*)\0*.*\0\0"s);
  struct Case {
    std::string list;
    int32_t n;
    std::string part;
  };
  // A part is a description and its pattern joined by a zero byte. Numbers below 1 or past the
  // last pair give an empty text, as does a description that has no pattern.
  const std::vector<Case> cases = {
      {list, 1, "JPEG (*.jpg, *.jpeg)\0*.jpg;*.jpeg"s},
      {list, 2, "All Files (*.*)\0*.*"s},
      {list, 3, ""},
      {list, 0, ""},
      {list, -1, ""},
      {"", 1, ""},
      {NulFilterList("Text:*.txt"), 1, "Text\0*.txt"s},  // ":" separates like "|"
      {NulFilterList("Only a description"), 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterPart(c.list, c.n), c.part) << c.n;
}

TEST(FileDialogText, FiltersBecomeDialogNameFilters) {
  struct Case {
    std::string filter;
    std::vector<std::string> nameFilters;
  };
  // Semicolons and the blanks around them become single spaces, and "*.*" becomes "*", because as
  // a glob pattern "*.*" would leave out names without a dot. A last description with no pattern
  // is dropped.
  const std::vector<Case> cases = {
      {kWaveFilter, {"Wave files (*.wav) (*.wav)", "All Files (*.*) (*)"}},
      {"JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg", {"JPEG (*.jpg, *.jpeg) (*.jpg *.jpeg)"}},
      {"Pictures|*.bmp; *.gif ;*.png", {"Pictures (*.bmp *.gif *.png)"}},
      {"Lonely|", {}},  // an empty pattern ends the list
      {"Trailing|*.avi|Odd", {"Trailing (*.avi)"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const FileFilter& f : ParseFileFilters(c.filter)) got.push_back(DialogNameFilter(f));
    EXPECT_EQ(got, c.nameFilters) << c.filter;
  }
}

// Answers the file dialog that is open when the event loop next runs.
template <class Answer>
void AnswerDialogLater(Answer answer) {
  // The timer can fire only once an event loop runs, which is the dialog's own loop inside the
  // blocking call. The answer is copied into the lambda, but what it captured by reference must
  // live until that call returns.
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    answer(*dialog);
  });
}

class QtFileDialogsTest : public ::testing::Test {
 protected:
  // Installing in the initialiser relies on the member order: dialogs_ is declared before
  // previous_, so it already exists when its address is handed over.
  QtFileDialogsTest() : previous_(InstallFileDialogs(&dialogs_)) {
    std::ofstream(dir_ / "alarm.wav") << "RIFF";
    std::ofstream(dir_ / "notes.txt") << "x";
  }
  // Runs before the members are destroyed, so the global setting never points at a dead dialogs_.
  ~QtFileDialogsTest() override { InstallFileDialogs(previous_); }

  QtFileDialogs dialogs_;
  FileDialogs* previous_;
  testing::TempFolder dir_;
};

TEST_F(QtFileDialogsTest, ConfirmedOpenReturnsTheChosenFileAndFilter) {
  std::string shownFilter;
  // The filter is read before accepting, as this is the only moment when the preselected one can
  // be seen.
  AnswerDialogLater([&](QFileDialog& dialog) {
    shownFilter = dialog.selectedNameFilter().toStdString();
    dialog.selectFile(QString::fromStdString(dir_ / "alarm.wav"));
    // QFileDialog makes accept() protected while QDialog has it public. The call is virtual, so
    // the cast changes only the access and the file dialog's own version still runs.
    static_cast<QDialog&>(dialog).accept();
  });
  OpenFileArgs args;
  args.filter = kWaveFilter;
  args.filterIndex = 1;
  args.initialFolder = dir_.Path();
  args.fileMustExist = true;
  args.flags = ofn::kEnableHook | ofn::kPathMustExist;
  const FileDialogOutputs out = ShowOpen(args);
  EXPECT_EQ(shownFilter, "Wave files (*.wav) (*.wav)");
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.fileName, dir_ / "alarm.wav");
  EXPECT_EQ(out.fileTitle, "alarm.wav");
  EXPECT_EQ(out.filterIndex, 1);
  // Only the chosen pair comes back, not the whole filter list.
  EXPECT_EQ(out.filter, "Wave files (*.wav)\0*.wav"s);
  // The hook flag is dropped, the no-change-folder flag is added, and fileMustExist appears as its
  // own flag.
  EXPECT_EQ(out.flags, ofn::kPathMustExist | ofn::kNoChangeDir | ofn::kFileMustExist);
  EXPECT_FALSE(out.readOnly);
}

TEST_F(QtFileDialogsTest, CancelClearsTheOutputs) {
  AnswerDialogLater([](QFileDialog& dialog) { dialog.reject(); });
  OpenFileArgs open;
  // A name and flags are filled in beforehand to show that cancelling clears them instead of
  // handing them back.
  open.fileName = "old.wav";
  open.filter = kWaveFilter;
  open.flags = ofn::kPathMustExist;
  const FileDialogOutputs o = ShowOpen(open);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.fileName, "");
  EXPECT_EQ(o.fileTitle, "");
  EXPECT_EQ(o.filter, "");
  EXPECT_EQ(o.flags, 0);
  // A cancelled open reports -1 here, whereas a cancelled save further down reports 0.
  EXPECT_EQ(o.filterIndex, -1);

  AnswerDialogLater([](QFileDialog& dialog) { dialog.reject(); });
  SaveFileArgs save;
  save.filter = kWaveFilter;
  const FileDialogOutputs s = ShowSave(save);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.filterIndex, 0);
  EXPECT_EQ(s.flags, 0);
}

TEST_F(QtFileDialogsTest, SaveWithAFolderNameOpensInThatFolderWithNoName) {
  QString folder;
  AnswerDialogLater([&](QFileDialog& dialog) {
    folder = dialog.directory().absolutePath();
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    dialog.selectFile("clip.avi");
    static_cast<QDialog&>(dialog).accept();
  });
  SaveFileArgs args;
  // The trailing slash marks the text as a folder with no file name, so the dialog starts there
  // instead of offering the folder's name as a file.
  args.fileName = dir_.Path() + "/";
  args.filter = "AVI files|*.avi";
  args.overwritePrompt = true;
  const FileDialogOutputs out = ShowSave(args);
  EXPECT_EQ(folder.toStdString(), dir_.Path());
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.fileName, dir_ / "clip.avi");
  EXPECT_EQ(out.filter, "AVI files\0*.avi"s);
  // Saving adds the flag that hides the read-only box, besides the overwrite prompt that was asked
  // for.
  EXPECT_EQ(out.flags, ofn::kNoChangeDir | ofn::kHideReadOnly | ofn::kOverwritePrompt);
}

TEST_F(QtFileDialogsTest, BrowseForFolder) {
  AnswerDialogLater([](QFileDialog& dialog) { dialog.reject(); });
  // Without a third argument a cancelled dialog returns the starting folder. With one, as in the
  // next call, it returns that value, even when it is empty.
  EXPECT_EQ(BrowseForFolder("Pick", "/start/here"), "/start/here");
  AnswerDialogLater([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(BrowseForFolder("Pick", "/start/here", ""), "");

  std::filesystem::create_directory(dir_ / "Stills");
  QString opened;
  AnswerDialogLater([&](QFileDialog& dialog) {
    opened = dialog.directory().absolutePath();
    EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
    dialog.selectFile(QString::fromStdString(dir_ / "Stills"));
    static_cast<QDialog&>(dialog).accept();
  });
  EXPECT_EQ(BrowseForFolder("Pick", dir_.Path()), dir_ / "Stills");
  EXPECT_EQ(opened.toStdString(), dir_.Path());
}

TEST_F(QtFileDialogsTest, PreviewShowsStillsOnly) {
  QImage still(40, 20, QImage::Format_RGB32);
  still.fill(Qt::gray);
  ASSERT_TRUE(still.save(QString::fromStdString(dir_ / "still.jpg")));
  // Both flags start at the opposite of what is expected, so the test fails if the answer never
  // runs.
  bool stillShown = false;
  bool otherShown = true;
  AnswerDialogLater([&](QFileDialog& dialog) {
    auto* preview = dialog.findChild<QLabel*>("Preview");
    ASSERT_NE(preview, nullptr);
    // The signal is emitted by hand, standing for the user moving through the files. The second
    // one must also clear the picture left by the first.
    emit dialog.currentChanged(QString::fromStdString(dir_ / "still.jpg"));
    stillShown = !preview->pixmap().isNull();
    emit dialog.currentChanged(QString::fromStdString(dir_ / "alarm.wav"));
    otherShown = !preview->pixmap().isNull();
    dialog.reject();
  });
  OpenFileArgs args;
  args.initialFolder = dir_.Path();
  args.preview = true;
  EXPECT_FALSE(ShowOpen(args).ok);
  EXPECT_TRUE(stillShown);
  EXPECT_FALSE(otherShown);
}

TEST(HeadlessFileDialogs, CancelEveryDialogWithALogLine) {
  std::vector<std::string> lines;
  // The sink writes into a local vector, so it is removed again before the test ends.
  SetDesktopLogSink([&](const std::string& line) { lines.push_back(line); });
  HeadlessFileDialogs headless;
  FileDialogs* previous = InstallFileDialogs(&headless);
  OpenFileArgs args;
  args.dialogTitle = "Alarm sound";
  EXPECT_FALSE(ShowOpen(args).ok);
  // Cancelling without a display follows the same rule as a user's cancel: the third argument
  // comes back.
  EXPECT_EQ(BrowseForFolder("Stills folder", "/x", "cancelled"), "cancelled");
  InstallFileDialogs(previous);
  SetDesktopLogSink({});
  EXPECT_EQ(lines, (std::vector<std::string>{"No display: open dialog \"Alarm sound\" cancelled",
                                             "No display: folder dialog \"Stills folder\" cancelled"}));
}

TEST(FakeFileDialogs, SwitchesReachTheRequest) {
  FakeFileDialogs fake;
  FileDialogs* previous = InstallFileDialogs(&fake);
  // The queued answer is an accepted dialog with two files and filter number 2.
  fake.QueueFile({true, {"/a/b.jpg", "/a/c.jpg"}, 2});
  OpenFileArgs args;
  args.filter = "JPEG|*.jpg|All|*.*";
  args.multiSelect = true;
  args.readOnly = true;
  args.preview = true;
  args.defaultExtension = "jpg";
  args.flags = ofn::kNoDereferenceLinks;
  const FileDialogOutputs out = ShowOpen(args);
  InstallFileDialogs(previous);
  ASSERT_EQ(fake.Requests().size(), 1u);
  const FileDialogRequest& r = fake.Requests()[0];
  EXPECT_TRUE(r.multiSelect);
  EXPECT_TRUE(r.preview);
  // The flag works in reverse: kNoDereferenceLinks switches followLinks off.
  EXPECT_FALSE(r.followLinks);
  EXPECT_FALSE(r.fileMustExist);
  EXPECT_EQ(r.defaultExtension, "jpg");
  ASSERT_EQ(r.filters.size(), 2u);
  // With several files chosen, fileName holds the first and fileNames holds them all.
  EXPECT_EQ(out.fileName, "/a/b.jpg");
  EXPECT_EQ(out.fileNames.size(), 2u);
  // The answer's filter number selects this part, although the arguments did not ask for it.
  EXPECT_EQ(out.filter, "All\0*.*"s);
  EXPECT_FALSE(out.readOnly);  // there is no read-only box
  EXPECT_EQ(out.flags, ofn::kNoDereferenceLinks | ofn::kNoChangeDir | ofn::kAllowMultiSelect);
}

}  // namespace
}  // namespace vorlane
