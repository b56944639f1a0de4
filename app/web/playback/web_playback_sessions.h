// Web playback: the sessions of browsers that browse the recorded history, each with a playback
// core of its own, their day loads, streams and expiry on a 100 ms timer, and the "/playback/"
// requests. Everything runs on the user-interface thread. A request that must wait for a day to
// load defers its reply; the tick that ends the load (or finds 300 seconds passed) sends it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/engine_timer.h"
#include "app/settings/settings.h"
#include "app/web/playback/playback_parameters.h"
#include "app/web/playback/playback_session.h"
#include "app/web/playback/timeline_picture.h"
#include "app/web/web_seams.h"
#include "platform/time/clock.h"

namespace vorlane {

class WebFrontEnd;

struct WebPlaybackServices {
  // Read each time, so changed settings take effect at once.
  const SettingsFields* settings = nullptr;
  // The daily log.
  std::function<void(const std::string&)> log;
  // The folder whose day folders are played.
  std::function<std::string()> stillsFolder;
  // Makes the 100 ms tick (a Qt timer in the program).
  std::function<std::unique_ptr<EngineTimer>(std::chrono::milliseconds)> makeTimer;
  const Clock* clock = &SystemClock::Instance();
  // When given and false, day loads wait (a test's gate).
  std::function<bool()> mayLoad;
};

class WebPlaybackSessions final : public WebPlayback {
 public:
  static constexpr int32_t kMaxSessions = 30;
  static constexpr std::chrono::milliseconds kTickInterval{100};
  // What all loading sessions together may spend reading stills in one tick.
  static constexpr std::chrono::milliseconds kLoadBudget{50};
  // Sessions one client address holds at once: its newest replaces its oldest.
  static constexpr int32_t kMaxSessionsPerAddress = 4;
  static constexpr std::chrono::seconds kIdleExpiry{300};
  // Idle time after which a session that never asked for a still expires.
  static constexpr std::chrono::seconds kUnusedExpiry{30};
  static constexpr std::chrono::seconds kLoadWaitLimit{300};
  static constexpr std::chrono::seconds kKeepAliveInterval{10};
  // What the socket server must wait for a deferred reply: the longest wait for a load and a tick.
  static constexpr std::chrono::milliseconds kDeferredReplyLimit{310000};

  explicit WebPlaybackSessions(WebPlaybackServices services);
  ~WebPlaybackSessions() override;

  // The web server whose bridge and counters the sessions use; null detaches.
  void Attach(WebFrontEnd* server) { server_ = server; }

  Bytes Process(const HTTPRequest& request, const std::string& clientAddress, const std::string& credentials,
                int32_t socket, ReplyKind& kind) override;
  int32_t SessionCount() override;
  int32_t HighestSessionNumber() override;
  std::string FillSessionInfo(int32_t number, const std::string& rowTemplate) override;
  void Unload() override;
  void ServerStopped() override;

  // The 100 ms tick: loads, stream parts, expiry and the deferred replies.
  void Tick();
  // One stream part for the session, when one is due.
  void SendImage(int32_t slot);

  // The served still: the file as stored for quality 0 or a ".gif", else re-encoded at the quality.
  static Bytes LoadFrameImage(const std::string& path, int32_t quality);

  // For tests: the session in a slot, null when free.
  const PlaybackSession* Session(int32_t slot) const;

 private:
  struct DeferredReply {
    int32_t slot = 0;
    int32_t socket = 0;
    bool timeline = false;
    TimelineSize size;
    std::string uri;
    std::chrono::steady_clock::time_point began;
  };

  // Session table
  PlaybackSession* ValidSession(const HTTPRequest& request);
  Bytes SessionPage(const HTTPRequest& request, const std::string& clientAddress);
  PlaybackSession* NewSession(int32_t slot, const std::string& clientAddress, int32_t day, int32_t startTime);
  // Ends the oldest session of the address when it holds as many as it may.
  void MakeRoomForAddress(const std::string& clientAddress);
  int32_t TodayNumber() const;
  void ShrinkTable();

  // Ticks
  void AdvanceLoad(PlaybackSession& session);
  void RunLoadPasses();
  void FinishLoad(PlaybackSession& session);
  void AnswerDeferred();
  void Expire(PlaybackSession& session);

  // Stills, information and timeline
  // "year", "month" and "day" of another day, or "force", start a load.
  void RequestDayLoad(const HTTPRequest& request, PlaybackSession& session);
  Bytes Still(const HTTPRequest& request, const std::string& path, PlaybackSession& session, bool repeat,
              const std::string& clientAddress, int32_t socket, ReplyKind& kind);
  Bytes ImageAction(const HTTPRequest& request, PlaybackSession& session, bool repeat);
  Bytes ServeCurrent(PlaybackSession& session, bool native);
  Bytes InfoPage(const HTTPRequest& request, PlaybackSession& session);
  Bytes Timeline(PlaybackSession* session, const TimelineSize& size, bool blank);
  // The same made by the web server's picture jobs, as large pictures are (kind may become
  // Deferred; the busy reply when over their limits).
  Bytes TimelineOf(PlaybackSession* session, const TimelineSize& size, bool blank, const std::string& clientAddress,
                   int32_t socket, ReplyKind& kind);

  // Stream and actions
  Bytes StartStream(PlaybackSession& session, int32_t socket, ReplyKind& kind);
  Bytes Action(const HTTPRequest& request, PlaybackSession& session);
  void SendPart(PlaybackSession& session, const std::string& frameType, const Bytes& data, const std::string& name);

  void CountImage();
  void Log(const std::string& text) const;
  // Through the attached web server's bound on client lines.
  void LogFromClient(std::string_view kind, const std::string& text);
  bool LogSessions() const;
  std::chrono::steady_clock::time_point Now() const { return services_.clock->Monotonic(); }

  WebPlaybackServices services_;
  WebFrontEnd* server_ = nullptr;
  std::unique_ptr<EngineTimer> timer_;
  // Entry 0 is never used.
  std::vector<PlaybackSession> sessions_;
  std::vector<DeferredReply> deferred_;
  int32_t nextLoader_ = 1;
  int64_t sessionsOpened_ = 0;
};

}  // namespace vorlane
