#include "platform/net.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(LocalAddresses, DottedIPv4WithoutLoopback) {
  std::vector<std::string> addresses{"stale"};
  const int32_t count = LocalAddresses(addresses);
  ASSERT_EQ(count, static_cast<int32_t>(addresses.size()));
  for (const std::string& address : addresses) {
    in_addr parsed{};
    ASSERT_EQ(::inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
    EXPECT_NE(ntohl(parsed.s_addr) >> 24, 127u) << address;
  }
}

}  // namespace
}  // namespace vorlane
