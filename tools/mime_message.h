// One mail message and its MIME form: a multipart/mixed text part plus Base64 attachments.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/bytes.h"

namespace vorlane {

struct MailRecipient {
  std::string address;
  std::string name;  // display name
};

struct MailMessage {
  std::string fromAddress;
  std::string fromName;
  std::vector<MailRecipient> to;
  std::vector<MailRecipient> cc;
  std::vector<std::string> bcc;  // in no header
  std::string subject;
  bool urgent = false;
  std::string body;
  std::vector<std::string> attachments;  // file paths, read only when the message is composed
};

// The one boundary of every message.
inline constexpr std::string_view kMimeBoundary = "----_=_NextPart_000_01C0378B.CB03C790";
inline constexpr size_t kBase64LineWidth = 76;

// The refusal of a message whose header fields would carry a line break.
inline constexpr std::string_view kLineBreakInHeader = "Line break in a mail header or address";

// True when a CR or LF sits in an address, a display name, the subject or an attachment's file
// name: it would start a header or command of its own.
bool HasHeaderLineBreak(const MailMessage& message);

// Whole-file read; false when the file cannot be opened.
using AttachmentReader = std::function<bool(const std::string& path, Bytes& bytes)>;
// The media type of a file extension.
using ContentTypeLookup = std::function<std::string(std::string_view extension)>;

// What a message is composed with besides its own fields.
struct MimeContext {
  std::chrono::system_clock::time_point time;
  int32_t zoneBias = 0;         // minutes, UTC minus local time
  AttachmentReader readFile;    // empty: read from disk
  ContentTypeLookup contentTypeOf;  // empty: the system's mime.types
};

struct ComposedMessage {
  std::vector<std::string> lines;  // without line ends, before dot-stuffing
  // The path of an attachment that could not be read; the lines then end before its part.
  std::string missingAttachment;

  bool Complete() const { return missingAttachment.empty(); }
};

// Headers, the text part and one part per attachment, as lines. The body's breaks (CRLF, CR or
// LF) become line ends; a body or subject with characters above 127 goes as UTF-8 in Base64.
ComposedMessage ComposeMessage(const MailMessage& message, const MimeContext& context);

// The text in lines of `width` characters, the last one possibly shorter; none for "".
std::vector<std::string> SplitIntoLines(std::string_view text, size_t width);

// The lines of a text broken by CRLF, CR or LF; "a\n" gives "a" and "".
std::vector<std::string> TextLines(std::string_view text);

// The attachment name of a path: the text after its last "/".
std::string AttachmentName(std::string_view path);

}  // namespace vorlane
