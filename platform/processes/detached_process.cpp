/*
 * Starts a program the caller never has to reap by forking twice: the first child opens a session,
 * forks the grandchild and exits at once, and the grandchild runs exec. A close-on-exec pipe
 * carries a failed exec's errno back, while an end of file without data means no such failure was
 * reported. The caller reaps the child first, then blocks on the pipe.
 */
#include "platform/processes/detached_process.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

namespace vorlane {
namespace {

// Closes every descriptor from 3 up, in a child between fork and exec.
void CloseDescriptorsFrom3() {
  // Where close_range is unavailable, the loop below closes the numbers one by one, up to 1024
  // when no limit is known.
  if (::close_range(3, UINT_MAX, 0) == 0) return;
  const long limit = ::sysconf(_SC_OPEN_MAX);
  for (long fd = 3; fd < (limit > 0 ? limit : 1024); ++fd) ::close(static_cast<int>(fd));
}

}  // namespace

std::string StartDetachedProcess(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return strerror(ENOENT);
  std::vector<char*> args;
  // The list is built before fork, since allocating in the child could hang on a heap lock another
  // thread held. The pointers borrow from argv.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) {
    // Saved now because close may overwrite errno.
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return strerror(error);
  }
  if (child == 0) {
    ::setsid();
    const pid_t grandchild = ::fork();
    // This exit orphans the grandchild, so another process reaps it. Status 1 reports that the
    // second fork failed.
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0 && null != 0) {
      ::dup2(null, 0);
      ::close(null);
    }
    // The report pipe keeps its descriptor above 2 and is closed on exec.
    const int out = report[1];
    // The copy takes the lowest free number from 3 up, so the numbers between 3 and it are in use
    // and are closed one by one.
    int keep = ::fcntl(out, F_DUPFD_CLOEXEC, 3);
    for (long fd = 3; keep >= 0 && fd < keep; ++fd) ::close(static_cast<int>(fd));
    if (keep >= 0) {
      ::close_range(static_cast<unsigned>(keep) + 1, UINT_MAX, 0);
    } else {
      CloseDescriptorsFrom3();
    }
    ::execvp(args[0], args.data());
    const int error = errno;
    if (keep >= 0) (void)!::write(keep, &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  do {
    // The parent's write end must already be closed, or this read would never see the end of the
    // pipe.
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) return strerror(error);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return strerror(EAGAIN);
  return "";
}

}  // namespace vorlane
