/*
 * Runs a program with a text as its standard input and offers its end as a descriptor to wait on.
 * Start stores the input in memory, forks, and learns over a pipe whether exec worked. The caller
 * then waits on EndDescriptor and calls Reap for the status. Kill only sends the signal, so Reap
 * must still follow.
 */
#include "app/alerts/mail_program.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

namespace vorlane {
namespace {

std::string SystemError(int error) { return strerror(error); }

// The input in an anonymous memory file, read from its start.
UniqueFd InputFile(const std::string& input, std::string& error) {
  UniqueFd file(::memfd_create("mail", MFD_CLOEXEC));
  if (!file.Valid()) {
    error = SystemError(errno);
    return file;
  }
  size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = ::write(file.Get(), input.data() + written, input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = SystemError(errno);
      return UniqueFd();
    }
    written += static_cast<size_t>(n);
  }
  // The child shares the file offset, which the writes left at the end; without the rewind it
  // would read nothing.
  if (::lseek(file.Get(), 0, SEEK_SET) != 0) {
    error = SystemError(errno);
    return UniqueFd();
  }
  return file;
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void ExecChild(char* const* args, int input, int report) {
  // The memory file is close-on-exec. dup2 makes descriptor 0 without that flag but does nothing
  // when both numbers are equal, so the flag is then cleared directly.
  if (input == 0) {
    ::fcntl(0, F_SETFD, 0);
  } else {
    ::dup2(input, 0);
  }
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) {
    ::dup2(null, 1);
    ::dup2(null, 2);
  }
  // The report pipe moves above 2 (closed on exec); every other descriptor from 3 up goes.
  const int keep = ::fcntl(report, F_DUPFD_CLOEXEC, 3);
  // With keep at 7 this closes 3 to 6, and the next call closes everything from 8 up.
  if (keep > 3) ::close_range(3, static_cast<unsigned>(keep) - 1, 0);
  ::close_range(keep >= 3 ? static_cast<unsigned>(keep) + 1 : 3, UINT_MAX, 0);
  ::execvp(args[0], args);
  const int error = errno;
  if (keep >= 0) (void)!::write(keep, &error, sizeof error);
  ::_exit(127);
}

int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

MailProgram::~MailProgram() {
  if (pid_ <= 0) return;
  Kill();
  Reap();
}

std::string MailProgram::Start(const std::vector<std::string>& argv, const std::string& input) {
  if (argv.empty() || argv[0].empty()) return SystemError(ENOENT);
  std::string error;
  const UniqueFd file = InputFile(input, error);
  if (!file.Valid()) return error;
  std::vector<char*> args;
  // Built before the fork, so that the child need not allocate memory. The pointers refer to the
  // strings of argv.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return SystemError(errno);
  UniqueFd reportRead(report[0]);
  UniqueFd reportWrite(report[1]);
  const pid_t pid = ::fork();
  if (pid < 0) return SystemError(errno);
  if (pid == 0) ExecChild(args.data(), file.Get(), reportWrite.Get());
  // The parent must drop its own write end, or the read below would never see the pipe close.
  reportWrite.Reset();
  int childError = 0;
  ssize_t got;
  do {
    got = ::read(reportRead.Get(), &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  pid_ = pid;
  // A whole int is the child's errno from exec; a read of 0 bytes means that exec closed the pipe.
  if (got == static_cast<ssize_t>(sizeof childError)) {
    Reap();
    return SystemError(childError);
  }
  // The child has not been reaped, so its process number cannot have been reused, even if it has
  // already ended.
  end_.Reset(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (!end_.Valid()) {
    const int pidfdError = errno;
    Kill();
    Reap();
    return SystemError(pidfdError);
  }
  return "";
}

void MailProgram::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

int MailProgram::Reap() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  end_.Reset();
  return StatusOf(status);
}

}  // namespace vorlane
