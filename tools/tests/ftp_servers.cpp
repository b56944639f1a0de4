#include "tools/tests/ftp_servers.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <vector>

#include "platform/net/socket.h"

extern char** environ;

namespace vorlane::testpeers {

namespace {

using namespace std::chrono_literals;

// How long a server may take to come up.
constexpr auto kStartLimit = 10s;

const char* const kPyftpdlibScript = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(level=logging.CRITICAL)
user, password, home = sys.argv[1:4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")
FTPHandler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.address[1], flush=True)
server.serve_forever()
)";

std::string RandomText(size_t length) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string text;
  for (size_t i = 0; i < length; ++i) text += kLetters[pick(device)];
  return text;
}

// Starts the program with the arguments; its standard input is `input` (or nothing), its standard
// output goes to `outputFd` when given (else nowhere). The process number, or -1.
pid_t Spawn(const std::vector<std::string>& args, int outputFd = -1, const std::string* input = nullptr) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int inPipe[2] = {-1, -1};
  if (input != nullptr && ::pipe2(inPipe, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  if (outputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (input != nullptr) {
    ::close(inPipe[0]);
    if (pid > 0) [[maybe_unused]] auto written = ::write(inPipe[1], input->data(), input->size());
    ::close(inPipe[1]);
  }
  return pid;
}

// Runs the program to its end; its exit status, or -1.
int Run(const std::vector<std::string>& args, const std::string* input = nullptr) {
  const pid_t pid = Spawn(args, -1, input);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A port that was free a moment ago.
uint16_t FreePort() {
  Socket probe;
  Endpoint at{htonl(INADDR_LOOPBACK), 0};
  if (ListenTcp(at, 1, probe) != 0 || LocalEndpoint(probe, at) != 0) return 0;
  return at.port;
}

// Whether something accepts connections on the loopback port within the start limit, as long as
// the process runs.
bool WaitListening(uint16_t port, pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < end) {
    Socket probe;
    if (ConnectTcp({htonl(INADDR_LOOPBACK), port}, DeadlineAfter(1s), probe) == 0) return true;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
    ::poll(nullptr, 0, 20);
  }
  return false;
}

// Reads one line of the process's output within the start limit.
std::string ReadLine(int fd) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c;
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

class Pyftpdlib final : public RealFtpServer {
 public:
  Pyftpdlib() {
    user_ = "cam";
    password_ = RandomText(16);
    home_ = folder_.Path();
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
      problem_ = "no pipe";
      return;
    }
    // Debian's Python, which has Debian's modules, whatever python3 comes first on PATH.
    pid_ = Spawn({"/usr/bin/python3", "-c", kPyftpdlibScript, user_, password_, home_}, out[1]);
    ::close(out[1]);
    const std::string port = pid_ > 0 ? ReadLine(out[0]) : "";
    ::close(out[0]);
    port_ = static_cast<uint16_t>(std::atoi(port.c_str()));
    if (port_ == 0) problem_ = "pyftpdlib did not start under /usr/bin/python3 (python3-pyftpdlib installed?)";
  }
  ~Pyftpdlib() override { Stop(); }
};

class Vsftpd final : public RealFtpServer {
 public:
  Vsftpd() {
    if (::geteuid() != 0) {
      skipped_ = true;
      problem_ = "vsftpd needs root, for its own start and for a temporary local account";
      return;
    }
    if (::access("/usr/sbin/vsftpd", X_OK) != 0) {
      problem_ = "/usr/sbin/vsftpd is missing (install vsftpd)";
      return;
    }
    // The account's home and the server's empty folder must be reachable by everyone.
    ::chmod(folder_.Path().c_str(), 0755);
    home_ = folder_ / "home";
    const std::string empty = folder_ / "empty";
    ::mkdir(home_.c_str(), 0755);
    ::mkdir(empty.c_str(), 0755);
    if (!CreateAccount()) return;
    port_ = FreePort();
    const std::string config = folder_ / "vsftpd.conf";
    std::ofstream(config) << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << port_
                          << "\nbackground=NO\nlocal_enable=YES\nwrite_enable=YES\nanonymous_enable=NO\n"
                             "pasv_address=127.0.0.1\nconnect_from_port_20=NO\nseccomp_sandbox=NO\n"
                             "secure_chroot_dir="
                          << empty
                          << "\nchroot_local_user=YES\nallow_writeable_chroot=YES\nisolate=NO\n"
                             "isolate_network=NO\ndelay_failed_login=0\nxferlog_enable=NO\nlocal_umask=022\n"
                             "pam_service_name=vsftpd\n";
    pid_ = Spawn({"/usr/sbin/vsftpd", config});
    if (pid_ < 0 || !WaitListening(port_, pid_)) problem_ = "vsftpd did not start on port " + std::to_string(port_);
  }

  ~Vsftpd() override {
    Stop();
    if (!user_.empty()) Run({"/usr/sbin/userdel", "-f", user_});  // -f: a session may still be ending
  }

 private:
  bool CreateAccount() {
    const std::string name = "vlftp" + RandomText(8);
    // Another account change at the same moment holds the lock: try again.
    int status = -1;
    for (int attempt = 0; attempt < 20 && status != 0; ++attempt) {
      status = Run({"/usr/sbin/useradd", "-M", "-d", home_, "-s", "/bin/bash", name});
      if (status != 0) ::poll(nullptr, 0, 50);
    }
    if (status != 0) {
      problem_ = "useradd failed (" + std::to_string(status) + ")";
      return false;
    }
    user_ = name;
    password_ = RandomText(16);
    const std::string entry = user_ + ":" + password_ + "\n";
    // A hash that is quick to check: the account lives for one test.
    if (Run({"/usr/sbin/chpasswd", "-c", "SHA512", "-s", "1000"}, &entry) != 0) {
      problem_ = "chpasswd failed";
      return false;
    }
    const passwd* account = ::getpwnam(user_.c_str());
    if (account == nullptr || ::chown(home_.c_str(), account->pw_uid, account->pw_gid) != 0) {
      problem_ = "cannot give the home folder to " + user_;
      return false;
    }
    return true;
  }
};

}  // namespace

RealFtpServer::~RealFtpServer() = default;

void RealFtpServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::unique_ptr<RealFtpServer> StartPyftpdlib() { return std::make_unique<Pyftpdlib>(); }
std::unique_ptr<RealFtpServer> StartVsftpd() { return std::make_unique<Vsftpd>(); }

}  // namespace vorlane::testpeers
