// The FTP client's transfers: the data connection, listings, downloads and uploads.
#include <algorithm>

#include "platform/files/file_errors.h"
#include "tools/ftp.h"
#include "tools/ftp_reply_text.h"
#include "tools/reply_reader.h"

namespace vorlane {

namespace {

constexpr std::string_view kMissingName = "No such file or directory";

bool IsOneOf(int code, std::initializer_list<int> codes) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

}  // namespace

bool FTP::SendPort() {
  data_.Close();
  if (passive_) {
    SendCommand("PASV");
    std::string text;
    if (GetReply(&text) != 227) RaiseFTPError(FTPErrorCreatingData);
    // Only the port is taken: the data goes to the server of the control connection, whatever
    // host the reply names.
    const Endpoint named = PassiveEndpointOf(text);
    Endpoint server;
    if (control_.PeerEndpoint(server) != 0) RaiseFTPError(FTPErrorCreatingData);
    data_.StartConnect({server.address, named.port});
    return true;
  }
  Endpoint local, server, listening;
  if (control_.LocalEndpoint(local) != 0 || control_.PeerEndpoint(server) != 0) {
    RaiseFTPError(FTPErrorCommunicating);
  }
  if (data_.Listen(local.address, server.address, listening) != 0) RaiseFTPError(FTPErrorCreatingData);
  SendCommand("PORT " + PortArgumentOf(listening));
  if (GetReply() != 200) RaiseFTPError(FTPErrorCreatingData);
  return true;
}

int FTP::ReceiveData(Bytes& data) {
  data_.ReceiveAll(data, WaitLimit(), [this] { return ControlLost(); });
  data_.Close();
  return GetReply();
}

std::string FTP::ListingText(const Bytes& data) {
  const std::string_view text = AsText(data);
  return text.find(kMissingName) == std::string_view::npos ? std::string(text) : "";
}

int FTP::StartListing(const std::string& Directory) {
  SetMode(ModeASCII);
  SendPort();
  SendCommand(Directory.empty() ? "NLST" : "NLST " + Directory);
  return GetReply();
}

std::string FTP::FileList(const std::string& Directory, std::vector<std::string>& List) {
  RequireSingleLine({Directory});
  WriteFTPLog("Getting directory listing");
  const int code = StartListing(Directory);
  Bytes data;
  if (IsOneOf(code, {125, 150})) {
    if (!IsOneOf(ReceiveData(data), {250, 226, 550})) RaiseFTPError(FTPErrorConnectingData);
  } else if (!IsOneOf(code, {450, 550, 226})) {
    RaiseFTPError(FTPErrorInitialiseData);
  }
  data_.Close();
  std::string listing = ListingText(data);
  List = SplitListing(listing);
  return listing;
}

bool FTP::FileExists(const std::string& Directory) {
  RequireSingleLine({Directory});
  WriteFTPLog("Checking existance of " + Directory);
  const int code = StartListing(Directory);
  // A listing that ends before it starts (226) is as empty as a 450 or 550.
  if (IsOneOf(code, {450, 550, 226})) {
    data_.Close();
    return false;
  }
  if (!IsOneOf(code, {125, 150})) RaiseFTPError(FTPErrorInitialiseData);
  Bytes data;
  const int final = ReceiveData(data);
  if (!IsOneOf(final, {250, 226, 550})) RaiseFTPError(FTPErrorConnectingData);
  if (final == 550) return false;
  // Servers list a missing name as an empty listing: only a listing with a name finds it.
  const std::vector<std::string> names = SplitListing(ListingText(data));
  return std::any_of(names.begin(), names.end(), [](const std::string& name) { return !name.empty(); });
}

bool FTP::GetFile(const std::string& FileName, std::vector<uint8_t>& File, TransferModes Mode) {
  RequireSingleLine({FileName});
  WriteFTPLog("Download file " + FileName);
  SetMode(Mode);
  SendPort();
  SendCommand("RETR " + FileName);
  if (!IsOneOf(GetReply(), {125, 150})) RaiseFTPError(FTPErrorInitialiseData);
  Bytes data;
  if (!IsOneOf(ReceiveData(data), {250, 226})) RaiseFTPError(FTPErrorConnectingData);
  File = std::move(data);
  WriteFTPLog("Downloaded");
  return true;
}

bool FTP::GetFileToDisk(const std::string& FileName, const std::string& LocalFile, TransferModes Mode) {
  RequireSingleLine({FileName});
  WriteFTPLog("Download file " + FileName + " to " + LocalFile);
  Bytes data;
  if (!GetFile(FileName, data, Mode)) return false;
  WriteFileOrRaise(LocalFile, data);
  return true;
}

bool FTP::SendFile(const std::string& FileName, const std::vector<uint8_t>& Contents, TransferModes Mode) {
  RequireSingleLine({FileName});
  WriteFTPLog("Uploading " + std::to_string(Contents.size()) + " Bytes as " + FileName);
  SetMode(Mode);
  SendPort();
  SendCommand("STOR " + FileName);
  if (!IsOneOf(GetReply(), {150, 125})) RaiseFTPError(FTPErrorInitialiseData);
  const auto lost = [this] { return ControlLost(); };
  // Nothing goes out when the connection does not stand in time, and a server that stops taking
  // the bytes ends the upload after TimeOut: either way the final reply decides.
  if (data_.WaitConnected(WaitLimit(), lost)) data_.SendAll(Contents, WaitLimit(), lost);
  data_.Close();  // the end of the file
  if (!IsOneOf(GetReply(), {226, 250})) RaiseFTPError(FTPErrorConnectingData);
  WriteFTPLog("Uploaded");
  return true;
}

bool FTP::SendFileFromDisk(const std::string& FileName, const std::string& LocalFile, TransferModes Mode) {
  RequireSingleLine({FileName});
  WriteFTPLog("Reading " + LocalFile);
  return SendFile(FileName, ReadFileOrRaise(LocalFile), Mode);
}

}  // namespace vorlane
