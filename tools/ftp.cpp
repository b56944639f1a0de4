/*
 * Runs the command dialogue on the control connection: a command goes out through SendCommand,
 * then GetReply takes one reply, whose code decides the outcome. The pairing matters, since a
 * reply left unread would be taken as the answer to the next command. Connect, GotoDir, SetMode,
 * Delete and Rename raise a numbered error on an unexpected code, while Path, System and Custom
 * return an empty string when no reply comes. Waits for the connection, for writes and for replies
 * share the limit from WaitLimit.
 */
#include "tools/ftp.h"

#include <cmath>

#include "platform/time/date_text.h"
#include "platform/core/errors.h"
#include "platform/core/objects.h"
#include "platform/time/oledate.h"
#include "tools/ftp_reply_text.h"
#include "tools/protocol_log.h"
#include "tools/reply_reader.h"

namespace vorlane {

namespace {

// Longer waits than this are taken as this (about 31 years).
constexpr double kLongestWait = 1e9;

// Numbers without a case, such as FTPErrorTimeOut, get an empty text.
const char* FTPErrorText(FTPErrors number) {
  switch (number) {
    case FTPErrorNoHost: return "Could not connect to server";
    case FTPErrorInvalidReply: return "No valid reply from server";
    case FTPErrorInvalidUser: return "Invalid Account details";
    case FTPErrorInvalidPass: return "Invalid Password";
    case FTPErrorSettingMode: return "Error setting transfer mode";
    case FTPErrorCreatingData: return "Error setting data port";
    case FTPErrorInitialiseData: return "Error initializing data connection";
    case FTPErrorConnectingData: return "Error connecting to data port";
    case FTPErrorChangingDir: return "Error changing directory";
    case FTPErrorDeleting: return "Error deleting file";
    case FTPErrorCommunicating: return "An error occured while communictaion with the server";
    case FTPErrorRenamingFrom: return "Error setting the rename source file";
    case FTPErrorRenamingTo: return "Error setting the rename destination file";
    default: return "";
  }
}

}  // namespace

void RaiseFTPError(FTPErrors number) { RaiseError(number, FTPErrorText(number)); }

void RegisterFTP() {
  Register<IFTP>(kFTPProgId, [] { return std::make_unique<FTP>(); });
}

FTP::FTP(const Clock& clock) : clock_(clock), control_(clock), data_(clock) {}

FTP::~FTP() { Disconnect(); }

// NaN would pass through the clamp in WaitLimit unchanged and has no valid conversion to an
// integer, so it is refused here.
void FTP::TimeOut(double seconds) {
  if (std::isnan(seconds)) RaiseError(err::kInvalidProperty);
  timeOut_ = seconds;
}

void FTP::Port(int32_t port) {
  if (port < 1 || port > 65535) RaiseError(err::kInvalidProperty);
  port_ = port;
}

// Clamping comes before the cast so that the milliseconds fit in 64 bits: 2.5 gives 2500, -5 gives
// -1000, and the ceiling gives 1e12.
std::chrono::milliseconds FTP::WaitLimit() const {
  const double seconds = std::clamp(timeOut_, -1.0, kLongestWait);
  return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
}

bool FTP::ControlLost() const { return control_.PeerClosed(); }

bool FTP::IsComplete(const std::string& Text) const { return IsCompleteReply(Text); }

void FTP::WriteFTPLog(const std::string& entry) {
  if (!logging_) return;
  try {
    AppendProtocolLog(ProtocolLogPath("FTP.log"), GeneralDateText(OleNow(clock_)) + "\t" + entry + "\r\n");
  } catch (const ComError&) {
    // A clock outside the date range: the dialogue goes on without its log.
  }
}

void FTP::SendCommand(const std::string& line) {
  RequireSingleLine({line});
  WriteFTPLog("Tx: " + LoggedCommand(line));
  try {
    control_.Write(line + "\r\n", 0, WaitLimit());
  } catch (const ComError&) {
    // Whatever error the connection raised, callers see only 13012.
    RaiseFTPError(FTPErrorCommunicating);
  }
}

// Without a reply, lastMessage_ and the caller's text keep their old values, so callers must look
// at the code first.
int FTP::GetReply(std::string* text) {
  std::optional<ProtocolReply> reply;
  try {
    reply = control_.ReadReply(WaitLimit());
  } catch (const ComError&) {
    // A failed connection gives no reply, as a silent one does.
  }
  if (!reply) {
    // Disconnect skips QUIT in this state, so it cannot come back here through a new command.
    if (ControlLost()) Disconnect();
    return kNoReplyCode;
  }
  WriteFTPLog("Rx: " + reply->text);
  lastMessage_ = reply->text;
  if (text != nullptr) *text = reply->After(3);
  return reply->code == kNoReplyCode ? 0 : reply->code;  // a reply that starts without a code counts as 0
}

bool FTP::Connect(const std::string& HostName, const std::string& UserName, const std::string& Password,
                  const std::string& Proxy, int32_t ProxyPort) {
  RequireSingleLine({HostName, UserName, Password});
  const bool proxied = !Proxy.empty();
  WriteFTPLog("Connecting to " + HostName + " as " + UserName +
              (proxied ? " via " + Proxy + ":" + std::to_string(ProxyPort) : ""));
  data_.Close();
  const int32_t port = proxied ? ProxyPort : port_;
  // ProxyPort has not been through the Port setter, and the cast below would wrap it: 65616 would
  // become port 80.
  if (port < 1 || port > 65535) RaiseFTPError(FTPErrorNoHost);
  const auto start = clock_.Monotonic();
  if (!control_.Connect(proxied ? Proxy : HostName, static_cast<uint16_t>(port), WaitLimit())) {
    // Both failures carry 13001; the elapsed time only chooses the text, telling a wait that ran
    // out from a connection that failed sooner.
    if (clock_.Monotonic() - start > WaitLimit()) RaiseError(FTPErrorNoHost, "Timeout connecting to server");
    RaiseFTPError(FTPErrorNoHost);
  }
  if (GetReply() != 220) RaiseFTPError(FTPErrorInvalidReply);
  // Through a proxy the connection ends at the proxy, so the real host travels in the user name,
  // as in "USER name@host".
  SendCommand("USER " + UserName + (proxied ? "@" + HostName : ""));
  const int code = GetReply();
  // 230 means logged in without a password, so PASS is left out; 331 asks for one.
  if (code == 230) return true;
  if (code != 331) RaiseFTPError(FTPErrorInvalidUser);
  SendCommand("PASS " + Password);
  if (GetReply() != 230) RaiseFTPError(FTPErrorInvalidPass);
  return true;
}

// Also runs from the destructor and from GetReply, so an exception must not leave it.
void FTP::Disconnect() noexcept {
  WriteFTPLog("Disconnecting");
  try {
    // The reply to QUIT is not awaited, because both connections close right after.
    if (control_.IsOpen() && !ControlLost()) SendCommand("QUIT");
  } catch (...) {
    // Disconnecting never fails.
  }
  control_.Close();
  data_.Close();
}

std::string FTP::Path() {
  SendCommand("PWD");
  std::string text;
  if (GetReply(&text) != 257) return "";
  return QuotedPathOf(text);
}

// The directory is made absolute: "pub" is sent as "CWD /pub", and an empty path goes to the root.
// GotoDir raises if the server refuses.
void FTP::Path(const std::string& NewPath) { GotoDir(NewPath.starts_with('/') ? NewPath : "/" + NewPath); }

bool FTP::GotoDir(const std::string& Directory) {
  RequireSingleLine({Directory});
  WriteFTPLog("Changing directory to " + Directory);
  SendCommand("CWD " + Directory);
  if (GetReply() != 250) RaiseFTPError(FTPErrorChangingDir);
  return true;
}

// ModeNoChange, like any unknown value, sends nothing and counts as success.
bool FTP::SetMode(TransferModes Mode) {
  const char* command = Mode == ModeASCII ? "TYPE A" : Mode == ModeBinary ? "TYPE I" : nullptr;
  if (command == nullptr) return true;
  SendCommand(command);
  if (GetReply() != 200) RaiseFTPError(FTPErrorSettingMode);
  return true;
}

bool FTP::Delete(const std::string& FileName) {
  RequireSingleLine({FileName});
  WriteFTPLog("Deleting " + FileName);
  SendCommand("DELE " + FileName);
  if (GetReply() != 250) RaiseFTPError(FTPErrorDeleting);
  return true;
}

bool FTP::Rename(const std::string& FromName, const std::string& ToName) {
  RequireSingleLine({FromName, ToName});
  WriteFTPLog("Renaming " + FromName + " to " + ToName);
  // RNTO applies to the name given by the RNFR just before it, so no other command may come
  // between them; 350 means the server is waiting for the second half.
  SendCommand("RNFR " + FromName);
  if (GetReply() != 350) RaiseFTPError(FTPErrorRenamingFrom);
  SendCommand("RNTO " + ToName);
  if (GetReply() != 250) RaiseFTPError(FTPErrorRenamingTo);
  return true;
}

std::string FTP::System() {
  SendCommand("SYST");
  std::string text;
  // The code is not checked, so the text of a refusal is returned as well.
  return GetReply(&text) == kNoReplyCode ? "" : text;
}

// Error codes are returned rather than raised, and a reply that starts without a code gives "0"; a
// failed write still raises 13012.
std::string FTP::Custom(const std::string& FTPCommand, std::string* Message) {
  SendCommand(FTPCommand);
  const int code = GetReply(Message);
  return code == kNoReplyCode ? "" : std::to_string(code);
}

}  // namespace vorlane
