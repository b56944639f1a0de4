// Real FTP servers on 127.0.0.1 for tests: pyftpdlib (under Debian's own Python) and vsftpd (with a
// temporary local account; needs root). Each serves a fresh home folder that the test can read,
// and is stopped by its process number when the object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "testpeers/temp_folder.h"

namespace vorlane::testpeers {

class RealFtpServer {
 public:
  virtual ~RealFtpServer();

  // Empty when the server runs; else why it does not.
  const std::string& Problem() const { return problem_; }
  // True when the server cannot run here for a reason outside the test (not root).
  bool Skipped() const { return skipped_; }

  uint16_t Port() const { return port_; }
  const std::string& User() const { return user_; }
  const std::string& Password() const { return password_; }
  // The local folder that the account's "/" shows.
  const std::string& Home() const { return home_; }

 protected:
  RealFtpServer() = default;
  void Stop();

  testing::TempFolder folder_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string user_;
  std::string password_;
  std::string home_;
  std::string problem_;
  bool skipped_ = false;
};

std::unique_ptr<RealFtpServer> StartPyftpdlib();
std::unique_ptr<RealFtpServer> StartVsftpd();

}  // namespace vorlane::testpeers
