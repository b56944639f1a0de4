// Parsing of request texts and building of HTTP/1.0 replies. Texts are byte strings: the request
// text arrives as the client sent it and is decoded once here.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/web/keyed_collection.h"
#include "platform/data/bytes.h"
#include "platform/time/clock.h"

namespace vorlane {

using Parameters = KeyedCollection<std::string>;

// The parsed header block: the request line's three parts and one value per header name.
struct RequestHeaders {
  std::string Method;  // as sent
  std::string URI;
  std::string Protocol;
  KeyedCollection<std::string> Fields;
};

// Raises error 5 on a request line with fewer than two spaces or with a control character, on a
// text without lines and on a header line with an empty name. A repeated header joins its values
// with ", " and moves to the end.
RequestHeaders ParseHeaders(std::string_view requestText);

struct SplitUri {
  std::string Resource;     // before the first "?", decoded
  std::string QueryString;  // after the first "?", as sent
};
SplitUri SplitURI(std::string_view uri);

// Name to decoded value; a part without "=" is a name with an empty value. A repeated name
// (ignoring case) raises error 5.
Parameters ParseParameters(std::string_view queryString);

// A parameter that cannot be read as the request needs it (a number that does not fit): the
// request is answered 400 as a malformed one.
struct BadRequest : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The URI as the log may show it: the values of parameters that carry a session key or a
// credential ("Key", or a name holding "pass", "pwd" or "auth") become "*".
std::string LoggedURI(std::string_view uri);

// One pass: "+" is a space, "%" and two hexadecimal digits the byte of that value; a "%" without
// two digits stays.
std::string URLDecode(std::string_view text);

// The three header lines of replies that must not be cached, each ending in CR LF.
inline constexpr std::string_view kNoCacheHeaders = "Pragma: no-cache\r\nCache-Control: no-cache\r\nExpires: -1\r\n";

// The text of every "Server:" header; empty until set.
void SetServerName(std::string name);
const std::string& ServerName();
// The clock that dates replies; nullptr restores the system clock. The caller keeps ownership.
void SetResponseClock(const Clock* clock);
// The local date of the response clock as "Mon, 14 Dec 2026", English names whatever the locale.
std::string ResponseDateText();

// One reply: status line and header lines for the code, the extra headers (each ending in CR LF),
// an empty line and the body, or the code's default body when `body` is empty. contentType is used
// by 200; text is the target of 301 and the name shown in the bodies of 401, 403 and 404. A code
// without a status line gives the extra headers, CR LF and the body.
Bytes BuildResponse(int16_t code, const Bytes& body, std::string_view contentType, std::string_view text,
                    std::string_view extraHeaders);
// BuildResponse with no body, no content type and no extra headers.
Bytes ErrorResponse(int16_t code, std::string_view text);

}  // namespace vorlane
