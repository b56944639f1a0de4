// The upload job against real FTP servers: pyftpdlib, and vsftpd when the tests run as root.
#include <gtest/gtest.h>

#include <QTimer>

#include <filesystem>
#include <set>

#include "app/alerts/ftp_upload.h"
#include "app/alerts/remote_stills.h"
#include "app/alerts/tests/alerts_fixture.h"
#include "tools/ftp_interface.h"
#include "tools/tests/ftp_servers.h"

namespace vorlane::testing {
namespace {

using namespace testpeers;

// Records the window's lines; cancels once a line starting with cancelAt was added.
class RecordingProgressWindow final : public ProgressWindow {
 public:
  // lines is held by reference and has to outlive the window.
  RecordingProgressWindow(std::vector<std::string>& lines, std::string cancelAt,
                          std::function<void(const std::string&)> onLine)
      : lines_(lines), cancelAt_(std::move(cancelAt)), onLine_(std::move(onLine)) {}
  void Start(const std::string& title, bool) override { lines_.push_back("<start> " + title); }
  // The line is recorded first, then the hook runs, and only then is a cancel set, so the matching
  // line is still in the list. An empty text is a prefix of every line, hence the separate check
  // for it.
  void AddItem(const std::string& text) override {
    lines_.push_back(text);
    if (onLine_) onLine_(text);
    if (!cancelAt_.empty() && text.rfind(cancelAt_, 0) == 0) canceled_ = true;
  }
  bool Canceled() const override { return canceled_; }
  // The marker becomes the last entry, by which the tests tell a window that closed from one left
  // open.
  void Finished(bool closeNow) override { lines_.push_back(closeNow ? "<closed>" : "<stays open>"); }

 private:
  std::vector<std::string>& lines_;
  std::string cancelAt_;
  std::function<void(const std::string&)> onLine_;
  bool canceled_ = false;
};

enum class Server { Pyftpdlib, Vsftpd };

// Runs each test against both kinds of server. What arrived is read from the server's home folder
// on disk, not through FTP.
class UploadJobTest : public AlertsFixture, public ::testing::WithParamInterface<Server> {
 protected:
  AlertJobRunner::Services Services() override {
    AlertJobRunner::Services services = AlertsFixture::Services();
    // cancelAt_ and onLine_ are read when a run asks for its window, so a test can set them up to
    // the start of the run.
    services.progressWindow = [this] { return std::make_unique<RecordingProgressWindow>(progress_, cancelAt_, onLine_); };
    return services;
  }

  void SetUp() override {
    AlertsFixture::SetUp();
    RegisterFTP();
    server_ = GetParam() == Server::Pyftpdlib ? StartPyftpdlib() : StartVsftpd();
    // A server that cannot be run here skips the test; one that should have started but reports a
    // problem fails it. Both texts come from Problem, so Skipped has to be asked first.
    if (server_->Skipped()) GTEST_SKIP() << server_->Problem();
    ASSERT_TRUE(server_->Problem().empty()) << server_->Problem();
    // Mode 1 uploads the recorded stills; the webcam test below sets 0 to send one image file
    // instead.
    settings_.DetectionMode = 1;
    settings_.FTPEnabled = true;
    settings_.FTPServer = "127.0.0.1:" + std::to_string(server_->Port());
    settings_.FTPUser = server_->User();
    settings_.FTPPassword = server_->Password();
    settings_.FTPPrefix = "cam1_";
    settings_.FTPTemplate = "List.htm";
    settings_.MainShowStatus = true;
    MakePath(folders_.TemplatesFolder);
    // The part between [body] and [foot] is repeated for each still, with its name in place of
    // [Pic1]: three stills give three list items.
    const std::string list = "<ul>\r\n[body]\r\n<li>[Pic1]</li>\r\n[foot]\r\n</ul>\r\n";
    WriteFileBytes(folders_.TemplatesFolder + "List.htm", Bytes(list.begin(), list.end()));
  }

  void PutRemote(const std::string& name) {
    WriteFileBytes(server_->Home() + "/" + name, Bytes{'o', 'l', 'd'});
  }
  std::set<std::string> RemoteFiles() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(server_->Home())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // A page sent in ASCII mode, its line ends as the server stores them: without the CRs.
  std::string RemotePage(const std::string& name) const { return WithoutCR(Remote(name)); }
  static std::string WithoutCR(std::string text) {
    std::erase(text, '\r');
    return text;
  }
  std::string Remote(const std::string& name) const {
    Bytes bytes;
    if (!ReadFileBytes(server_->Home() + "/" + name, bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
  }

  std::unique_ptr<RealFtpServer> server_;
  std::vector<std::string> progress_;
  std::string cancelAt_;
  std::function<void(const std::string&)> onLine_;
};

// The newest still on the server is cam1_0712211205001.jpg. The local 0712211201001.jpg is older
// and is not sent although the server lacks it; 0712211210001.jpg is newer and goes up.
TEST_P(UploadJobTest, UploadsOnlyStillsNewerThanTheServersNewest) {
  PutRemote("cam1_0712211200001.jpg");
  PutRemote("cam1_0712211205001.jpg");
  PutRemote("other.txt");
  AddStill("071221/0712211201001.jpg");
  const std::string newest = AddStill("071221/0712211210001.jpg");

  // false keeps to the upload interval; true, as in the other tests, starts a run even right after
  // another.
  EXPECT_TRUE(runner_->UploadImages(false));

  EXPECT_EQ(RemoteFiles(), (std::set<std::string>{"cam1_0712211200001.jpg", "cam1_0712211205001.jpg",
                                                  "cam1_0712211210001.jpg", "history.html", "index.html",
                                                  "other.txt"}));
  EXPECT_EQ(Remote("cam1_0712211201001.jpg"), "<missing>");
  EXPECT_EQ(Remote("cam1_0712211210001.jpg"), "JPEG of 071221/0712211210001.jpg");
  // The index page lists the newest still first; the history page below goes from the oldest on.
  EXPECT_EQ(RemotePage("index.html"),
            WithoutCR("<ul>\r\n<li>cam1_0712211210001.jpg</li>\r\n<li>cam1_0712211205001.jpg</li>\r\n"
            "<li>cam1_0712211200001.jpg</li>\r\n</ul>\r\n"));
  EXPECT_EQ(RemotePage("history.html"),
            WithoutCR("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
            "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
            "<html>\r\n <head>\r\n  <title>Vorlane History</title>\r\n </head>\r\n <body>\r\n"
            "  <a href=index.html>Back to the main page</a>\r\n  <table>\r\n"
            "   <tr><td><img src=\"cam1_0712211200001.jpg\" alt=\"\"></td><td>cam1_0712211200001.jpg</td></tr>\r\n"
            "   <tr><td><img src=\"cam1_0712211205001.jpg\" alt=\"\"></td><td>cam1_0712211205001.jpg</td></tr>\r\n"
            "   <tr><td><img src=\"cam1_0712211210001.jpg\" alt=\"\"></td><td>cam1_0712211210001.jpg</td></tr>\r\n"
            "  </table>\r\n </body>\r\n</html>"));
  EXPECT_EQ(state_.UploadCount, 1);
  EXPECT_EQ(state_.BusyCount, 0);
  EXPECT_EQ(triggers_.FTPTrigger.SecondsSinceLastTrigger(), 0);
  EXPECT_NE(TodaysLog().find("\tImages Uploaded\r\n"), std::string::npos);
  EXPECT_EQ(progress_.front(), "<start> FTP Upload Status");
  EXPECT_EQ(progress_.back(), "<closed>");
  // Within the interval the next run waits.
  EXPECT_FALSE(runner_->UploadImages(false));
  EXPECT_EQ(state_.UploadCount, 1);
}

// Four stills on the server and one new one make five; with a limit of 3 the two oldest go,
// 1200001 and 1201001. cam1_notastill.jpg has the prefix but not the form of a still, so it is
// neither counted nor deleted.
TEST_P(UploadJobTest, PrunesTheOldestStillsOnly) {
  settings_.FTPMaxImages = 3;
  for (const char* name : {"cam1_0712211200001.jpg", "cam1_0712211201001.jpg", "cam1_0712211202001.jpg",
                           "cam1_0712211203001.jpg", "cam1_notastill.jpg", "other.txt"}) {
    PutRemote(name);
  }
  AddStill("071221/0712211204001.jpg");

  EXPECT_TRUE(runner_->UploadImages(true));

  EXPECT_EQ(RemoteFiles(), (std::set<std::string>{"cam1_0712211202001.jpg", "cam1_0712211203001.jpg",
                                                  "cam1_0712211204001.jpg", "cam1_notastill.jpg", "history.html",
                                                  "index.html", "other.txt"}));
}

// However a run fails, it has to count in UploadCount, release BusyCount, write the reason to the
// log and leave the window open, without sending an index page.
TEST_P(UploadJobTest, FailuresEndTheRunThroughTheEndSteps) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string logStart;
    std::string cancelAt;
    bool uploadsIndex;
  };
  const Case cases[] = {
      {"template outside the templates folder", [&] { settings_.FTPTemplate = "../x"; },
       "\tError uploading images: The template name is no file name: ../x, ", "", false},
      {"wrong password", [&] { settings_.FTPPassword = "guess"; },
       "\tError uploading images: Invalid Password, 530", "", false},
      {"cancel during the uploads", [&] {}, "\tUpload Canceled\r\n", "Uploading 07", false},
  };
  int32_t count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases overwrite these settings, so they are put back before arrange changes one again.
    settings_.FTPTemplate = "List.htm";
    settings_.FTPPassword = server_->Password();
    cancelAt_ = c.cancelAt;
    c.arrange();
    // Each round adds a newer still, 1210001, then 1211001, then 1212001, so that there is
    // something to upload.
    AddStill("071221/07122112" + std::to_string(10 + count) + "001.jpg");
    EXPECT_FALSE(runner_->UploadImages(true));
    EXPECT_EQ(state_.UploadCount, ++count);
    EXPECT_EQ(state_.BusyCount, 0);
    EXPECT_NE(TodaysLog().find(c.logStart), std::string::npos) << TodaysLog();
    EXPECT_EQ(RemoteFiles().count("index.html"), 0u);
    EXPECT_EQ(progress_.back(), "<stays open>");
  }
}

// A run lets events through while it waits for the server, so a second call can arrive inside it.
// That call must return true without connecting or changing the counts.
TEST_P(UploadJobTest, ACallDuringARunReturnsTrueAndLeavesTheServerAlone) {
  AddStill("071221/0712211210001.jpg");
  bool nested = false;
  int32_t busyInside = 0;
  // Runs while the run waits for its connection, as a timer tick would.
  onLine_ = [&](const std::string& line) {
    if (line.rfind("Connecting to ", 0) != 0) return;
    // A timer of zero delay fires only when the event loop next runs, that is, within the run's
    // own wait and not inside AddItem.
    QTimer::singleShot(0, [&] {
      nested = runner_->UploadImages(true);
      busyInside = state_.BusyCount;
    });
  };
  EXPECT_TRUE(runner_->UploadImages(true));
  EXPECT_TRUE(nested);
  // The 1 is the outer run alone; the nested call adds nothing.
  EXPECT_EQ(busyInside, 1);
  EXPECT_EQ(state_.UploadCount, 1);
  EXPECT_EQ(std::count_if(progress_.begin(), progress_.end(),
                          [](const std::string& line) { return line.rfind("Connecting to ", 0) == 0; }),
            1);
}

TEST_P(UploadJobTest, WebcamImageThroughATemporaryNameAndItsViewerOnce) {
  settings_.DetectionMode = 0;
  settings_.FTPUseTemp = true;
  // Sets the path in the settings and creates the file in one step.
  WriteFileBytes(settings_.WebcamCaptureFile = folder_ + "webcam.jpg", Bytes{'j', 'p', 'g'});
  const std::string viewer = "<img src=\"[PIC1]\"> [pic] of [name]";
  WriteFileBytes(folders_.TemplatesFolder + "Webcam.htm", Bytes(viewer.begin(), viewer.end()));

  EXPECT_TRUE(runner_->UploadImages(true));
  // Only the final names may remain; a temporary name left on the server would show up here.
  EXPECT_EQ(RemoteFiles(), (std::set<std::string>{"webcam.htm", "webcam.jpg"}));
  EXPECT_EQ(Remote("webcam.jpg"), "jpg");
  EXPECT_EQ(Remote("webcam.htm"), "<img src=\"webcam.jpg\"> webcam.jpg of Front door");

  // The viewer page is sent only when the server has none, so a changed one survives the next run.
  WriteFileBytes(server_->Home() + "/webcam.htm", Bytes{'k', 'e', 'p', 't'});
  EXPECT_TRUE(runner_->UploadImages(true));
  EXPECT_EQ(Remote("webcam.htm"), "kept");
}

INSTANTIATE_TEST_SUITE_P(Servers, UploadJobTest, ::testing::Values(Server::Pyftpdlib, Server::Vsftpd),
                         [](const auto& info) { return info.param == Server::Pyftpdlib ? "pyftpdlib" : "vsftpd"; });

// Three of eleven names remain. Among those dropped are one with twelve digits instead of
// thirteen, one with a minus sign among the digits and one with another prefix. The 1200001 still
// appears once, its .JPG kept as written, and a trailing CR is cut off.
TEST(RemoteStillsTest, KeepsOnlyStillNamesSortedOnce) {
  EXPECT_EQ(RemoteStills({"cam1_0712211205001.jpg", "./", "../", "", "dir/cam1_0712211200001.jpg",
                          "cam1_0712211200001.JPG", "cam1_071221120000.jpg", "cam1_07122112000-1.jpg",
                          "cam2_0712211200001.jpg", "other.txt", "cam1_0712211203001.jpg\r"},
                         "cam1_"),
            (std::vector<std::string>{"cam1_0712211200001.JPG", "cam1_0712211203001.jpg", "cam1_0712211205001.jpg"}));
}

// The name stands in an attribute and in a table cell; an unescaped quote would end the attribute,
// and an unescaped angle bracket would start an element.
TEST(HistoryPageTest, EscapesNames) {
  EXPECT_NE(HistoryPage({"a\"<b>&.jpg"}).find("<img src=\"a&quot;&lt;b&gt;&amp;.jpg\" alt=\"\"></td><td>a&quot;&lt;b&gt;&amp;.jpg</td>"),
            std::string::npos);
}

}  // namespace
}  // namespace vorlane::testing
