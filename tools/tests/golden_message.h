// One message with every feature the composer has, and the exact lines it composes to.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "tools/mime_message.h"

namespace vorlane {

// 13 bytes, which make 20 Base64 characters (five groups of four, the last one padded);
// GoldenLines states both sizes.
inline const std::string kGoldenReadme = "camera notes\n";

// Attachments live in `folder`: "empty.txt" (no bytes) and "README" (no dot in the name).
inline MailMessage GoldenMessage(const std::string& folder = "/golden") {
  // The default folder matches the paths that GoldenContext answers. With another folder the files
  // must exist on disk, and the context needs a different readFile.
  MailMessage message;
  message.fromAddress = "alarm@cam.example";
  message.fromName = "Vorlane Security";
  message.to = {{"ann@example.org", "Ann"}, {"bob@example.org", "Bob Smith"}};
  message.cc = {{"carl@example.org", "Carl"}};
  message.bcc = {"dora@example.org"};
  message.subject = "Alarm \xE2\x80\x93 Haust\xC3\xBCr";  // "Alarm – Haustür"
  message.urgent = true;
  // Mixes CRLF, LF and CR breaks, and has lines that begin with dots. It must come out as six
  // lines with the dots unchanged.
  message.body = "Motion detected.\n.\n..x\nLF only\rCR only\r\nend";
  message.attachments = {folder + "/empty.txt", folder + "/README"};
  return message;
}

inline bool WriteGoldenAttachments(const std::string& folder) {
  return WriteFileBytes(folder + "/empty.txt", {}) && WriteFileBytes(folder + "/README", ToBytes(kGoldenReadme));
}

// Tuesday 5 March 2024, 14:07:09 in India (08:37:09 UTC).
inline std::chrono::system_clock::time_point GoldenTime() {
  return std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{8} +
         std::chrono::minutes{37} + std::chrono::seconds{9};
}
// Minutes to add to local time to get UTC, so zones east of Greenwich are negative: 08:37 UTC +
// 330 minutes = 14:07 local.
inline constexpr int32_t kGoldenBias = -330;

inline MimeContext GoldenContext() {
  MimeContext context;
  context.time = GoldenTime();
  context.zoneBias = kGoldenBias;
  // Serves the two attachments from memory, so composing needs no disk. Any other path counts as a
  // missing file.
  context.readFile = [](const std::string& path, Bytes& bytes) {
    if (path == "/golden/empty.txt") {
      bytes.clear();
    } else if (path == "/golden/README") {
      bytes = ToBytes(kGoldenReadme);
    } else {
      return false;
    }
    return true;
  };
  return context;
}

// The message lines before dot-stuffing.
inline std::vector<std::string> GoldenLines() {
  // Written out in full, so that a changed boundary in the composer shows up as a failed
  // comparison.
  const std::string boundary = "----_=_NextPart_000_01C0378B.CB03C790";
  // The Bcc recipient must appear nowhere. The subject is an encoded word because it is not plain
  // ASCII, and `urgent` gives the X-Priority line. The empty attachment has no data line: the next
  // boundary directly follows its blank line.
  return {
      "From: \"Vorlane Security\" <alarm@cam.example>",
      "To: \"Ann\" <ann@example.org>, \"Bob Smith\" <bob@example.org>",
      "CC: \"Carl\" <carl@example.org>",
      "Subject: =?UTF-8?B?QWxhcm0g4oCTIEhhdXN0w7xy?=",
      "Date: Tue, 5 Mar 2024 14:07:09 +0530",
      "MIME-Version: 1.0",
      "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"",
      "X-Priority: 1",
      "",
      "--" + boundary,
      "Content-Type: text/plain;",
      "      Charset = \"UTF-8\"",
      "",
      "Motion detected.",
      ".",
      "..x",
      "LF only",
      "CR only",
      "end",
      "--" + boundary,
      "Content-Type: text/plain;",
      "      Name = \"empty.txt\"",
      "Content-Original-Size: 0",
      "Content-Size: 0",
      "Content-Transfer-Encoding: base64",
      "Content-Disposition: attachment;",
      "      FileName = \"empty.txt\"",
      "",
      "--" + boundary,
      "Content-Type: application/octet-stream;",
      "      Name = \"README\"",
      "Content-Original-Size: 13",
      "Content-Size: 20",
      "Content-Transfer-Encoding: base64",
      "Content-Disposition: attachment;",
      "      FileName = \"README\"",
      "",
      "Y2FtZXJhIG5vdGVzCg==",
      "--" + boundary + "--",
  };
}

}  // namespace vorlane
