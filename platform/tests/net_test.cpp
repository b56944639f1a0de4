/*
 * Tests LocalAddresses on the machine as it is and on a host without usable addresses. The second
 * case is produced with a private network namespace in a child process, so the test process keeps
 * its own network.
 */
#include "platform/net/net.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace vorlane {
namespace {

TEST(LocalAddresses, DottedIPv4WithoutLoopback) {
  std::vector<std::string> addresses{"stale"};
  const int32_t count = LocalAddresses(addresses);
  ASSERT_EQ(count, static_cast<int32_t>(addresses.size()));
  for (const std::string& address : addresses) {
    in_addr parsed{};
    ASSERT_EQ(::inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
    // The top byte of the address in host order is its first number, and 127 marks loopback.
    EXPECT_NE(ntohl(parsed.s_addr) >> 24, 127u) << address;
  }
}

// Brings the loopback interface up, so it holds 127.0.0.1.
bool LoopbackUp() {
  // Nothing is sent; the socket is only the handle that the interface requests need.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq request{};
  std::strcpy(request.ifr_name, "lo");
  bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags |= IFF_UP;
  up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  if (fd >= 0) ::close(fd);
  return up;
}

// A fresh network namespace has only the loopback interface: no address counts, down or up.
TEST(LocalAddresses, HostWithoutAddressesGivesNone) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child reports through one byte: 's' for no permission, 'y' or 'n' for the result. It
  // leaves by _exit so that it does not run the remaining tests or the parent's exit handlers.
  if (pid == 0) {
    char answer = 's';
    if (::unshare(CLONE_NEWNET) == 0) {
      std::vector<std::string> addresses{"stale"};
      const bool noneWhileDown = LocalAddresses(addresses) == 0 && addresses.empty();
      const bool noneWhileUp = LoopbackUp() && LocalAddresses(addresses) == 0 && addresses.empty();
      answer = noneWhileDown && noneWhileUp ? 'y' : 'n';
    }
    (void)!::write(pipeFds[1], &answer, 1);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  char answer = 0;
  // Gives 0 if the child died before answering, because the parent has already closed its own
  // write end.
  const ssize_t n = ::read(pipeFds[0], &answer, 1);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(n, 1);
  if (answer == 's') GTEST_SKIP() << "no permission for a network namespace";
  EXPECT_EQ(answer, 'y');
}

}  // namespace
}  // namespace vorlane
