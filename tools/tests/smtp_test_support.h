// Scripts and helpers shared by the SMTP client tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/smtp.h"
#include "tools/smtp_dialogue.h"
#include "tools/tests/golden_message.h"
#include "tools/tests/scripted_line_server.h"

namespace vorlane::testpeers {

inline const std::string kGreeting = "220 peer ESMTP\r\n";
inline const std::string kEhloReply = "250-peer\r\n250-SIZE 1000000\r\n250 AUTH LOGIN\r\n";
inline const std::string kOk = "250 ok\r\n";
inline const std::string kGoAhead = "354 go ahead\r\n";
inline const std::string kBye = "221 bye\r\n";

// "EHLO " or "HELO " and this machine's name.
inline std::string Hello(const std::string& verb) { return verb + " " + LocalHostName(); }

// A server that accepts everything for `recipients` recipients, then answers QUIT.
inline std::vector<LineStep> AcceptingScript(int recipients, const std::string& recipientReply = kOk) {
  std::vector<LineStep> script = {Say(kGreeting), Hear(), Say(kEhloReply), Hear(), Say(kOk)};
  for (int i = 0; i < recipients; ++i) {
    script.push_back(Hear());
    script.push_back(Say(recipientReply));
  }
  for (LineStep step : {Hear(), Say(kGoAhead), HearUntil("."), Say(kOk), Hear(), Say(kBye)}) script.push_back(step);
  return script;
}

// The lines with the message content between "DATA" and the closing "." shown as "<message>".
inline std::vector<std::string> Commands(const std::vector<std::string>& lines) {
  std::vector<std::string> commands;
  bool inData = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (inData) {
      if (lines[i] != ".") continue;
      commands.push_back("<message>");
      inData = false;
    }
    commands.push_back(lines[i]);
    // The content follows DATA only when more than one line follows.
    if (lines[i] == "DATA" && i + 1 < lines.size()) inData = true;
  }
  if (inData) commands.push_back("<message cut off>");
  return commands;
}

// The golden message in an SMTP object, its attachments written to `folder`.
inline void FillGolden(SMTP& smtp, const std::string& folder) {
  ASSERT_TRUE(WriteGoldenAttachments(folder));
  const MailMessage golden = GoldenMessage(folder);
  smtp.FromAdd(golden.fromAddress, golden.fromName);
  for (const MailRecipient& r : golden.to) smtp.ToAdd(r.address, r.name);
  for (const MailRecipient& r : golden.cc) smtp.CopyAdd(r.address, r.name);
  for (const std::string& address : golden.bcc) smtp.BlindCopyAdd(address);
  smtp.Subject(golden.subject);
  smtp.HighPriority();
  smtp.Body(golden.body);
  for (const std::string& path : golden.attachments) smtp.Attach(path);
}

}  // namespace vorlane::testpeers
