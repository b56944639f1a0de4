/*
 * Builds HTTP/1.0 replies as bytes: a head chosen by status code, the caller's extra headers, an
 * empty line, then a body. BuildResponse does the assembly and ErrorResponse is its short form for
 * replies with a default page. Error codes are looked up in a constant table that supplies both
 * the status line and the HTML shown when the caller has no body. The server name and the clock
 * are shared by every reply, so they should be set before replies are built.
 */
#include <cstdio>
#include <ctime>
#include <string>

#include "app/web/http_server_functions.h"

namespace vorlane {

namespace {

std::string serverName;
const Clock* responseClock = nullptr;

// Wording of one error code. A null headingEnd or messageEnd doubles as the flag that Text is left
// out of that sentence.
struct ErrorPage {
  int16_t code;
  const char* status;     // after "HTTP/1.0 "
  const char* title;      // inside <title>
  const char* heading;    // before Text, or the whole heading
  const char* headingEnd; // after Text; null when the heading takes no Text
  const char* message;    // before Text, or the whole message
  const char* messageEnd; // after Text; null when the message takes no Text
};

// Codes 200 and 301 have no row because BuildResponse writes their heads itself. A code added here
// gets its status line and default page with no other change.
constexpr ErrorPage kErrorPages[] = {
    {400, "400 Bad Request", "400 Bad Request", "Your request was malformed.", nullptr,
     "Your client is not talking the HTTP protocol.", nullptr},
    {401, "401 Authorisation Required", "401 Authorisation Required",
     "You need to supply the correct credentials to request this resource.", nullptr,
     "You have not supplied the correct credentials to request <b>", "</b>."},
    {403, "403 Permission Denied", "403 Permission Denied", "You do not have permission to request that resource.",
     nullptr, "You are not allowed to access <b>", "</b>."},
    {404, "404 Not Found", "404 Object not Found", "The file <b>", "</b> was not found.",
     "If you followed a link here, please contact the webmaster of the site.", nullptr},
    {500, "500 Internal Server Error", "500 Internal server error", "Internal server error", nullptr,
     "There was an error trying to process this request.", nullptr},
    {501, "501 Not Supported", "501 Not supported", "Method not supported", nullptr,
     "The method used is not supported by this server.", nullptr},
    {503, "503 Service Unavailable", "503 Service unavailable", "Service unavailable", nullptr,
     "The server is too busy to answer this request.", nullptr},
};

const ErrorPage* FindErrorPage(int16_t code) {
  for (const ErrorPage& page : kErrorPages) {
    if (page.code == code) return &page;
  }
  return nullptr;
}

// With before "The file <b>", after "</b> was not found." and text "/a.htm" the result is "The
// file <b>/a.htm</b> was not found."; with a null after, text is ignored.
std::string WithText(const char* before, const char* after, std::string_view text) {
  if (after == nullptr) return before;
  return std::string(before).append(text).append(after);
}

std::string DefaultBody(const ErrorPage& page, std::string_view text) {
  return std::string("<html>\r\n <head><title>") + page.title + "</title></head>\r\n <body>\r\n" +
         "  <p align=center><h1>" + WithText(page.heading, page.headingEnd, text) + "</h1><br>\r\n" + "   " +
         WithText(page.message, page.messageEnd, text) + "\r\n  </p>\r\n </body>\r\n</html>";
}

}  // namespace

// Takes the names from its own tables because strftime would follow the locale.
std::string ResponseDateText() {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const Clock& clock = responseClock != nullptr ? *responseClock : SystemClock::Instance();
  const std::time_t now = std::chrono::system_clock::to_time_t(clock.Now());
  std::tm local{};
  // Fills the caller's tm, whereas localtime would return a buffer shared by the whole process.
  localtime_r(&now, &local);
  char text[32];
  // tm_wday and tm_mon count from 0 and so index the tables directly; tm_year counts from 1900, so
  // 126 prints as 2026.
  std::snprintf(text, sizeof text, "%s, %02d %s %04d", kDays[local.tm_wday], local.tm_mday, kMonths[local.tm_mon],
                local.tm_year + 1900);
  return text;
}

void SetServerName(std::string name) { serverName = std::move(name); }
const std::string& ServerName() { return serverName; }
void SetResponseClock(const Clock* clock) { responseClock = clock; }

// The head is built as text first and the body bytes are appended last, so a body may hold zero
// bytes.
Bytes BuildResponse(int16_t code, const Bytes& body, std::string_view contentType, std::string_view text,
                    std::string_view extraHeaders) {
  const ErrorPage* page = FindErrorPage(code);
  std::string head;
  std::string defaultBody;
  const std::string server = "Server: " + serverName + "\r\n";
  // The length is that of `body`, so a 200 with an empty body announces 0 and sends nothing more:
  // it has no row in the table and defaultBody stays empty.
  if (code == 200) {
    head = "HTTP/1.0 200 OK\r\n" + server + "Date: " + ResponseDateText() + "\r\nContent-Type: " + std::string(contentType) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  } else if (code == 301) {
    head = "HTTP/1.0 301 Moved to " + std::string(text) + "\r\n" + server + "Date: " + ResponseDateText() +
           "\r\nLocation: " + std::string(text) + "\r\n";
  } else if (page != nullptr) {
    // No Content-Length here: in HTTP/1.0 the closing of the connection then marks the end of the
    // body.
    head = std::string("HTTP/1.0 ") + page->status + "\r\n" + server;
    if (code == 401) head += "WWW-Authenticate: Basic realm=\"Security\"\r\n";
    head += "Content-Type: text/html\r\n";
    defaultBody = DefaultBody(*page, text);
  }
  // The CR LF added here is the empty line that ends the head, which is why each extra header must
  // bring its own line end.
  head.append(extraHeaders).append("\r\n");
  Bytes reply = ToBytes(head);
  // A body given by the caller replaces the default page, also for error codes.
  if (!body.empty()) {
    reply.insert(reply.end(), body.begin(), body.end());
  } else {
    reply.insert(reply.end(), defaultBody.begin(), defaultBody.end());
  }
  return reply;
}

Bytes ErrorResponse(int16_t code, std::string_view text) { return BuildResponse(code, {}, "", text, ""); }

}  // namespace vorlane
