/*
 * Carries out one FTP upload run, from connecting to the closing report. Run connects, then sends
 * either the webcam picture or the recent stills with their index and history pages, and goes
 * through End after a failure or cancel too. The steps report failures and cancels as exceptions,
 * which Run turns into the flag and text that End works from. The FTP client is touched only
 * inside worker_.Call, while the progress window is used from the calling side.
 */
#include "app/alerts/ftp_upload.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/alerts/remote_stills.h"
#include "app/alerts/server_address.h"
#include "app/alerts/worker_calls.h"
#include "app/common/daily_log.h"
#include "app/engine/macros.h"
#include "app/engine/seams/progress_window.h"
#include "app/engine/stills/fifo.h"
#include "app/settings/list_template.h"
#include "app/settings/settings.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/core/objects.h"
#include "platform/text/text_compare.h"
#include "platform/ini/userstore.h"
#include "tools/ftp_interface.h"

namespace vorlane {
namespace {

constexpr uint16_t kFtpPort = 21;
constexpr double kFtpTimeOutSeconds = 60;
// The search pattern and the all-zero starting name are both built with this length, so it must
// match the names of the stills.
constexpr size_t kStillNameLetters = 13;
constexpr int32_t kWebcamMode = 0;

// Ends the run through the end steps with the text as its error.
struct UploadFailure {
  std::string text;
};
// Neither this type nor UploadFailure derives from std::exception, so each needs its own handler
// in Run.
struct UploadCanceled {};

std::string LowerName(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One object serves one run. It holds the inputs by reference, so they must live until Run
// returns; failure_ may be null.
class Upload {
 public:
  Upload(const UploadInputs& in, std::string* failure) : in_(in), failure_(failure), s_(in.settings) {}

  UploadOutcome Run() {
    std::string error;
    bool canceled = false;
    try {
      Connect();
      if (s_.DetectionMode == kWebcamMode) {
        WebcamRoad();
      } else {
        StillsRoad();
      }
    } catch (const UploadCanceled&) {
      canceled = true;
    } catch (const UploadFailure& f) {
      error = f.text;
    } catch (const ComError& e) {
      error = e.text;
    } catch (const std::exception& e) {
      error = e.what();
    }
    return End(canceled, error);
  }

 private:
  void Progress(const std::string& text) { in_.window.AddItem(text); }
  void CheckCancel() {
    if (in_.window.Canceled()) throw UploadCanceled{};
  }
  // A call of the client on the worker; a false result ends the run with the text.
  void Require(const std::function<bool(IFTP&)>& call, const std::string& failure) {
    // ok is captured by reference and read right after Call, so the call must have finished by
    // then. The exception is thrown on the calling side, not inside the worker.
    bool ok = false;
    worker_.Call([&] { ok = call(*ftp_); });
    if (!ok) throw UploadFailure{failure};
  }

  void Connect() {
    worker_.Call([this] {
      ftp_ = Create<IFTP>(kFTPProgId);
      ftp_->TimeOut(kFtpTimeOutSeconds);
    });
    Progress("Connecting to " + (s_.FTPProxyEnabled ? s_.FTPProxyServer : s_.FTPServer));
    const ServerAddress server = SplitServerPort(s_.FTPServer, kFtpPort);
    const std::string proxy = s_.FTPProxyEnabled ? s_.FTPProxyServer : "";
    const int32_t proxyPort = s_.FTPProxyEnabled ? s_.FTPProxyPort : 8080;
    Require(
        [&](IFTP& ftp) {
          ftp.Logging(in_.logging);
          ftp.Passive(s_.FTPPassive);
          ftp.Port(server.port);
          return ftp.Connect(server.host, s_.FTPUser, s_.FTPPassword, proxy, proxyPort);
        },
        "Could not connect to server");
    // A cancel during the connect skips the directory steps; CheckCancel below then ends the run
    // as canceled.
    if (!in_.window.Canceled()) {
      Progress("Connected");
      Progress("Current directory is " + CurrentPath());
      if (!s_.FTPDirectory.empty()) {
        Progress("Changing to " + s_.FTPDirectory);
        Require([&](IFTP& ftp) { return ftp.GotoDir(s_.FTPDirectory); }, "Error changing directory");
        Progress("Current directory is now " + CurrentPath());
      }
    }
    CheckCancel();
  }

  std::string CurrentPath() {
    std::string path;
    worker_.Call([&] { path = ftp_->Path(); });
    return path;
  }

  // A template of the templates folder by its bare file name, whole as text.
  std::string ReadTemplate(const std::string& name) {
    // The name is joined to the templates folder, so a name with more than a bare file name in it
    // ends the run before the disk is read.
    if (!IsBareFileName(name)) throw UploadFailure{"The template name is no file name: " + name};
    Bytes bytes;
    if (!ReadFileBytes(in_.templatesFolder + name, bytes)) throw UploadFailure{"File not found: " + name};
    return std::string(bytes.begin(), bytes.end());
  }

  void SendText(const std::string& remote, const std::string& text) {
    const Bytes bytes = BytesOf(text);
    Require([&](IFTP& ftp) { return ftp.SendFile(remote, bytes, ModeASCII); }, "Error sending " + remote);
  }

  void WebcamRoad() {
    Progress("Uploading webcam image");
    if (s_.FTPUseTemp) {
      // A picture named cam.jpg goes up as cam.jpg.tmp and is renamed afterwards, so the public
      // name does not stand for a half-sent picture.
      const std::string temporary = s_.FTPFileName + ".tmp";
      Require([&](IFTP& ftp) { return ftp.SendFileFromDisk(temporary, s_.WebcamCaptureFile, ModeBinary); },
              "Error sending " + temporary);
      worker_.Call([&] { ftp_->Rename(temporary, s_.FTPFileName); });
    } else {
      Require([&](IFTP& ftp) { return ftp.SendFileFromDisk(s_.FTPFileName, s_.WebcamCaptureFile, ModeBinary); },
              "Error sending " + s_.FTPFileName);
    }
    if (!s_.WebcamUseTemplate) return;
    bool exists = false;
    worker_.Call([&] { exists = ftp_->FileExists(s_.WebcamTemplateFilename); });
    // A viewer page already on the server is left as it is, so template changes do not reach it
    // while that file exists.
    if (exists) return;
    Progress("Uploading webcam viewer");
    std::string page = ReplaceIgnoreCase(ReadTemplate(s_.WebcamTemplateName), "[Pic1]", s_.FTPFileName);
    page = ReplaceIgnoreCase(page, "[Pic]", s_.FTPFileName);
    SendText(s_.WebcamTemplateFilename, ParseMacros(page));
  }

  void StillsRoad() {
    Progress("Getting File List");
    std::vector<std::string> listing;
    worker_.Call([&] { ftp_->FileList(s_.FTPPrefix + std::string(kStillNameLetters, '?') + ".jpg", listing); });
    std::vector<std::string> remote = RemoteStills(listing, s_.FTPPrefix);
    if (remote.empty()) {
      // Servers that refuse the pattern (550) or ignore it: the whole directory, filtered here.
      worker_.Call([&] { ftp_->FileList("", listing); });
      remote = RemoteStills(listing, s_.FTPPrefix);
    }
    CheckCancel();
    std::string latest;
    if (remote.empty()) {
      // Thirteen zeros sort below any other 13-digit name, so stills named that way all pass the
      // comparison with latest.
      latest = s_.FTPPrefix + std::string(kStillNameLetters, '0') + ".jpg";
      Progress("No current images");
    } else {
      // Taking the last entry as the newest needs the list in ascending name order.
      latest = remote.back();
      Progress("Latest image: " + latest);
    }
    int32_t limit = s_.FTPMaxImages;
    // With a maximum of 20 and 5 trigger events the limit is 5, or 20 when FTPUploadAll is on.
    if (!s_.FTPUploadAll && s_.FTPTriggerEvents < limit) limit = s_.FTPTriggerEvents;

    Progress("Uploading new images");
    // Set once before the loop because each still is sent with ModeNoChange. The text pages, sent
    // in ASCII mode, come after it.
    Require([](IFTP& ftp) { return ftp.SetMode(ModeBinary); }, "Error setting transfer mode");
    const int32_t count = in_.recentImages.Count();
    // n stays between 0 and count: 12 entries and a limit of 5 give entries 7 to 11, and a
    // negative limit gives none.
    const int32_t n = std::max(0, std::min(count, limit));
    for (int32_t i = count - n; i < count; ++i) {
      const std::string& entry = in_.recentImages.Item(i);
      if (entry.empty()) continue;
      // Without a separator find_last_of returns npos, and adding 1 wraps to 0, so the whole entry
      // is taken. The remote name drops any folders; the local path below keeps them.
      const std::string bare = entry.substr(entry.find_last_of("/\\") + 1);
      const std::string name = s_.FTPPrefix + bare;
      if (!(name > latest)) continue;
      Progress("Uploading " + bare);
      Require([&](IFTP& ftp) { return ftp.SendFileFromDisk(name, in_.stillsFolder + entry, ModeNoChange); },
              "Error sending " + name);
      // The name is added once, ignoring case, because the size of the list decides how many
      // stills are deleted below.
      const std::string key = LowerName(name);
      if (std::none_of(remote.begin(), remote.end(), [&](const std::string& r) { return LowerName(r) == key; })) {
        remote.push_back(name);
      }
      CheckCancel();
    }
    // Sorting puts the lowest name at the front, where the deletion takes it as the oldest.
    std::sort(remote.begin(), remote.end());
    CheckCancel();

    // With 23 names and a maximum of 20, three are deleted. A name leaves the list only after the
    // server has accepted its deletion, so the pages below list what remains.
    while (static_cast<int64_t>(remote.size()) > s_.FTPMaxImages) {
      Progress("Deleting " + remote.front());
      Require([&](IFTP& ftp) { return ftp.Delete(remote.front()); }, "Error deleting " + remote.front());
      remote.erase(remote.begin());
      CheckCancel();
    }

    if (s_.FTPIndex) {
      const std::vector<std::string> newestFirst(remote.rbegin(), remote.rend());
      const std::string page = ParseMacros(ExpandTemplate(ReadTemplate(s_.FTPTemplate), newestFirst, in_.placeholderURL));
      Progress("Uploading index page");
      SendText("index.html", page);
      CheckCancel();
    }
    // No cancel check follows this page, so a cancel that comes this late no longer changes the
    // outcome.
    if (s_.FTPHistory) {
      Progress("Uploading history page");
      SendText("history.html", HistoryPage(remote));
    }
  }

  UploadOutcome End(bool canceled, const std::string& error) {
    std::string lastMessage;
    if (ftp_) {
      Progress("Disconnecting");
      try {
        worker_.Call([&] {
          // The reply is read before Disconnect, which could replace it. Errors in this block are
          // swallowed so that the run's own result is still reported.
          lastMessage = ftp_->LastMessage();
          ftp_->Disconnect();
        });
      } catch (...) {
      }
    }
    UploadOutcome outcome;
    if (canceled) {
      Progress("Upload Canceled");
      WriteLog("Upload Canceled");
      in_.window.Finished(false);
      outcome = UploadOutcome::Canceled;
    } else if (error.empty()) {
      WriteLog("Images Uploaded");
      in_.window.Finished(true);
      outcome = UploadOutcome::Uploaded;
    } else {
      Progress("Error: " + error);
      WriteLog("Error uploading images: " + error + (lastMessage.empty() ? "" : ", " + lastMessage));
      // The text is written only on failure, so a caller that reuses the string must clear it
      // before the run.
      if (failure_ != nullptr) {
        *failure_ = lastMessage.empty() ? error : error + "\r\nThe server's last reply: " + lastMessage;
      }
      in_.window.Finished(false);
      outcome = UploadOutcome::Failed;
    }
    try {
      worker_.Call([&] { ftp_.reset(); });
    } catch (...) {
    }
    return outcome;
  }

  const UploadInputs& in_;
  std::string* failure_;
  const Settings& s_;
  WorkerCalls worker_;
  std::unique_ptr<IFTP> ftp_;  // made, used and released on the worker
};

}  // namespace

std::string TemplatePlaceholderURL() {
  const std::string value = RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "TemplatePlaceholderURL");
  // An empty registry value selects the default address.
  return value.empty() ? kDefaultPlaceholderURL : value;
}

UploadOutcome RunUpload(const UploadInputs& inputs, std::string* failure) { return Upload(inputs, failure).Run(); }

}  // namespace vorlane
