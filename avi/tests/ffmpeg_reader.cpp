/*
 * Starts ffprobe and then ffmpeg on one AVI file and gathers what they report into a single
 * result, next to a pixel comparison that stands on its own. Both runs go through one spawning
 * helper, which takes stdout into memory through a pipe and stderr through a temporary file. The
 * key=value text they print is searched by key, with -1 or an empty string marking an absent
 * value. Exit codes and error output become problem lines and do not stop the read, so a caller
 * must look at those before using the numbers.
 */
#include "avi/tests/ffmpeg_reader.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

extern char** environ;

namespace vorlane::testing {
namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of `key=` on its own line of key=value text; the last one wins.
std::string ValueOf(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line, value;
  while (std::getline(lines, line)) {
    if (line.rfind(key + "=", 0) == 0) value = line.substr(key.size() + 1);
  }
  return value;
}

// A missing key, an empty value, text without a leading number and a number out of range all give
// -1. Trailing text is ignored: "12x" gives 12.
int64_t NumberOf(const std::string& text, const std::string& key) {
  const std::string value = ValueOf(text, key);
  if (value.empty()) return -1;
  try {
    return std::stoll(value);
  } catch (...) {
    return -1;
  }
}

void Expect(ReadBack& result, const std::string& what, const ProgramRun& run) {
  if (run.exitCode != 0) result.problems.push_back(what + " exited with " + std::to_string(run.exitCode));
  if (!run.err.empty()) result.problems.push_back(what + " printed: " + run.err);
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv) {
  ProgramRun run;
  char errPath[] = "/tmp/vorlane-avi-stderr-XXXXXX";
  const int errFd = ::mkstemp(errPath);
  int outPipe[2];
  if (errFd < 0 || ::pipe(outPipe) != 0) return run;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  // stderr goes to a file because the loop below drains one pipe only; a child blocked on a
  // second, full pipe would never close the first.
  posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the spawn call; the cast only fits the C
  // signature.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);

  // End of output arrives only when every write end is closed. With the parent's own copy still
  // open, the loop would wait forever after the child exits.
  char buffer[65536];
  for (ssize_t n; (n = ::read(outPipe[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    run.out.append(buffer, static_cast<size_t>(n));
  }
  ::close(outPipe[0]);
  ::close(errFd);
  // The wait follows the reading, since a child blocked on a full pipe would never exit.
  if (spawned == 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  } else {
    // exitCode stays -1 here, so Expect reports both the code and this text.
    run.err = "cannot start " + argv[0];
  }
  run.err += ReadWholeFile(errPath);
  ::unlink(errPath);
  return run;
}

ReadBack ReadWithFfmpeg(const std::string& path, const std::string& workFolder) {
  ReadBack result;
  const ProgramRun probe = RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                       "-show_entries", "stream=codec_name,width,height,r_frame_rate,nb_read_frames",
                                       "-of", "default=noprint_wrappers=1", path});
  Expect(result, "ffprobe", probe);
  result.codec = ValueOf(probe.out, "codec_name");
  result.width = static_cast<int>(NumberOf(probe.out, "width"));
  result.height = static_cast<int>(NumberOf(probe.out, "height"));
  result.frameRate = ValueOf(probe.out, "r_frame_rate");
  result.readFrames = NumberOf(probe.out, "nb_read_frames");

  // One decode feeds both outputs: the null sink the frame count comes from, and the raw frames.
  const std::string progressPath = workFolder + "/progress.txt";
  const ProgramRun decode =
      RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-xerror", "-progress", progressPath, "-i", path, "-f", "null",
                  "-", "-f", "rawvideo", "-pix_fmt", "bgr24", "pipe:1"});
  Expect(result, "ffmpeg", decode);
  // The progress file repeats its keys as the decode goes on; ValueOf takes the last one, which is
  // the final count.
  result.decodedFrames = NumberOf(ReadWholeFile(progressPath), "frame");
  ::unlink(progressPath.c_str());
  result.bgr24.assign(decode.out.begin(), decode.out.end());
  return result;
}

// Unequal or empty blocks score 0. If every byte differs by 1, sum equals the size and the result
// is 10 * log10(65025), about 48.1 dB.
double Psnr(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    sum += d * d;
  }
  if (sum == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / sum);
}

}  // namespace vorlane::testing
