// The FTP client as the program sees it: created by name ("VorlaneTools.FTP") and driven call by
// call. Members are listed in their fixed order. Boolean results are true on success; a failure
// raises ComError with one of the FTPErrors numbers and texts (or 5, 53, 75 as noted).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

enum TransferModes : int32_t {
  ModeASCII = 0,
  ModeBinary = 1,
  ModeNoChange = 2,
};

enum FTPErrors : int32_t {
  FTPErrorBase = 13000,
  FTPErrorNoHost = 13001,
  FTPErrorTimeOut = 13002,  // never raised
  FTPErrorInvalidReply = 13003,
  FTPErrorInvalidUser = 13004,
  FTPErrorInvalidPass = 13005,
  FTPErrorSettingMode = 13006,
  FTPErrorCreatingData = 13007,
  FTPErrorInitialiseData = 13008,
  FTPErrorConnectingData = 13009,
  FTPErrorChangingDir = 13010,
  FTPErrorDeleting = 13011,
  FTPErrorCommunicating = 13012,
  FTPErrorRenamingFrom = 13013,
  FTPErrorRenamingTo = 13014,
};

inline constexpr std::string_view kFTPProgId = "VorlaneTools.FTP";

class IFTP {
 public:
  virtual ~IFTP() = default;

  // Seconds every wait may last (connecting, a reply, the data connection, an idle transfer).
  virtual double TimeOut() const = 0;
  virtual void TimeOut(double seconds) = 0;
  // Appends the dialogue to "FTP.log" in the program folder.
  virtual bool Logging() const = 0;
  virtual void Logging(bool on) = 0;
  // The last complete reply without its final CRLF (the lines of a multi-line reply joined by CRLF).
  virtual std::string LastMessage() const = 0;
  virtual void LastMessage(const std::string& text) = 0;

  // Connects and logs in; through an FTP proxy when Proxy is not empty.
  virtual bool Connect(const std::string& HostName, const std::string& UserName, const std::string& Password,
                       const std::string& Proxy = "", int32_t ProxyPort = 8080) = 0;
  // The name listing as received; List gets it split at CRLF.
  virtual std::string FileList(const std::string& Directory, std::vector<std::string>& List) = 0;
  // Whether a name listing of the name or pattern holds at least one name.
  virtual bool FileExists(const std::string& Directory) = 0;
  // get: asks the server for the directory ("" without an answer); let: changes it.
  virtual std::string Path() = 0;
  virtual void Path(const std::string& NewPath) = 0;
  virtual bool GotoDir(const std::string& Directory) = 0;
  virtual bool SetMode(TransferModes Mode) = 0;
  virtual bool GetFile(const std::string& FileName, std::vector<uint8_t>& File, TransferModes Mode) = 0;
  virtual bool GetFileToDisk(const std::string& FileName, const std::string& LocalFile, TransferModes Mode) = 0;
  virtual bool SendFile(const std::string& FileName, const std::vector<uint8_t>& Contents, TransferModes Mode) = 0;
  virtual bool SendFileFromDisk(const std::string& FileName, const std::string& LocalFile, TransferModes Mode) = 0;
  virtual bool Delete(const std::string& FileName) = 0;
  virtual bool Passive() const = 0;
  virtual void Passive(bool on) = 0;
  // Sends the command line; returns the reply code as decimal text ("" without a complete reply)
  // and, when Message is given, the reply text after the code.
  virtual std::string Custom(const std::string& FTPCommand, std::string* Message = nullptr) = 0;
  // The reply text of SYST from its fourth character on ("" without a reply).
  virtual std::string System() = 0;
  virtual bool Rename(const std::string& FromName, const std::string& ToName) = 0;
  // Sends QUIT when connected and closes both connections; never fails.
  virtual void Disconnect() = 0;
  // Sets up the data connection for the next transfer.
  virtual bool SendPort() = 0;
  // Whether received text holds a complete reply: it ends in CRLF and its last line starts with
  // three digits and a blank.
  virtual bool IsComplete(const std::string& Text) const = 0;

  // The server's port for a connection without a proxy (21 at creation).
  virtual int32_t Port() const = 0;
  virtual void Port(int32_t port) = 0;
};

// Registers kFTPProgId with the factory registry (platform/objects).
void RegisterFTP();

}  // namespace vorlane
