// One run of the upload job: connects, then puts the webcam image and its viewer page (web camera
// mode) or the newest stills with the index and history pages (the other modes) on the server.
// Every call of the FTP client runs on a worker thread of the run and is awaited while window
// messages run; Cancel is read between calls.
#pragma once

#include <string>
#include <vector>

namespace vorlane {

class FIFO;
class ProgressWindow;
class Settings;

// The picture a list template shows where it has no still: a 1 x 1 transparent GIF.
inline constexpr const char* kDefaultPlaceholderURL =
    "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";

// The per-user value "TemplatePlaceholderURL", else the default above.
std::string TemplatePlaceholderURL();

struct UploadInputs {
  const Settings& settings;
  const FIFO& recentImages;
  std::string stillsFolder;     // ends in "/"
  std::string templatesFolder;  // ends in "/"
  std::string placeholderURL;
  bool logging = false;
  ProgressWindow& window;
};

enum class UploadOutcome { Uploaded, Canceled, Failed };

// Runs the upload and writes its log line; the window is finished (closed when it went well). A
// failed run puts its reason into `failure`, when given: the error and the server's last reply.
UploadOutcome RunUpload(const UploadInputs& inputs, std::string* failure = nullptr);

}  // namespace vorlane
