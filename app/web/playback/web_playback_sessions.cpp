/*
 * Keeps a table of playback sessions whose index is the session number, and answers the playback
 * requests made with a session's number and key. The index page takes a slot and leaves the new
 * session in load state 1; the timer tick then carries it through states 2, 3 and 4 back to 0,
 * which means loaded. Requests refresh the session's last access, and the tick ends sessions that
 * stay idle. The timer runs only while the table may hold sessions: taking a slot enables it,
 * emptying the table disables it.
 */
#include "app/web/playback/web_playback_sessions.h"

#include <sys/random.h>

#include <algorithm>
#include <ctime>

#include "app/common/text_helpers.h"
#include "app/resources/web_items.h"
#include "app/web/mjpeg_parts.h"
#include "app/web/number_parameter.h"
#include "app/web/web_front_end.h"
#include "platform/core/errors.h"
#include "platform/text/text_compare.h"

namespace vorlane {

namespace {

// A key from 1 to 2147483647 from the system's random source.
int32_t RandomKey() {
  // Draws again after a failed or short read and after a zero, because ValidSession refuses key 0.
  // Masking off the top bit keeps the value positive as an int32_t.
  for (;;) {
    uint32_t value = 0;
    if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) continue;
    value &= 0x7FFFFFFFU;
    if (value != 0) return static_cast<int32_t>(value);
  }
}

std::string TwoDigits(int32_t value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

Bytes Item(int16_t number, bool binary) {
  std::optional<Bytes> bytes = binary ? WebBinary(number) : WebText(number);
  return bytes ? std::move(*bytes) : Bytes{};
}

// The span as a fraction of 86400-second days: 12 hours give 0.5.
double Days(std::chrono::steady_clock::duration span) {
  return std::chrono::duration<double, std::ratio<86400>>(span).count();
}

}  // namespace

WebPlaybackSessions::WebPlaybackSessions(WebPlaybackServices services) : services_(std::move(services)) {
  // The placeholder entry makes a slot number equal its index, and SessionCount and
  // HighestSessionNumber count on it being there.
  sessions_.resize(1);
  if (services_.makeTimer) {
    timer_ = services_.makeTimer(kTickInterval);
    timer_->Tick = [this] { Tick(); };
  }
}

WebPlaybackSessions::~WebPlaybackSessions() {
  // The handler captures this, so it is taken off before the members it uses are destroyed.
  if (timer_) timer_->Tick = nullptr;
}

void WebPlaybackSessions::Log(const std::string& text) const {
  if (services_.log) services_.log(text);
}

void WebPlaybackSessions::LogFromClient(std::string_view kind, const std::string& text) {
  if (server_ != nullptr) {
    server_->LogFromClient(kind, text);
  } else {
    Log(text);
  }
}

bool WebPlaybackSessions::LogSessions() const {
  return services_.settings != nullptr && services_.settings->ServerHTTPLogSessions;
}

void WebPlaybackSessions::CountImage() {
  if (server_ != nullptr) ++server_->ImageCount;
}

// The pointer leads into the table, so it holds only until the table is next resized.
const PlaybackSession* WebPlaybackSessions::Session(int32_t slot) const {
  if (slot < 1 || slot >= static_cast<int32_t>(sessions_.size())) return nullptr;
  const PlaybackSession& session = sessions_[static_cast<size_t>(slot)];
  return session.control ? &session : nullptr;
}

int32_t WebPlaybackSessions::SessionCount() {
  return static_cast<int32_t>(
      std::count_if(sessions_.begin() + 1, sessions_.end(), [](const PlaybackSession& s) { return s.InUse; }));
}

int32_t WebPlaybackSessions::HighestSessionNumber() { return static_cast<int32_t>(sessions_.size()) - 1; }

// A free or unknown number gives an empty string. Month and day are padded to two digits, the 7th
// becoming "07".
std::string WebPlaybackSessions::FillSessionInfo(int32_t number, const std::string& rowTemplate) {
  const PlaybackSession* session = Session(number);
  if (session == nullptr || !session->InUse) return {};
  const CalendarDate date = DateOfDayNumber(session->SessionDate);
  const TextPair words[] = {
      {"[id]", std::to_string(number)},
      {"[address]", session->RemoteHost},
      {"[date]", std::to_string(date.year) + "-" + TwoDigits(date.month) + "-" + TwoDigits(date.day)},
      {"[idle]", FormatDuration(Days(Now() - session->LastAccess), true)},
  };
  return ReplacePairs(rowTemplate, words);
}

void WebPlaybackSessions::Unload() {
  deferred_.clear();
  sessions_.clear();
  // The placeholder is put back at once, since SessionCount starts one past the beginning and
  // would overrun an empty table.
  sessions_.resize(1);
  if (timer_) timer_->SetEnabled(false);
}

void WebPlaybackSessions::ServerStopped() {
  // The next socket server numbers its connections anew: nothing may go to an old number.
  deferred_.clear();
  // The sessions and their loads live on; a browser can go on using its number and key.
  for (PlaybackSession& session : sessions_) session.StreamSocket = 0;
}

// Accepts a request only when its number names a slot in use and its key equals the one drawn for
// that slot. As slots are used again, the key also tells a new session from an earlier one with
// the same number.
PlaybackSession* WebPlaybackSessions::ValidSession(const HTTPRequest& request) {
  const int32_t id = WholeNumberParameter(request, "ID", 0);
  const int32_t key = WholeNumberOr(request.Parameter("Key"), 0);
  if (id < 1 || id >= static_cast<int32_t>(sessions_.size())) return nullptr;
  PlaybackSession& session = sessions_[static_cast<size_t>(id)];
  if (!session.InUse || !session.control || key == 0 || key != session.Key) return nullptr;
  return &session;
}

Bytes WebPlaybackSessions::Process(const HTTPRequest& request, const std::string& clientAddress,
                                   const std::string& /*credentials*/, int32_t socket, ReplyKind& kind) {
  kind = ReplyKind::Single;
  // Drops the nine characters of "/playback", so "/playback/index.htm" is matched as "/index.htm".
  // A shorter resource counts as "/" and is redirected with its query kept.
  const std::string path = request.Resource().size() >= 9 ? request.Resource().substr(9) : std::string("/");
  if (path == "/" || EqualsIgnoreCase(path, "/playback.htm") || EqualsIgnoreCase(path, "/jplayback.htm")) {
    const std::string& query = request.ParameterString();
    return ErrorResponse(301, query.empty() ? std::string("index.htm") : "index.htm?" + query);
  }
  if (EqualsIgnoreCase(path, "/index.htm")) return SessionPage(request, clientAddress);
  static constexpr const char* kEndpoints[] = {"/load.cgi",  "/postreload.cgi", "/image.cgi",  "/specframe.cgi",
                                               "/info.cgi",  "/timeline.cgi",   "/stream.cgi", "/action.cgi"};
  const bool endpoint = std::any_of(std::begin(kEndpoints), std::end(kEndpoints),
                                    [&](const char* name) { return EqualsIgnoreCase(path, name); });
  if (!endpoint) return BuildResponse(404, Item(web_text::kPageNotFound, false), "", request.URI(), "");

  PlaybackSession* session = ValidSession(request);
  // An endpoint called without a valid session still answers 200 with a picture: a blank timeline
  // for the timeline, the invalid-session GIF for the others.
  if (session == nullptr) {
    const Bytes invalid = Item(web_binary::kInvalidSession, true);
    if (EqualsIgnoreCase(path, "/timeline.cgi")) {
      return TimelineOf(nullptr, TimelineSizeParameters(request), true, clientAddress, socket, kind);
    }
    if (EqualsIgnoreCase(path, "/stream.cgi")) return AddMJPGHTTPHeader(200, invalid, "image/gif", request.URI());
    return BuildResponse(200, invalid, "image/gif", request.URI(), "");
  }
  const int64_t uniq = UniqParameter(request);
  // The comparison must come before LastUniq is overwritten. Every endpoint request with a valid
  // session updates it, even those that make no use of the repeat flag.
  const bool repeat = uniq == session->LastUniq;
  session->LastUniq = uniq;
  session->LastAccess = Now();
  // Timeline and information requests refresh the last access but leave this flag alone, so a
  // session making only those keeps the shorter idle limit in Tick.
  if (!EqualsIgnoreCase(path, "/timeline.cgi") && !EqualsIgnoreCase(path, "/info.cgi")) session->AskedForStill = true;
  if (EqualsIgnoreCase(path, "/stream.cgi")) return StartStream(*session, socket, kind);
  if (EqualsIgnoreCase(path, "/action.cgi")) return Action(request, *session);
  return Still(request, path, *session, repeat, clientAddress, socket, kind);
}

// The day follows the machine's local time zone. The C fields count years from 1900 and months
// from 0, hence the additions.
int32_t WebPlaybackSessions::TodayNumber() const {
  const std::time_t now = std::chrono::system_clock::to_time_t(services_.clock->Now());
  std::tm local{};
  localtime_r(&now, &local);
  return RolledDayNumber(int64_t{local.tm_year} + 1900, int64_t{local.tm_mon} + 1, local.tm_mday);
}

// A valid number and key show the page again for the same session. A request with an "ID" that is
// not valid gets the expired page rather than a new session; only one without "ID" opens one.
Bytes WebPlaybackSessions::SessionPage(const HTTPRequest& request, const std::string& clientAddress) {
  PlaybackSession* session = ValidSession(request);
  if (session == nullptr) {
    if (request.ParameterExists("ID")) {
      return BuildResponse(200, Item(web_text::kSessionExpired, false), "text/html", request.URI(), "");
    }
    // The day and time are read before a slot is taken, so a bad one leaves no session behind.
    int32_t day = 0;
    if (request.ParameterExists("date")) {
      day = IsoDateParameter(request.Parameter("date"));
    } else if (request.ParameterExists("year") && request.ParameterExists("month") && request.ParameterExists("day")) {
      day = RolledDayNumber(WholeNumberParameter(request.Parameter("year")),
                            WholeNumberParameter(request.Parameter("month")),
                            WholeNumberParameter(request.Parameter("day")));
    } else {
      day = TodayNumber();
    }
    int32_t startTime = 0;
    if (request.ParameterExists("time")) {
      startTime = IsoTimeParameter(request.Parameter("time"));
    } else if (request.ParameterExists("hour") && request.ParameterExists("minute") &&
               request.ParameterExists("second")) {
      startTime = RolledSecondOfDay(WholeNumberParameter(request.Parameter("hour")),
                                    WholeNumberParameter(request.Parameter("minute")),
                                    WholeNumberParameter(request.Parameter("second")));
    }
    // Runs before the search for a slot, so that the slot of a session ended here can be found
    // free.
    MakeRoomForAddress(clientAddress);
    // Stops at the first slot without a playback core, or one past the end of the table, which
    // NewSession then appends. With slots 1 and 2 taken in a table of three entries the result is
    // 3; with all 30 taken it is 31 and the busy page is sent.
    int32_t slot = 1;
    while (slot <= kMaxSessions && slot < static_cast<int32_t>(sessions_.size()) &&
           sessions_[static_cast<size_t>(slot)].control) {
      ++slot;
    }
    if (slot > kMaxSessions) {
      return BuildResponse(200, Item(web_text::kServerBusy, false), "text/html", request.URI(), "");
    }
    session = NewSession(slot, clientAddress, day, startTime);
  }
  const CalendarDate date = DateOfDayNumber(session->SessionDate);
  const TextPair words[] = {
      {"[id]", std::to_string(session->ID)},
      {"[key]", std::to_string(session->Key)},
      {"[day]", TwoDigits(date.day)},
      {"[month]", TwoDigits(date.month)},
      {"[year]", std::to_string(date.year)},
  };
  std::string page(AsText(Item(web_text::kPlaybackPage, false)));
  if (server_ != nullptr) page = server_->FillPage(std::move(page), request);
  // The session's own words go in after the server has filled the page, so they are also replaced
  // in text the server put there.
  page = ReplacePairs(page, words);
  return BuildResponse(200, ToBytes(page), "text/html", request.URI(), "");
}

void WebPlaybackSessions::MakeRoomForAddress(const std::string& clientAddress) {
  PlaybackSession* oldest = nullptr;
  int32_t held = 0;
  for (size_t slot = 1; slot < sessions_.size(); ++slot) {
    PlaybackSession& session = sessions_[slot];
    if (!session.InUse || !session.control || session.RemoteHost != clientAddress) continue;
    ++held;
    // Opened comes from a counter that rises with each new session, so the smallest value is the
    // oldest and there are no ties.
    if (oldest == nullptr || session.Opened < oldest->Opened) oldest = &session;
  }
  if (held < kMaxSessionsPerAddress || oldest == nullptr) return;
  Expire(*oldest);
  // Its waiting replies get the invalid-session picture before the slot is taken again.
  AnswerDeferred();
}

// Resets the slot and prepares it for loading, but reads no stills itself. The slot may be at most
// one past the end for the table to grow by one entry; growing can move the sessions, so pointers
// taken before this call must not be used after it.
PlaybackSession* WebPlaybackSessions::NewSession(int32_t slot, const std::string& clientAddress, int32_t day,
                                                 int32_t startTime) {
  if (slot >= static_cast<int32_t>(sessions_.size())) sessions_.resize(static_cast<size_t>(slot) + 1);
  PlaybackSession& session = sessions_[static_cast<size_t>(slot)];
  session = PlaybackSession{};
  session.control = std::make_unique<PlaybackCore>(*services_.clock);
  session.control->SetHistoryDir(services_.stillsFolder ? services_.stillsFolder() : std::string());
  session.control->SetBastielStyle(true);
  session.control->SetUpdateOnSeek(false);
  session.InUse = true;
  if (server_ != nullptr) ++server_->TotalSessions;
  session.ID = static_cast<int16_t>(slot);
  session.RemoteHost = clientAddress;
  session.Opened = sessionsOpened_++;
  session.Key = RandomKey();
  session.SessionDate = day;
  session.StartTime = startTime;
  // State 1 hands the session to the next tick, where AdvanceLoad sets the day and starts the
  // load.
  session.LoadState = 1;
  session.LastAccess = Now();
  if (LogSessions()) LogFromClient("Playback sessions opened", "HTTP playback session opened from " + clientAddress);
  if (timer_ && !timer_->Enabled()) timer_->SetEnabled(true);
  return &session;
}

// The order lets a short load pass through all its states in one tick: new loads are started, the
// shared reading budget is spent, and finished loads are completed. Deferred replies come after
// that, so they see the new states, and the table shrinks last, when no loop still refers to its
// entries.
void WebPlaybackSessions::Tick() {
  for (size_t slot = 1; slot < sessions_.size(); ++slot) {
    PlaybackSession& session = sessions_[slot];
    if (session.InUse && session.control) AdvanceLoad(session);
  }
  RunLoadPasses();
  const auto now = Now();
  for (size_t slot = 1; slot < sessions_.size(); ++slot) {
    PlaybackSession& session = sessions_[slot];
    if (!session.InUse || !session.control) continue;
    // An error is logged and kept to its session, so the others still get their turn in this tick.
    try {
      if (session.LoadState == 4) FinishLoad(session);
      if (session.StreamSocket != 0) {
        IHTTPServer* bridge = server_ != nullptr ? server_->Bridge() : nullptr;
        if (bridge != nullptr && bridge->SocketStatus(session.StreamSocket) != 0) {
          SendImage(static_cast<int32_t>(slot));
        } else {
          // Without a bridge, or with a socket whose status is 0, the stream is forgotten while
          // the session itself stays.
          session.StreamSocket = 0;
        }
      }
    } catch (const ComError& e) {
      Log("Web playback session " + std::to_string(slot) + ": error " + std::to_string(e.number) + " (" + e.text +
          ")");
    } catch (const std::exception& e) {
      Log("Web playback session " + std::to_string(slot) + ": " + e.what());
    }
    const auto idleLimit = session.AskedForStill ? std::chrono::steady_clock::duration(kIdleExpiry)
                                                 : std::chrono::steady_clock::duration(kUnusedExpiry);
    // A session still loading is not expired. One that never asked for a still and was last used
    // at second 10 ends on the first tick at or after second 40.
    if (session.LoadState == 0 && session.LastAccess + idleLimit <= now) Expire(session);
  }
  AnswerDeferred();
  ShrinkTable();
}

// The two tests are not alternatives: a session in state 1 passes through 2 and reaches 3 in the
// same call.
void WebPlaybackSessions::AdvanceLoad(PlaybackSession& session) {
  if (session.LoadState == 1) {
    // The clamped day is stored back, so the page and the session list name the day that is
    // loaded.
    session.SessionDate = ClampedPlaybackDay(session.SessionDate);
    session.control->SetDate(session.SessionDate);
    session.control->GoToMinute(0, 1);
    session.LastAccess = Now();
    session.AtStart = false;
    session.AtEnd = false;
    session.LoadState = 2;
  }
  if (session.LoadState == 2) {
    session.control->StartImageLoad();
    session.LastAccess = Now();
    session.LoadState = 3;
  }
}

// Spends at most about kLoadBudget per tick on all sessions in state 3. The time is checked
// between passes, so one long pass can overrun it.
void WebPlaybackSessions::RunLoadPasses() {
  if (services_.mayLoad && !services_.mayLoad()) return;
  const int32_t count = static_cast<int32_t>(sessions_.size()) - 1;
  if (count < 1) return;
  const auto deadline = Now() + kLoadBudget;
  // The table may have shrunk since the last tick, leaving the remembered slot outside it.
  if (nextLoader_ < 1 || nextLoader_ > count) nextLoader_ = 1;
  // Loading sessions take the budget in turn, starting after the one that used it up last time.
  for (int32_t visited = 0; visited < count; ++visited) {
    // With 5 slots and nextLoader_ 4 the visits go 4, 5, 1, 2, 3.
    const int32_t slot = (nextLoader_ - 1 + visited) % count + 1;
    PlaybackSession& session = sessions_[static_cast<size_t>(slot)];
    if (!session.InUse || !session.control || session.LoadState != 3) continue;
    // Stays true when time runs out first, which leaves the session in state 3 for a later tick. A
    // read that throws ends the load, so it is finished with what was read and not tried again
    // each tick.
    bool more = true;
    try {
      while (more && Now() < deadline) more = session.control->ImageLoadPass();
    } catch (const std::exception& e) {
      Log("Web playback session " + std::to_string(slot) + ": the day could not be read (" + e.what() + ")");
      more = false;
    }
    // Time spent loading must not count as idle time.
    session.LastAccess = Now();
    if (!more) session.LoadState = 4;
    if (Now() >= deadline) {
      // The session that used up the budget goes to the back of the turn; after slot 5 of 5 comes
      // slot 1.
      nextLoader_ = slot % count + 1;
      return;
    }
  }
}

void WebPlaybackSessions::FinishLoad(PlaybackSession& session) {
  session.control->FinishImageLoad();
  // StartTime is in seconds of the day: 45000 gives minute 750, which is 12:30. It is cleared
  // below so that it applies to this load only.
  session.control->GoToMinute(session.StartTime / 60, 1);
  session.StartTime = 0;
  session.LastAccess = Now();
  session.LoadState = 0;
  session.SendNow = true;
}

// The log line comes first because the reset wipes the client address. The reset also destroys the
// playback core, but the entry stays in the table, so other slots keep their numbers.
void WebPlaybackSessions::Expire(PlaybackSession& session) {
  if (LogSessions()) {
    LogFromClient("Playback sessions ended", "HTTP playback session expired from " + session.RemoteHost);
  }
  session = PlaybackSession{};
}

// Only free entries at the end are removed, since moving a session would change its number. With
// slots 1 and 3 taken out of 5, the table keeps entries 0 to 3 and slot 2 stays free for reuse.
void WebPlaybackSessions::ShrinkTable() {
  size_t highest = sessions_.size() - 1;
  while (highest > 0 && !sessions_[highest].control) --highest;
  sessions_.resize(highest + 1);
  if (highest == 0 && timer_) timer_->SetEnabled(false);
}

}  // namespace vorlane
