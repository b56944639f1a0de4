// The FTP client: one log-in at a time on a control connection, and a fresh data connection,
// passive or active, for every transfer. Every member runs synchronously on the caller's thread;
// one caller at a time. Waits count TimeOut on the injectable monotonic clock.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/data/bytes.h"
#include "platform/time/clock.h"
#include "tools/ftp_data_connection.h"
#include "tools/ftp_interface.h"
#include "tools/line_connection.h"

namespace vorlane {

class FTP final : public IFTP {
 public:
  explicit FTP(const Clock& clock = SystemClock::Instance());
  // Disconnects.
  ~FTP() override;
  FTP(const FTP&) = delete;
  FTP& operator=(const FTP&) = delete;

  double TimeOut() const override { return timeOut_; }
  // A value that is no number raises 380.
  void TimeOut(double seconds) override;
  bool Logging() const override { return logging_; }
  void Logging(bool on) override { logging_ = on; }
  std::string LastMessage() const override { return lastMessage_; }
  void LastMessage(const std::string& text) override { lastMessage_ = text; }

  bool Connect(const std::string& HostName, const std::string& UserName, const std::string& Password,
               const std::string& Proxy = "", int32_t ProxyPort = 8080) override;
  std::string FileList(const std::string& Directory, std::vector<std::string>& List) override;
  bool FileExists(const std::string& Directory) override;
  std::string Path() override;
  void Path(const std::string& NewPath) override;
  bool GotoDir(const std::string& Directory) override;
  bool SetMode(TransferModes Mode) override;
  bool GetFile(const std::string& FileName, std::vector<uint8_t>& File, TransferModes Mode) override;
  bool GetFileToDisk(const std::string& FileName, const std::string& LocalFile, TransferModes Mode) override;
  bool SendFile(const std::string& FileName, const std::vector<uint8_t>& Contents, TransferModes Mode) override;
  bool SendFileFromDisk(const std::string& FileName, const std::string& LocalFile, TransferModes Mode) override;
  bool Delete(const std::string& FileName) override;
  bool Passive() const override { return passive_; }
  void Passive(bool on) override { passive_ = on; }
  std::string Custom(const std::string& FTPCommand, std::string* Message = nullptr) override;
  std::string System() override;
  bool Rename(const std::string& FromName, const std::string& ToName) override;
  void Disconnect() noexcept override;
  bool SendPort() override;
  bool IsComplete(const std::string& Text) const override;

  int32_t Port() const override { return port_; }
  // A port outside 1..65535 raises 380.
  void Port(int32_t port) override;

 private:
  // Writes one command line; a failed write raises 13012.
  void SendCommand(const std::string& line);
  // Waits for the next reply; its code and, when asked, its text from the fourth character on.
  // kNoReplyCode when none completes in time or the server closed the connection (which
  // disconnects).
  int GetReply(std::string* text = nullptr);
  // Reads the data connection to its end, closes it and waits for the final reply.
  int ReceiveData(Bytes& data);
  // Sets the type, sets up the data connection and sends the name listing command.
  int StartListing(const std::string& Directory);
  // The listing text after the rule for servers that list a missing name as text.
  static std::string ListingText(const Bytes& data);
  void WriteFTPLog(const std::string& entry);

  std::chrono::milliseconds WaitLimit() const;
  // True once the server has closed the control connection; ends data waits.
  bool ControlLost() const;

  const Clock& clock_;
  LineConnection control_;
  FtpDataConnection data_;
  double timeOut_ = 20;
  bool logging_ = false;
  std::string lastMessage_;
  bool passive_ = false;
  int32_t port_ = 21;
};

// Raises the numbered error with its text.
[[noreturn]] void RaiseFTPError(FTPErrors number);

}  // namespace vorlane
