// The real program, started headless in a temporary home.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QEventLoop>
#include <QTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/common/daily_log.h"
#include "app/replay/stills_on_disk.h"
#include "app/settings/settings.h"
#include "avi/dib_encoder.h"
#include "avi/riff_avi_writer.h"
#include "avi/tests/ffmpeg_reader.h"
#include "imaging/dib_section.h"
#include "imaging/intel_jpeg_library.h"
#include "imaging/digital_signature.h"
#include "platform/files/files.h"
#include "platform/time/oledate.h"
#include "vorlane_version.h"

namespace vorlane::testing {
namespace {

// Each test gets two fresh temporary folders, one as the program's home and one as the user store,
// so nothing carries over between tests or from the person running them. A test usually prepares a
// profile first, then calls Start, follows the program's standard error with WaitForLine, ends it
// with StopWith and reads Log or the files left in the home. The order matters: the profile has to
// be on disk before Start, and errors_ holds only what came since the last Start.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A QTemporaryDir that could not be made has an empty path, and Home() + "/" would then be the
    // root folder.
    ASSERT_TRUE(home_.isValid());
    ASSERT_TRUE(config_.isValid());
  }

  // Starts the program with the arguments; no display, our own home and user store.
  void Start(QProcess& process, const QStringList& args = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed from the child's environment only. A platform chosen in the shell that runs the
    // tests would otherwise reach the program and hide whether it copes without a display by
    // itself.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    // The trailing slash belongs to the value: names are appended to the program folder directly,
    // as in ProgramFolder + "Stills/261210".
    env.insert("VORLANE_HOME", Home() + "/");
    env.insert("XDG_CONFIG_HOME", config_.path());
    process.setProcessEnvironment(env);
    // A test may start the program twice. Text left from the first run would satisfy WaitForLine
    // before the second run had written anything.
    errors_.clear();
    // The usage text is read from standard output and the progress lines from standard error, so
    // the two must not be merged.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(qEnvironmentVariable("VORLANE_PROGRAM"), args);
    // A failed ASSERT leaves Start only, not the test. The caller's next WaitForLine then returns
    // false, because the process is not running.
    ASSERT_TRUE(process.waitForStarted());
  }

  // Reads standard error until the text shows up or the program ends.
  bool WaitForLine(QProcess& process, const QString& text) {
    // The text is looked for in everything read since Start, so a line that came during an earlier
    // wait is found at once. It is tested before the process state, so a line read in the same
    // pass in which the program ended still counts. The one-second wait only paces the loop; the
    // end of the process is what gives up.
    while (!errors_.contains(text)) {
      if (process.state() == QProcess::NotRunning) return false;
      process.waitForReadyRead(1000);
      errors_ += QString::fromUtf8(process.readAllStandardError());
    }
    return true;
  }

  // Sends the signal, waits up to a minute and returns the exit code. A process killed by the
  // signal itself would be reported as CrashExit, so NormalExit demands that the program catches
  // the signal and closes on its own.
  int StopWith(QProcess& process, int signal) {
    ::kill(static_cast<pid_t>(process.processId()), signal);
    EXPECT_TRUE(process.waitForFinished(60000));
    // Takes in what was written during the close, so that failure messages built from errors_ show
    // it.
    errors_ += QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return process.exitCode();
  }

  // The file name is worked out from the current time at each call, so this is the log of the day
  // on which it is called. It looks in home_ itself, which suits tests that leave homeInside_
  // empty.
  std::string Log() const {
    Bytes bytes;
    ReadFileBytes(home_.path().toStdString() + "/" + LogFileName(OleNow(SystemClock::Instance())), bytes);
    return std::string(bytes.begin(), bytes.end());
  }

  // Runs vorlane-profile, found beside the program, in the program's home; its exit status.
  int RunProfileTool(const QStringList& args, const QByteArray& input = {}) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VORLANE_HOME", Home() + "/");
    tool.setProcessEnvironment(env);
    tool.start(QFileInfo(qEnvironmentVariable("VORLANE_PROGRAM")).dir().filePath("vorlane-profile"), args);
    // -1 stands for a tool that did not start or did not end in time. An exit code on this
    // platform lies between 0 and 255, so the two cannot be confused.
    if (!tool.waitForStarted()) return -1;
    tool.write(input);
    // Gives the tool end of file on standard input, even when input is empty; a tool that reads to
    // the end would otherwise wait until the time limit.
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000)) return -1;
    // Anything on standard error fails the test even when the exit status is 0; the arguments in
    // the message tell which call it was.
    EXPECT_EQ(tool.readAllStandardError(), "") << args.join(' ').toStdString();
    return tool.exitCode();
  }

  // The program folder: the temporary home, or a folder inside it that a test names.
  QString Home() const { return homeInside_.isEmpty() ? home_.path() : home_.path() + "/" + homeInside_; }

  QTemporaryDir home_;
  QTemporaryDir config_;
  // Set this before the first RunProfileTool or Start of a test: both work out the home from it at
  // the time of the call.
  QString homeInside_;
  QString errors_;
};

// Runs the program twice in one home, ended by SIGTERM and then by SIGINT. Both runs must close
// with status 0, and the second must go on with the profile that the first one saved.
TEST_F(ProgramTest, RunsHeadlessAndStopsOnEitherSignal) {
  std::string version = "Vorlane " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + " build ";
  std::string firstID;
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    QProcess process;
    Start(process);
    ASSERT_TRUE(WaitForLine(process, "Vorlane started")) << errors_.toStdString();
    EXPECT_EQ(StopWith(process, signal), 0) << errors_.toStdString();
    std::string log = Log();
    EXPECT_NE(log.find(version), std::string::npos);
    EXPECT_NE(log.find(" starting"), std::string::npos);
    EXPECT_NE(log.find("Loading Vorlane"), std::string::npos);
    EXPECT_NE(log.find("Connected "), std::string::npos);
    // With nobody there to answer, the question must be settled as No and logged, not hold up the
    // start.
    EXPECT_NE(log.find("Do you want to configure a network device now? - answered No"), std::string::npos);
    EXPECT_NE(log.find("Vorlane closing"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((home_.path() + "/Profiles/Vorlane").toUtf8().constData(), &info), 0);
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600, which is read and
    // write for the owner and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The second run loaded the first run's profile: a fresh one would carry a new installation ID.
    Folders folders = Folders::Of(home_.path().toStdString() + "/");
    Settings saved({.folders = &folders});
    // Names the profile that ReadProfile loads, so it has to be set before the call.
    saved.CurrentProfile = "Vorlane";
    saved.ReadProfile();
    // An empty ID would leave firstID empty, and the second round would then store its own ID
    // instead of comparing it.
    ASSERT_FALSE(saved.MainGUID.empty());
    if (firstID.empty()) firstID = saved.MainGUID;
    else EXPECT_EQ(saved.MainGUID, firstID);
  }
}

// A loopback port that was free a moment ago.
int FreePort() {
  // The zeroed sin_port asks the kernel to choose a port at the bind, and getsockname reads the
  // choice back. Closing the socket frees the port for the program or the camera that is to listen
  // on it.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The port comes in network byte order. Without ntohs, port 8080 (0x1F90) would read as 0x901F,
  // or 36895, on a little-endian machine.
  return ntohs(address.sin_port);
}

// Writes a profile with the web server on at the port, as the program writes it; returns the
// home's folders.
Folders WriteProfileWith(const QTemporaryDir& homeDir, const std::function<void(Settings&)>& change) {
  // VORLANE_HOME is set in the test process only while the profile is written and is removed
  // afterwards. Start and RunProfileTool put it into their children's environment themselves.
  std::string home = homeDir.path().toStdString() + "/";
  ::setenv("VORLANE_HOME", home.c_str(), 1);
  Folders folders = Folders::Of(home);
  // The program has not run in this home yet, so the folder for the profile has to be made here.
  EXPECT_TRUE(MakePath(folders.ProfilesFolder));
  Settings settings;
  settings.SetServices({.folders = &folders});
  settings.CurrentProfile = "Vorlane";
  settings.ReadProfile();
  // The change comes between the read and the write, so it needs to set only the fields a test
  // cares about; the others keep what ReadProfile left in them.
  change(settings);
  settings.WriteProfile();
  ::unsetenv("VORLANE_HOME");
  return folders;
}

Folders WriteWebServerProfile(const QTemporaryDir& homeDir, int port) {
  return WriteProfileWith(homeDir, [port](Settings& settings) {
    settings.ServerHTTPEnabled = true;
    // The same loopback address that CurlReply asks.
    settings.ServerHTTPAddress = "127.0.0.1";
    settings.ServerHTTPPort = port;
  });
}

// Waits until done() holds, looking again whenever the folder changes; false after the safety limit.
bool WaitForFolder(const QString& folder, const std::function<bool()>& done) {
  // The watcher exists before the first look at the folder, so a change that falls between done()
  // and loop.exec() is still reported once the loop runs.
  QFileSystemWatcher watcher({folder});
  const QDeadlineTimer limit(60000);
  // done() is tested before the limit, so a state reached at the last moment still counts as
  // success.
  while (!done()) {
    if (limit.hasExpired()) return false;
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, &QEventLoop::quit);
    // Wakes the loop at the limit even if the folder never changes; without it, exec() would wait
    // for ever.
    QTimer::singleShot(limit.remainingTime(), &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// Console and program talk through files named after the camera. The program announces itself with
// cam1.cli; cam1.all makes it withdraw that file and leave cam1.stopped; cam1.shutdown makes it
// remove the request and end. The test plays the console.
TEST_F(ProgramTest, ObeysACentralConsoleInASharedFolder) {
  QTemporaryDir share;
  ASSERT_TRUE(share.isValid());
  WriteProfileWith(home_, [&](Settings& settings) {
    settings.ConnectConsoleEnabled = true;
    settings.ConnectConsoleAddress = share.path().toStdString() + "/";
    settings.ConnectCameraName = "cam1";
  });
  QProcess process;
  Start(process);
  const QString cli = share.filePath("cam1.cli");
  ASSERT_TRUE(WaitForFolder(share.path(), [&] { return QFile::exists(cli); }));
  QFile announcement(cli);
  ASSERT_TRUE(announcement.open(QIODevice::ReadOnly));
  const QByteArray line = announcement.readAll();
  // The camera name is the last tab-separated field, and the single line feed counted next shows
  // that the program announced itself just once.
  EXPECT_TRUE(line.endsWith("\tcam1\r\n")) << line.toStdString();
  EXPECT_EQ(line.count('\n'), 1);

  // Opening for writing creates an empty file, and the temporary QFile closes it at once. The
  // file's presence is the whole message.
  QFile(share.filePath("cam1.all")).open(QIODevice::WriteOnly);
  ASSERT_TRUE(WaitForFolder(share.path(),
                            [&] { return !QFile::exists(cli) && QFile::exists(share.filePath("cam1.stopped")); }));
  QFile(share.filePath("cam1.shutdown")).open(QIODevice::WriteOnly);
  // waitForFinished returns false for a process that has already ended, so it is called only while
  // the program is still running.
  if (process.state() != QProcess::NotRunning) {
    ASSERT_TRUE(process.waitForFinished(60000));
  }
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_FALSE(QFile::exists(share.filePath("cam1.shutdown")));
  EXPECT_NE(Log().find("Vorlane closing"), std::string::npos);
}

// The reply curl gets, status line and headers included.
QString CurlReply(int port, const QString& path) {
  QProcess curl;
  curl.start("curl", {"-s", "-i", QString("http://127.0.0.1:%1%2").arg(port).arg(path)});
  EXPECT_TRUE(curl.waitForFinished(60000));
  // Latin-1 turns each byte into one character, so a binary body such as a JPEG survives the trip
  // through QString and toLatin1() gives the same bytes back.
  return QString::fromLatin1(curl.readAllStandardOutput());
}

TEST_F(ProgramTest, ServesTheStatisticsPageWhenTheWebServerIsOn) {
  int port = FreePort();
  // Written before the start, so the program finds the web server switched on and the port set
  // when it loads the profile.
  WriteWebServerProfile(home_, port);
  QProcess process;
  Start(process);
  ASSERT_TRUE(WaitForLine(process, "Vorlane started")) << errors_.toStdString();
  QString reply = CurlReply(port, "/statistics.htm");
  EXPECT_TRUE(reply.startsWith("HTTP/1.0 200")) << reply.left(200).toStdString();
  EXPECT_TRUE(reply.contains("Statistics")) << errors_.toStdString();
  EXPECT_EQ(StopWith(process, SIGTERM), 0) << errors_.toStdString();
}

// Puts one still into a day folder by hand, opens the playback page for that day and fetches the
// picture with the session the page hands out. Folder 261210 is the day asked for as 2026-12-10.
TEST_F(ProgramTest, PlaysBackADayOfStillsInTheBrowser) {
  int port = FreePort();
  const Folders folders = WriteWebServerProfile(home_, port);
  DIBSection picture;
  picture.Create(16, 16);
  Bytes jpeg;
  ASSERT_TRUE(SaveJPGToBytes(picture, jpeg, 90));
  // The working folder is the program folder unless the profile names one.
  const std::string day = folders.ProgramFolder + "Stills/261210";
  ASSERT_TRUE(MakePath(day));
  ASSERT_TRUE(WriteFileBytes(day + "/2612101030000.jpg", jpeg));
  QProcess process;
  Start(process);
  ASSERT_TRUE(WaitForLine(process, "Vorlane started")) << errors_.toStdString();
  const QString page = CurlReply(port, "/playback/index.htm?date=2026-12-10");
  // The page carries its session number and key as quoted digits in its script. The picture
  // request must repeat both, and being digits they need no escaping in the address.
  const QRegularExpressionMatch id = QRegularExpression("SessionID = \"(\\d+)\"").match(page);
  const QRegularExpressionMatch key = QRegularExpression("SessionKey = \"(\\d+)\"").match(page);
  ASSERT_TRUE(id.hasMatch() && key.hasMatch()) << page.left(300).toStdString();
  const QString still =
      CurlReply(port, "/playback/postreload.cgi?ID=" + id.captured(1) + "&Key=" + key.captured(1) + "&uniq=1");
  EXPECT_TRUE(still.startsWith("HTTP/1.0 200")) << still.left(200).toStdString();
  EXPECT_TRUE(still.contains("Content-Type: image/jpeg")) << still.left(200).toStdString();
  DIBSection served;
  // The body starts after the blank line, four characters past the position found: a header whose
  // blank line is found at 120 gives a body from 124. Character and byte positions agree because
  // the reply was read as Latin-1.
  const QByteArray body = still.toLatin1().mid(still.indexOf("\r\n\r\n") + 4);
  EXPECT_TRUE(LoadJPGFromBytes(served, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size())));
  // JPEG does not keep pixels exactly, so the size of the picture is compared and not its
  // contents.
  EXPECT_EQ(served.Width(), 16);
  EXPECT_EQ(StopWith(process, SIGTERM), 0) << errors_.toStdString();
}

TEST_F(ProgramTest, UsageIsPrintedAndWritesNothing) {
  QProcess process;
  Start(process, {"/?"});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).startsWith("vorlane [[/p] profile]"));
  // Hidden entries are counted too, so even a dot file would fail the test; "." and ".." are left
  // out, as every folder has them.
  EXPECT_TRUE(QDir(home_.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  EXPECT_TRUE(QDir(config_.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(ProgramTest, UsageAndBadOptionsEndBeforeStarting) {
  struct Case {
    const char* option;
    int status;
  };
  // No signal is sent in either case, so the wait succeeds only if the program ends by itself.
  // Asking for the usage is a success, an unknown option is a failure with status 1.
  for (const Case& c : {Case{"/?", 0}, Case{"-bogus", 1}}) {
    QProcess process;
    Start(process, {c.option});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), c.status) << c.option;
    EXPECT_EQ(Log().find("Vorlane started"), std::string::npos);
  }
}

// Whether something listens on the loopback TCP port.
bool Listening(int port) {
  // Reads the kernel's table instead of connecting, because a trial connection would use up the
  // one viewer that the ffmpeg camera serves.
  QFile table("/proc/net/tcp");
  if (!table.open(QIODevice::ReadOnly)) return false;
  const QByteArray local = QString("0100007F:%1").arg(port, 4, 16, QChar('0')).toUpper().toLatin1();
  for (const QByteArray& line : table.readAll().split('\n')) {
    // simplified() reduces the column padding to single spaces, so field 1 is the local address
    // and field 3 the state, where 0A means listening. The size check passes over the empty piece
    // after the last line feed.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() > 3 && fields[1] == local && fields[3] == "0A") return true;
  }
  return false;
}

// The width and height djpeg decodes the file to; nothing when it cannot.
std::optional<std::pair<int, int>> DecodedSize(const QString& file) {
  QProcess djpeg;
  djpeg.start("djpeg", {"-pnm", file});
  // djpeg also ends with a status other than 0 when it only warns of corrupt data, so a damaged
  // file gives nothing even if some picture came out.
  if (!djpeg.waitForFinished(60000) || djpeg.exitCode() != 0) return std::nullopt;
  // The output begins like "P6 320 240 255" with line feeds among the blanks, so fields 1 and 2
  // are width and height. 32 bytes hold this header; what follows it is pixels.
  const QList<QByteArray> header = djpeg.readAllStandardOutput().left(32).simplified().split(' ');
  if (header.size() < 3) return std::nullopt;
  return std::make_pair(header[1].toInt(), header[2].toInt());
}

// Starts ffmpeg as a 320 x 240 multipart JPEG camera on the loopback port and waits until it
// listens: it serves one viewer, and the program must not find it closed.
void StartCamera(QProcess& camera, int port) {
  // Nobody reads ffmpeg's output here, and a full pipe would make it stop.
  camera.setStandardOutputFile(QProcess::nullDevice());
  camera.setStandardErrorFile(QProcess::nullDevice());
  // "-re" paces the test picture at its own rate, ten frames a second in real time, and "-listen
  // 1" makes ffmpeg the HTTP server.
  camera.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=10",
                          "-c:v", "mjpeg", "-f", "mpjpeg", "-listen", "1",
                          QString("http://127.0.0.1:%1/cam").arg(port)});
  ASSERT_TRUE(camera.waitForStarted());
  // The loop below uses waitForFinished(20) as its pause, so an ffmpeg that ends early fails the
  // test at once and not after the whole minute.
  QDeadlineTimer cameraUp(60000);
  while (!Listening(port) && !cameraUp.hasExpired()) ASSERT_FALSE(camera.waitForFinished(20)) << "ffmpeg ended";
  ASSERT_TRUE(Listening(port));
}

// The README's camera example, in its order, on a machine where the program never ran: the program
// folder does not exist until the first tool makes it.
TEST_F(ProgramTest, TheReadmeCameraExampleWorksInAProgramFolderNotMadeYet) {
  // Two levels that do not exist yet, set before the first tool runs, so that "new" has to make
  // both.
  homeInside_ = "fresh/vorlane";
  const int port = FreePort();
  QProcess camera;
  ASSERT_NO_FATAL_FAILURE(StartCamera(camera, port));

  ASSERT_EQ(RunProfileTool({"new", "Cam"}), 0);
  EXPECT_TRUE(QFileInfo::exists(Home() + "/profile.key"));
  ASSERT_EQ(RunProfileTool({"devices"}), 0);
  ASSERT_EQ(RunProfileTool({"camera", "Cam", QString("mjpg://127.0.0.1:%1/cam").arg(port)}), 0);

  QProcess process;
  // This profile was not given MainAutoStart; "/s" is on the command line and monitoring must
  // begin.
  Start(process, {"/p", "Cam", "/s"});
  ASSERT_TRUE(WaitForLine(process, "Vorlane monitoring")) << errors_.toStdString();
  EXPECT_TRUE(errors_.contains("Connected ")) << errors_.toStdString();
  // The program goes before the camera, so a lost feed plays no part in this test.
  EXPECT_EQ(StopWith(process, SIGTERM), 0) << errors_.toStdString();
  ::kill(static_cast<pid_t>(camera.processId()), SIGTERM);
  camera.waitForFinished(60000);
}

TEST_F(ProgramTest, WatchesTheCameraOfItsProfile) {
  const int port = FreePort();
  const QString address = QString("mjpg://127.0.0.1:%1/cam").arg(port);
  QProcess camera;
  ASSERT_NO_FATAL_FAILURE(StartCamera(camera, port));

  ASSERT_EQ(RunProfileTool({"new", "Cam"}), 0);
  ASSERT_EQ(RunProfileTool({"camera", "Cam", address}), 0);
  // MainAutoStart takes the place of "/s" here, so the program is started with the profile name
  // alone.
  ASSERT_EQ(RunProfileTool({"set", "Cam", "DetectionMode=2", "MainAutoStart=True"}), 0);

  QProcess process;
  Start(process, {"/p", "Cam"});
  ASSERT_TRUE(WaitForLine(process, "Vorlane monitoring")) << errors_.toStdString();
  EXPECT_TRUE(errors_.contains("Connected ")) << errors_.toStdString();

  // Stills and their records, while the program runs.
  const std::string stills = home_.path().toStdString() + "/Stills/";
  // Adds up the records of all day folders, so a run that passes midnight is counted in full.
  auto recorded = [&stills] {
    size_t records = 0;
    for (const DayFolderContents& day : ReadStillsFolder(stills)) records += day.records.size();
    return records;
  };
  QDeadlineTimer stillsSaved(120000);
  // Stops early if the program ends. Each pass waits up to 100 ms and also takes in standard
  // error, so the pipe cannot fill and errors_ is current for the message below.
  while (recorded() < 2 && !stillsSaved.hasExpired() && process.state() == QProcess::Running) {
    process.waitForReadyRead(100);
    errors_ += QString::fromUtf8(process.readAllStandardError());
  }
  ASSERT_GE(recorded(), 2u) << errors_.toStdString();

  // The camera goes: the feed is lost, the program stays up and retries.
  ::kill(static_cast<pid_t>(camera.processId()), SIGTERM);
  ASSERT_TRUE(camera.waitForFinished(60000));
  ASSERT_TRUE(WaitForLine(process, "Failed to capture an image from the device, stopping and retrying in 30 seconds"))
      << errors_.toStdString();
  EXPECT_EQ(process.state(), QProcess::Running);
  EXPECT_EQ(StopWith(process, SIGTERM), 0) << errors_.toStdString();

  // Read again after the program has closed, so no still or record is half written.
  for (const DayFolderContents& day : ReadStillsFolder(stills)) {
    SCOPED_TRACE(day.name);
    // An ASSERT, because the loop uses one index for both lists and would run past the end of a
    // shorter one.
    ASSERT_EQ(day.records.size(), day.stills.size());
    for (size_t i = 0; i < day.stills.size(); ++i) {
      const std::string file = stills + day.name + "/" + day.stills[i];
      SCOPED_TRACE(file);
      EXPECT_EQ(DecodedSize(QString::fromStdString(file)), std::make_pair(320, 240));
      std::string trailer;
      EXPECT_TRUE(ReadSignature(file, trailer));
      // The name worked out from a record must be that of the still at the same position, so the
      // index and the folder agree in order as well as in number.
      EXPECT_EQ(StillNameOfRecord(day.name, day.records[i]), day.stills[i]);
    }
  }
}
TEST_F(ProgramTest, RecordsATimespanVideo) {
  const int port = FreePort();
  QProcess camera;
  ASSERT_NO_FATAL_FAILURE(StartCamera(camera, port));
  const std::string home = home_.path().toStdString() + "/";
  const QString feed = home_.path() + "/feed.jpg";
  ASSERT_EQ(RunProfileTool({"new", "Cam"}), 0);
  ASSERT_EQ(RunProfileTool({"camera", "Cam", QString("mjpg://127.0.0.1:%1/cam").arg(port)}), 0);
  // Time-span video, stills, pre-recording and the live picture file are on together, so they all
  // work from the same camera frames in one run.
  ASSERT_EQ(RunProfileTool({"set", "Cam", "DetectionMode=2", "MainAutoStart=True", "DetectionSaveImages=True",
                            "TimespanEnabled=True", "TimespanSaveAs=1", "TimespanPeriod=30",
                            "TimespanAVIFrameRate=3.5", "PreRecordEnabled=True", "PreRecordPeriod=5",
                            "MainMonitorEnabled=True", "MainMonitorPath=" + feed}),
            0);

  QProcess process;
  Start(process, {"/p", "Cam"});
  ASSERT_TRUE(WaitForLine(process, "Vorlane monitoring")) << errors_.toStdString();
  // A video under way with some frames in it, and stills with their records.
  const std::string videos = home + "Videos/";
  // ListFiles gives the summed size of the matching files in its last argument, which tells
  // whether frames are arriving in a video that is still open.
  auto videoBytes = [&videos] {
    std::vector<std::string> names;
    int32_t count = 0;
    int64_t total = 0;
    ListFiles(names, videos, "*.avi", count, total);
    return total;
  };
  QDeadlineTimer recorded(120000);
  while (videoBytes() < 100000 && !recorded.hasExpired() && process.state() == QProcess::Running) {
    process.waitForReadyRead(100);
    errors_ += QString::fromUtf8(process.readAllStandardError());
  }
  ASSERT_GE(videoBytes(), 100000) << errors_.toStdString();
  // The videos are read only after this close, when the program no longer has them open.
  EXPECT_EQ(StopWith(process, SIGTERM), 0) << errors_.toStdString();
  ::kill(static_cast<pid_t>(camera.processId()), SIGTERM);
  camera.waitForFinished(60000);

  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, videos, "*.avi", count, total);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const ReadBack back = ReadWithFfmpeg(videos + name, home);
    EXPECT_THAT(back.problems, ::testing::IsEmpty());
    // The profile asks for 3.5 frames a second and the file carries the whole rate 4.
    EXPECT_EQ(back.frameRate, "4/1");
    EXPECT_EQ(back.width, 320);
    EXPECT_EQ(back.height, 240);
    EXPECT_GT(back.readFrames, 0);
    // Every frame that ffmpeg reads from the file must also decode.
    EXPECT_EQ(back.readFrames, back.decodedFrames);
  }
  EXPECT_EQ(DecodedSize(feed), std::make_pair(320, 240));

  const std::string stills = home + "Stills/";
  size_t saved = 0;
  for (const DayFolderContents& day : ReadStillsFolder(stills)) {
    SCOPED_TRACE(day.name);
    ASSERT_EQ(day.records.size(), day.stills.size());
    // Unlike the camera test above, this looks each name up and does not compare positions.
    // binary_search relies on day.stills being sorted by name.
    for (const IndexRecord& record : day.records) {
      const std::string name = StillNameOfRecord(day.name, record);
      EXPECT_TRUE(std::binary_search(day.stills.begin(), day.stills.end(), name)) << name;
    }
    saved += day.stills.size();
  }
  // Without this, a run that saved no stills would pass, as the loop above would have nothing to
  // check.
  EXPECT_GT(saved, 0u);
}

TEST_F(ProgramTest, ScheduleStartsMonitoringAndTheDiskGuardDeletesOldStills) {
  const int port = FreePort();
  QProcess camera;
  // The same camera as StartCamera sets up, but at five frames a second.
  camera.setStandardOutputFile(QProcess::nullDevice());
  camera.setStandardErrorFile(QProcess::nullDevice());
  camera.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=5",
                          "-c:v", "mjpeg", "-f", "mpjpeg", "-listen", "1",
                          QString("http://127.0.0.1:%1/cam").arg(port)});
  ASSERT_TRUE(camera.waitForStarted());
  QDeadlineTimer cameraUp(60000);
  while (!Listening(port) && !cameraUp.hasExpired()) ASSERT_FALSE(camera.waitForFinished(20)) << "ffmpeg ended";
  ASSERT_TRUE(Listening(port));

  // Time-lapse, the whole week scheduled, the disk guard on with a limit above any disk.
  const std::string week(384, 'F');
  // Automatic start is off and no "/s" is passed, so the schedule is what has to start monitoring.
  QStringList fields = {"set", "Sched", "DetectionMode=1", "MainAutoStart=False", "ScheduleEnabled=True",
                        "ArchiveDiskMonitor=True", "ArchiveDiskSpace=1000000000"};
  for (int day = 1; day <= 7; ++day) fields << QString("ScheduleDay%1=%2").arg(day).arg(QString::fromStdString(week));
  // The profile has to exist before "camera" and "set" can change it.
  ASSERT_EQ(RunProfileTool({"new", "Sched"}), 0);
  ASSERT_EQ(RunProfileTool({"camera", "Sched", QString("mjpg://127.0.0.1:%1/cam").arg(port)}), 0);
  ASSERT_EQ(RunProfileTool(fields), 0);
  const std::string stills = home_.path().toStdString() + "/Stills/";
  // One folder is named like a day and the other is not. The disk guard must delete the first and
  // leave the second with its file.
  ASSERT_TRUE(MakePath(stills + "200101") && MakePath(stills + "backup"));
  CreateEmptyFile(stills + "200101/200101080000001.jpg");
  CreateEmptyFile(stills + "backup/kept.jpg");

  QProcess process;
  Start(process, {"/p", "Sched"});
  ASSERT_TRUE(WaitForLine(process, "Vorlane monitoring")) << errors_.toStdString();
  // The line is written once the batch has been deleted.
  ASSERT_TRUE(WaitForLine(process, "Disk Space low. Deleting old stills")) << errors_.toStdString();
  EXPECT_FALSE(FolderExists(stills + "200101"));
  EXPECT_TRUE(FileExists(stills + "backup/kept.jpg"));
  EXPECT_EQ(StopWith(process, SIGTERM), 0) << errors_.toStdString();
  ::kill(static_cast<pid_t>(camera.processId()), SIGTERM);
  camera.waitForFinished(60000);
}

TEST_F(ProgramTest, RefusedProfileNameEndsTheStartUp) {
  QProcess process;
  // Joined to the profiles folder, this name would lead out of it, so the program must end with
  // status 1 before it logs a start or a close.
  Start(process, {"/p", "../x"});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_EQ(Log().find("Vorlane started"), std::string::npos);
  EXPECT_EQ(Log().find("Vorlane closing"), std::string::npos);
}

// After a kill: a damaged profile is kept aside as it was before the defaults are saved over it,
// and a time-span video cut short is made whole when the program starts.
TEST_F(ProgramTest, KeepsADamagedProfileAndRepairsACutVideoAtTheStart) {
  const std::string home = home_.path().toStdString() + "/";
  ASSERT_EQ(RunProfileTool({"new", "Cam"}), 0);
  // 8080 differs from the default 80, so the last read of the profile can tell saved defaults from
  // surviving old values.
  ASSERT_EQ(RunProfileTool({"set", "Cam", "ServerHTTPPort=8080", "Driver=Error"}), 0);
  Bytes profile;
  ASSERT_TRUE(ReadFileBytes(home + "Profiles/Cam", profile));
  // Half of the file is cut away. The same bytes stay in profile, to be compared with the copy
  // that the program keeps.
  profile.resize(profile.size() / 2);
  ASSERT_TRUE(WriteFileBytes(home + "Profiles/Cam", profile));

  // Three frames written, then the writer killed before it finished the file.
  const std::string video = home + "Videos/261213090000.avi";
  ASSERT_TRUE(MakePath(home + "Videos"));
  Bytes killed;
  {
    DibEncoder encoder;
    RiffAviWriter writer;
    // Five frames a second, so the three frames below last 0.6 seconds.
    ASSERT_TRUE(writer.Open(OpenAviFile(video), encoder.Format(16, 16, 5)));
    DIBSection frame;
    ASSERT_TRUE(frame.Create(16, 16));
    for (int i = 0; i < 3; ++i) {
      frame.RandomiseBits(false);
      std::span<const uint8_t> chunk;
      ASSERT_TRUE(encoder.Encode({frame.Bits(), 16, 16, frame.BytesPerScanLine(), &frame}, chunk));
      ASSERT_EQ(writer.AppendFrame(chunk), RiffAviWriter::AppendResult::kWritten);
    }
    // Read while the writer is still open, so these are the bytes that a killed program would have
    // left on disk.
    ASSERT_TRUE(ReadFileBytes(video, killed));
  }
  // Leaving the block destroyed the writer, which may have completed the file, so the cut state is
  // put back over it.
  ASSERT_TRUE(WriteFileBytes(video, killed));

  QProcess process;
  Start(process, {"/p", "Cam", "/n"});
  ASSERT_TRUE(WaitForLine(process, "Vorlane started")) << errors_.toStdString();
  EXPECT_EQ(StopWith(process, SIGTERM), 0) << errors_.toStdString();

  std::vector<std::string> copies;
  int32_t count = 0;
  int64_t total = 0;
  // The end of the copy's name is not known beforehand, so it is found by pattern; exactly one
  // copy must exist.
  ListFiles(copies, home + "Profiles", "Cam.unreadable-*", count, total);
  ASSERT_EQ(copies.size(), 1u);
  Bytes kept;
  ASSERT_TRUE(ReadFileBytes(home + "Profiles/" + copies[0], kept));
  EXPECT_TRUE(kept == profile);
  EXPECT_THAT(Log(), ::testing::HasSubstr("the file is kept as " + home + "Profiles/" + copies[0]));
  Folders folders = Folders::Of(home);
  Settings saved({.folders = &folders});
  saved.CurrentProfile = "Cam";
  saved.ReadProfile();
  EXPECT_EQ(saved.ServerHTTPPort, 80);  // the defaults, saved at the close

  EXPECT_THAT(Log(), ::testing::HasSubstr("Repaired the video " + video + ", cut short: 3 frame(s) kept"));
  const ReadBack back = ReadWithFfmpeg(video, home);
  EXPECT_THAT(back.problems, ::testing::IsEmpty());
  EXPECT_EQ(back.readFrames, 3);
  EXPECT_EQ(back.decodedFrames, 3);
  // The duration is asked for separately, as a count of frames would not show a wrong length in
  // the repaired file: 3 frames at 5 a second are 0.6 seconds.
  const ProgramRun probe = RunProgram(
      {"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "default=noprint_wrappers=1:nokey=1", video});
  EXPECT_EQ(probe.out, "0.600000\n");
}

}  // namespace
}  // namespace vorlane::testing
