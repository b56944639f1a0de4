/*
 * Composes a multipart mail as a list of lines without line ends: headers, the text part, one part
 * per attachment and the closing boundary. The helpers append to the same list in that order, so
 * their sequence is the layout of the mail. An attachment that cannot be read stops the work and
 * is named in the result. ComposeMessage does not check for line breaks in header values, so a
 * caller has to ask HasHeaderLineBreak first.
 */
#include "tools/mime_message.h"

#include "platform/files/files.h"
#include "tools/base64.h"
#include "tools/content_type.h"
#include "tools/mail_date.h"
#include "tools/utf8.h"

namespace vorlane {

namespace {

bool BreaksHeaderLine(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string AddressList(const std::vector<MailRecipient>& recipients) {
  std::string list;
  for (const MailRecipient& recipient : recipients) {
    if (!list.empty()) list += ", ";
    list += Quoted(recipient.name) + " <" + recipient.address + ">";
  }
  return list;
}

std::string ExtensionOf(std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  // A name without a dot is returned whole: "README" gives "README", while "a.tar.gz" gives "gz".
  return std::string(dot == std::string_view::npos ? fileName : fileName.substr(dot + 1));
}

void AppendAll(std::vector<std::string>& lines, std::vector<std::string> more) {
  lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Text in its canonical form: every break a CRLF.
std::string WithCrlf(std::string_view text) {
  std::string out;
  const std::vector<std::string> lines = TextLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Breaks go between lines only; a final break survives because TextLines ends with an empty
    // line. "a\nb\r" becomes "a\r\nb\r\n".
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

void AppendHeaders(const MailMessage& message, const MimeContext& context, std::vector<std::string>& lines) {
  lines.push_back("From: " + Quoted(message.fromName) + " <" + message.fromAddress + ">");
  lines.push_back("To: " + AddressList(message.to));
  if (!message.cc.empty()) lines.push_back("CC: " + AddressList(message.cc));
  if (NeedsUTF8(message.subject)) {
    // Header text is plain ASCII, so such a subject travels as a Base64 encoded word that names
    // its charset.
    lines.push_back("Subject: =?UTF-8?B?" + EncodeBase64Text(ToUTF8(message.subject)) + "?=");
  } else {
    lines.push_back("Subject: " + message.subject);
  }
  lines.push_back("Date: " + FormatMailDate(context.time, context.zoneBias));
  lines.push_back("MIME-Version: 1.0");
  lines.push_back("Content-Type: multipart/mixed; boundary=" + Quoted(kMimeBoundary));
  if (message.urgent) lines.push_back("X-Priority: 1");
  // The empty line ends the headers; without it the first boundary would be read as a header.
  lines.push_back("");
}

void AppendTextPart(const MailMessage& message, std::vector<std::string>& lines) {
  lines.push_back("--" + std::string(kMimeBoundary));
  lines.push_back("Content-Type: text/plain;");
  // The leading blanks make this a continuation of the Content-Type line above, not a header of
  // its own.
  lines.push_back("      Charset = " + Quoted("UTF-8"));
  if (NeedsUTF8(message.body)) {
    lines.push_back("Content-Transfer-Encoding: Base64");
    lines.push_back("");
    // Breaks are made CRLF before encoding because they become part of the Base64 data, where the
    // sender's line ends no longer reach them. The plain branch below leaves its breaks to the
    // list of lines.
    AppendAll(lines, SplitIntoLines(EncodeBase64Text(WithCrlf(ToUTF8(message.body))), kBase64LineWidth));
  } else {
    lines.push_back("");
    AppendAll(lines, TextLines(message.body));
  }
}

// False when the file cannot be read.
bool AppendAttachmentPart(const std::string& path, const MimeContext& context, std::vector<std::string>& lines) {
  Bytes bytes;
  // A reader set in the context replaces the file system, and the content type lookup below works
  // the same way.
  const bool read = context.readFile ? context.readFile(path, bytes) : ReadFileBytes(path, bytes);
  // Returns before a line is added, so a failed attachment leaves the list as it was.
  if (!read) return false;
  const std::string name = AttachmentName(path);
  const std::string extension = ExtensionOf(name);
  const std::string type = context.contentTypeOf ? context.contentTypeOf(extension) : ContentTypeOf(extension);
  const std::string encoded = EncodeBase64Bytes(bytes);
  lines.push_back("--" + std::string(kMimeBoundary));
  lines.push_back("Content-Type: " + type + ";");
  lines.push_back("      Name = " + Quoted(name));
  lines.push_back("Content-Original-Size: " + std::to_string(bytes.size()));
  // Counts the Base64 text before it is split, without the line ends added later: 3 bytes of file
  // give 4 here.
  lines.push_back("Content-Size: " + std::to_string(encoded.size()));
  lines.push_back("Content-Transfer-Encoding: base64");
  lines.push_back("Content-Disposition: attachment;");
  lines.push_back("      FileName = " + Quoted(name));
  lines.push_back("");
  AppendAll(lines, SplitIntoLines(encoded, kBase64LineWidth));
  return true;
}

}  // namespace

// Covers the values that end up in header lines, plus the bcc addresses, which ComposeMessage
// writes nowhere. The body is left out because its breaks are legitimate.
bool HasHeaderLineBreak(const MailMessage& message) {
  if (BreaksHeaderLine(message.fromAddress) || BreaksHeaderLine(message.fromName) || BreaksHeaderLine(message.subject)) {
    return true;
  }
  for (const auto* list : {&message.to, &message.cc}) {
    for (const MailRecipient& recipient : *list) {
      if (BreaksHeaderLine(recipient.address) || BreaksHeaderLine(recipient.name)) return true;
    }
  }
  for (const std::string& address : message.bcc) {
    if (BreaksHeaderLine(address)) return true;
  }
  for (const std::string& path : message.attachments) {
    // Just the name after the last slash reaches a header, so a break in the directory part does
    // not count.
    if (BreaksHeaderLine(AttachmentName(path))) return true;
  }
  return false;
}

ComposedMessage ComposeMessage(const MailMessage& message, const MimeContext& context) {
  ComposedMessage composed;
  AppendHeaders(message, context, composed.lines);
  AppendTextPart(message, composed.lines);
  for (const std::string& path : message.attachments) {
    if (!AppendAttachmentPart(path, context, composed.lines)) {
      // The lines returned here lack the closing boundary and are not a complete mail; callers
      // must look at missingAttachment before sending.
      composed.missingAttachment = path;
      return composed;
    }
  }
  composed.lines.push_back("--" + std::string(kMimeBoundary) + "--");
  return composed;
}

std::vector<std::string> SplitIntoLines(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  // A width of zero would keep the loop below from advancing. Otherwise 10 characters at width 4
  // give pieces of 4, 4 and 2, and an empty text gives none.
  if (width == 0) return lines;
  lines.reserve(text.size() / width + 1);
  for (size_t at = 0; at < text.size(); at += width) lines.emplace_back(text.substr(at, width));
  return lines;
}

std::vector<std::string> TextLines(std::string_view text) {
  // Starts with one line, so an empty text gives one empty line and the result is never empty.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // Skips the LF of a CRLF so that the pair counts as one break; "\n\r" counts as two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

std::string AttachmentName(std::string_view path) {
  const size_t slash = path.rfind('/');
  // A path ending in a slash gives an empty name, and one without a slash is returned whole.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace vorlane
