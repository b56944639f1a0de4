/*
 * Runs the socket server through its bridge and turns each request the bridge reports into a
 * reply. CheckServer starts or stops the server as the settings say. A request comes through the
 * sink to OnRequest, which parses it, has Process authorise and dispatch it, and sends the result
 * unless the reply was deferred. Deferred replies and stream sessions are tied to connection
 * numbers of the current bridge, so StopServer discards them together with it. Failures while a
 * request is processed end in a log line and an error reply.
 */
#include "app/web/web_front_end.h"

#include <new>

#include "app/resources/web_items.h"
#include "platform/core/errors.h"
#include "platform/text/text_compare.h"

namespace vorlane {

namespace {

// Forwards the bridge's events; lives as long as the bridge that holds it.
class BridgeSink final : public HTTPServerEvents {
 public:
  explicit BridgeSink(WebFrontEnd& server) : server_(server) {}
  void Request(const std::string& header, int32_t socket) override { server_.OnRequest(header, socket); }
  void EndStream(int32_t socket) override { server_.OnEndStream(socket); }

 private:
  // A plain reference, so the bridge, which holds the sink, must be released before the front end
  // goes; the destructor does that.
  WebFrontEnd& server_;
};

constexpr int32_t kPermissionDenied = 10013;

struct Redirect {
  const char* from;
  const char* to;
};
// The whole resource is compared, without the query. "/live.htm" takes two hops, first to "/" and
// from there to "/index.htm". "/playback" and "/ptz" need their entries because Dispatch hands
// only paths with the closing slash to those parts.
constexpr Redirect kRedirects[] = {{"/", "/index.htm"}, {"/live.htm", "/"}, {"/playback", "/playback/"}, {"/ptz", "/ptz/"}};

}  // namespace

WebFrontEnd::WebFrontEnd(WebServerServices services, WebServerParts parts)
    : services_(std::move(services)), parts_(parts), viewers_(*services_.clock),
      bandwidth_(*services_.clock),
      pages_(services_, parts_, {ImageCount, TotalSessions, viewers_, bandwidth_, started_}),
      clientLog_(*services_.clock, services_.log, services_.makeTimer),
      pictures_(services_.makePictureWorkers ? services_.makePictureWorkers() : nullptr) {
  viewers_.NewViewer = [this](const std::string& address) { OnNewViewer(address); };
  viewers_.ExpiredViewer = [this](const std::string& address) { OnExpiredViewer(address); };
  // Without a given program start, the moment of construction counts as the start.
  started_ = services_.programStart.value_or(services_.clock->Monotonic());
  // Without a timer factory, or when it yields no timer, busyTimer_ stays null and BusyReply
  // answers at once instead of holding replies back.
  if (services_.makeTimer) {
    busyTimer_ = services_.makeTimer(std::chrono::milliseconds(100));
    if (busyTimer_) busyTimer_->Tick = [this] { SendDueBusyReplies(); };
  }
}

WebFrontEnd::~WebFrontEnd() {
  try {
    if (bridge_) {
      bridge_->Disconnect();
      // Pending work runs between Disconnect and Shutdown, while bridge_ is still set for the
      // handlers it may reach.
      if (services_.processEvents) services_.processEvents();
      bridge_->Shutdown();
    }
    if (parts_.playback != nullptr) parts_.playback->Unload();
  } catch (...) {
    // The program is ending; nothing is left to report to.
  }
  bridge_.reset();
  // Done in the destructor's body because each ended stream raises ExpiredViewer, and its handler
  // writes to clientLog_, which must still exist.
  viewers_.EndStreams();
  // The tick holds a pointer to this object, so it is cut before the members go.
  if (busyTimer_) busyTimer_->Tick = nullptr;
}

void WebFrontEnd::CheckServer() {
  if (CurrentSettings().ServerHTTPEnabled) {
    StartServer();
  } else {
    StopServer();
  }
}

bool WebFrontEnd::StartServer() {
  // Revisions from 100 up lose their last two digits: 57 stays 57, 1234 becomes 12.
  const int32_t revision = services_.versionRevision < 100 ? services_.versionRevision : services_.versionRevision / 100;
  const std::string product = services_.productName.empty() ? ProductName() : services_.productName;
  SetServerName(product + "/" + std::to_string(services_.versionMajor) + "." +
                std::to_string(services_.versionMinor) + "." + std::to_string(revision));
  const SettingsFields& settings = CurrentSettings();
  const std::string where = settings.ServerHTTPAddress + ":" + std::to_string(settings.ServerHTTPPort);
  int32_t error = 0;
  try {
    if (!bridge_) {
      bridge_ = services_.makeBridge();
      // A new bridge has its own count of ended connections, so the number remembered from the
      // former one no longer applies.
      checkedEndedConnections_ = -1;
      bridge_->Advise(std::make_shared<BridgeSink>(*this));
    } else {
      // With a bridge already there this is a restart: it lets go of the old address and listens
      // again, which is how a changed address or port takes effect.
      bridge_->Disconnect();
    }
    bridge_->Listen(settings.ServerHTTPAddress, settings.ServerHTTPPort);
    // A failed Listen can show itself in two ways, as a stored error or as a ComError; both end up
    // in error and share the handling below.
    error = bridge_->LastError();
  } catch (const ComError& e) {
    error = static_cast<int32_t>(e.number);
    Log("Web server error " + std::to_string(e.number) + " (" + e.text + ")");
  }
  if (error != 0) {
    Log("Web server failed to open " + where);
    // The hint is for ports 1 to 1023: a refused port 80 gets it, a refused 8080 does not.
    if (error == kPermissionDenied && settings.ServerHTTPPort > 0 && settings.ServerHTTPPort < 1024) {
      Log("Ports below 1024 need administrator rights on Linux; a port such as 8080 works");
    }
    // Drops the bridge that could not listen, so the next StartServer makes a new one and Bridge()
    // returns null meanwhile.
    StopServer();
    return false;
  }
  Log("Web server listening on " + where);
  return true;
}

void WebFrontEnd::StopServer() {
  // Makes a repeated stop do nothing, as well as the stop after a start whose makeBridge failed.
  if (!bridge_) return;
  try {
    bridge_->Disconnect();
  } catch (const ComError&) {
    // Stopping goes on: the bridge is released below.
  }
  Log("Web server stopped");
  // From here on bridge_ is null. The waiters and held replies are dropped as well, since their
  // connection numbers mean nothing to the next server.
  bridge_.reset();
  pictures_.ForgetWaiters();
  heldBusy_.clear();
  if (parts_.playback != nullptr) parts_.playback->ServerStopped();
  viewers_.EndStreams();
}

void WebFrontEnd::Log(const std::string& text) const {
  if (services_.log) services_.log(text);
}

void WebFrontEnd::LogFromClient(std::string_view kind, const std::string& text) { clientLog_.Write(kind, text); }

int32_t WebFrontEnd::ViewerCount() { return viewers_.Count(); }

void WebFrontEnd::AddBandwidthChunk(int64_t bytes) { bandwidth_.NewChunk(static_cast<int32_t>(bytes)); }

void WebFrontEnd::OnEndStream(int32_t socket) { viewers_.EndStream(socket); }

void WebFrontEnd::OnNewViewer(const std::string& clientAddress) {
  // The setting is read at each event, so switching it takes effect without a restart.
  if (CurrentSettings().ServerHTTPLogSessions) {
    LogFromClient("Live sessions opened", "HTTP live session opened from " + clientAddress);
  }
}

void WebFrontEnd::OnExpiredViewer(const std::string& clientAddress) {
  if (CurrentSettings().ServerHTTPLogSessions) {
    LogFromClient("Live sessions ended", "HTTP live session expired from " + clientAddress);
  }
}

void WebFrontEnd::OnRequest(const std::string& header, int32_t socket) {
  if (!bridge_) return;
  // Declared outside the try blocks because the log line at the end still needs its URI.
  HTTPRequest request;
  try {
    request.SetRequestData(header);
  } catch (const ComError&) {
    AnswerMalformed(socket);
    return;
  }
  // Tells the log how far the request got: 120 while it is processed, 180 or 210 while the reply
  // is sent, 250 once it has been handed over. Set it before the work it stands for.
  int32_t step = 110;
  long number = 0;
  std::string description;
  try {
    Bytes reply;
    ReplyKind kind = ReplyKind::Single;
    // Checked before Process, so a request with another method neither opens a session nor reaches
    // a part. Its 501 leaves kind at Single and goes out by the ordinary path.
    if (request.Method() != "GET") {
      reply = ErrorResponse(501, request.URI());
    } else {
      step = 120;
      reply = Process(request, bridge_->ClientAddress(socket), socket, kind);
    }
    // The part that deferred the reply sends it.
    if (kind == ReplyKind::Deferred) return;
    // Taken before the send, because the reply is moved away there and its size would be lost for
    // the bandwidth count.
    const auto size = static_cast<int32_t>(reply.size());
    if (kind == ReplyKind::Stream) {
      step = 180;
      bridge_->SendStreamData(socket, {std::make_shared<const Bytes>(std::move(reply))});
    } else {
      step = 210;
      bridge_->SendByteData(socket, std::move(reply));
    }
    step = 250;
    bandwidth_.NewChunk(size);
    return;
  } catch (const BadRequest&) {
    // A request can also prove malformed only while it is being processed; it gets the same 400 as
    // one whose header did not parse.
    AnswerMalformed(socket);
    return;
  } catch (const ComError& e) {
    number = e.number;
    description = e.text;
  } catch (const std::bad_alloc&) {
    number = err::kOutOfMemory;
    description = RuntimeErrorText(number);
  } catch (const std::exception& e) {
    number = err::kInternal;
    description = e.what();
  }
  LogFromClient("Failed requests", "Error " + std::to_string(number) + " (" + description + ") on line " +
                                       std::to_string(step) + " while processing " + LoggedURI(request.URI()) + " on " +
                                       std::to_string(socket));
  // The description goes to the log only; the client gets a bare 500.
  SendError(socket);
}

void WebFrontEnd::AnswerMalformed(int32_t socket) {
  try {
    LogFromClient("Malformed requests",
                  "Malformed request on socket " + std::to_string(socket) + " for " + bridge_->ClientAddress(socket));
    const Bytes reply = ErrorResponse(400, "");
    bridge_->SendByteData(socket, reply);
    bandwidth_.NewChunk(static_cast<int32_t>(reply.size()));
  } catch (...) {
    // Failures while answering a malformed request are ignored.
  }
}

void WebFrontEnd::SendError(int32_t socket) {
  try {
    bridge_->SendByteData(socket, ErrorResponse(500, ""));
  } catch (...) {
    // The connection has nothing more to get.
  }
}

Bytes WebFrontEnd::Unauthorised(const HTTPRequest& request) const {
  // When the built-in text cannot be loaded the body is empty, but the status stays 401.
  return BuildResponse(401, WebText(web_text::kInvalidDetails).value_or(Bytes{}), "", request.URI(), "");
}

Bytes WebFrontEnd::NotFound(const HTTPRequest& request) const {
  return BuildResponse(404, WebText(web_text::kPageNotFound).value_or(Bytes{}), "", request.URI(), "");
}

Bytes WebFrontEnd::Process(const HTTPRequest& request, const std::string& clientAddress, int32_t socket,
                           ReplyKind& kind) {
  // The credentials are checked once here, and Dispatch relies on the result for each resource.
  const ClientCredentials client = AuthoriseRequest(request, CurrentSettings());
  return Dispatch(request, client, clientAddress, socket, kind);
}

Bytes WebFrontEnd::Dispatch(const HTTPRequest& request, const ClientCredentials& client, const std::string& clientAddress,
                            int32_t socket, ReplyKind& kind) {
  const std::string& resource = request.Resource();
  // Level 1 is the only one that opens the restricted resources; any other value counts as not
  // allowed.
  const bool allowed = client.level == 1;
  const bool playback = resource.starts_with("/playback/");
  const bool ptz = resource.starts_with("/ptz/");
  const bool live = resource == "/video.mjpg" || resource == "/setstreamparams.cgi";
  if (resource == "/image.jpg" || resource == "/feedlist.txt" || live || playback || ptz) {
    // Comes before the test whether a part is present, so a client without access gets 401 for
    // "/ptz/" even when there is no camera control; only an allowed one gets the 404.
    if (!allowed) return Unauthorised(request);
    if (resource == "/image.jpg") return PolledPicture(request, clientAddress, socket, kind);
    if (resource == "/feedlist.txt") return BuildResponse(200, ToBytes("Vorlane Bastiel"), "", request.URI(), "");
    if (resource == "/video.mjpg") return StartStream(request, clientAddress, socket, kind);
    if (resource == "/setstreamparams.cgi") return SetStreamParameters(request);
    if (playback && parts_.playback != nullptr) {
      return parts_.playback->Process(request, clientAddress, client.text, socket, kind);
    }
    if (ptz && parts_.ptz != nullptr) return parts_.ptz->Process(request, clientAddress);
    return NotFound(request);
  }
  // Redirects need no access, since the target is checked when the client asks for it. The query
  // is carried over: "/playback?x=1" goes to "/playback/?x=1".
  for (const Redirect& redirect : kRedirects) {
    if (EqualsIgnoreCase(resource, redirect.from)) {
      const std::string& query = request.ParameterString();
      return ErrorResponse(301, query.empty() ? std::string(redirect.to) : std::string(redirect.to) + "?" + query);
    }
  }
  if (const BuiltinResource* item = FindBuiltinResource(resource)) {
    // Items of other levels are served without access.
    if (item->level == 1 && !allowed) return Unauthorised(request);
    return Serve(request, *item);
  }
  return NotFound(request);
}

}  // namespace vorlane
