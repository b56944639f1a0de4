// Web playback's 100 ms tick: ten sessions playing at double speed (a 640 x 480 still re-encoded
// at quality 48 for each) beside ten direct decode-and-encode runs of that still, and three
// sessions loading 20,000-still days beside the 50 ms load budget they share.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/engine/engine_timer.h"
#include "app/web/playback/web_playback_sessions.h"
#include "app/web/web_front_end.h"
#include "imaging/dib_section.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/files/files.h"
#include "playback/history_format.h"

namespace {

using namespace vorlane;

// Takes every part and answers that each connection has room.
class NullBridge final : public IHTTPServer {
 public:
  std::string ClientAddress(int32_t) override { return "127.0.0.1"; }
  int16_t Connections() override { return 0; }
  void Disconnect() override {}
  int32_t LastError() override { return 0; }
  void Listen(const std::string&, int32_t) override {}
  void Parameter(int32_t, uint32_t) override {}
  uint32_t Parameter(int32_t) override { return 0; }
  // Whatever is sent is dropped, so the benchmarks carry no socket cost.
  void SendByteData(int32_t, Bytes) override {}
  void SendData(int32_t, const std::string&) override {}
  void Shutdown() override {}
  int32_t BufferEmpty(int32_t) override { return 1; }
  void SendStreamData(int32_t, StreamBlock) override {}
  int16_t SocketStatus(int32_t) override { return -1; }
  void DeferReply(int32_t) override {}
  // The event sink is not kept, so no request ever comes in through this bridge; Playback::Get
  // calls the sessions directly instead.
  int32_t Advise(std::shared_ptr<HTTPServerEvents>) override { return 1; }
  void Unadvise(int32_t) override {}
};

// A stills folder removed at exit: day 261210 with `stills` hard links of one file.
class StillsFolder {
 public:
  StillsFolder(const Bytes& still, int stills, const std::string& day) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place. If it fails, root_ stays empty and no file is made.
    if (!::mkdtemp(pattern.data())) return;
    root_ = pattern + "/";
    const std::string folder = root_ + day;
    MakePath(folder);
    std::string first;
    for (int i = 0; i < stills; ++i) {
      // Spreads the stills evenly over the day's 86,400 seconds. With 2,000 stills, i = 100 gives
      // second 4320, which is 01:12:00. The product fits an int up to i = 24,855, enough for the
      // 20,000 used below.
      const int second = i * 86400 / stills;
      const IndexRecord record{static_cast<uint8_t>(second / 3600), static_cast<uint8_t>(second / 60 % 60),
                               static_cast<uint8_t>(second % 60), static_cast<uint8_t>(i % 4)};
      // The date in the names is fixed, so `day` has to be 261210 to agree with it, and Open asks
      // for that same date.
      const std::string name = folder + "/" + StillFileName(26, 12, 10, record, true);
      if (first.empty()) {
        // Only the first name is written; the rest link to it, so even a 20,000-still day stores
        // the picture bytes once.
        first = name;
        WriteFileBytes(name, still);
      } else {
        ::link(first.c_str(), name.c_str());
      }
    }
  }
  ~StillsFolder() {
    // An empty root_ means no folder was made, and there is nothing to remove.
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

Bytes TestStill() {
  DIBSection picture;
  picture.Create(640, 480);
  auto bits = picture.Bits();
  // 1920 is 640 x 3, so the second term shifts the pattern by 3 for each row. Byte 1920 gets
  // 13,440 + 3 = 13,443, whose low byte is 131.
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>((i * 7 + i / 1920 * 3) & 0xFF);
  Bytes jpeg;
  SaveJPGToBytes(picture, jpeg, 90);
  return jpeg;
}

// The sessions on a web server whose bridge takes everything.
class Playback {
 public:
  // The sessions are made first because the front end is given a plain pointer to them; Attach
  // then gives them the front end in return, before the server starts. The clock is held by
  // address and must outlive this object.
  Playback(const std::string& stills, const Clock& clock) {
    settings_.ServerHTTPAddress = "127.0.0.1";
    WebPlaybackServices services;
    services.settings = &settings_;
    services.stillsFolder = [stills] { return stills; };
    services.clock = &clock;
    sessions_ = std::make_unique<WebPlaybackSessions>(services);
    WebServerServices web;
    web.settings = &settings_;
    web.makeBridge = [] { return std::make_unique<NullBridge>(); };
    web.clock = &clock;
    server_ = std::make_unique<WebFrontEnd>(web, WebServerParts{sessions_.get()});
    sessions_->Attach(server_.get());
    server_->StartServer();
  }
  // The front end points at the sessions, so it has to go before them.
  ~Playback() { server_.reset(); }

  // A request's reply; the session page's ID and Key go into `query`.
  std::string Get(const std::string& uri, int32_t socket = 9) {
    HTTPRequest request;
    request.SetRequestData("GET " + uri + " HTTP/1.0\r\n\r\n");
    ReplyKind kind = ReplyKind::Single;
    return std::string(AsText(sessions_->Process(request, "127.0.0.1", "", socket, kind)));
  }
  std::string Open() {
    const std::string page = Get("/playback/index.htm?date=2026-12-10");
    const auto field = [&](const std::string& name) {
      // Skips the name and the four characters of ` = "`. For SessionID the value starts 13
      // characters after the match and runs to the next quote.
      const size_t at = page.find(name + " = \"") + name.size() + 4;
      return page.substr(at, page.find('"', at) - at);
    };
    return "ID=" + field("SessionID") + "&Key=" + field("SessionKey");
  }
  WebPlaybackSessions& Sessions() { return *sessions_; }

 private:
  SettingsFields settings_;
  std::unique_ptr<WebPlaybackSessions> sessions_;
  std::unique_ptr<WebFrontEnd> server_;
};

const Bytes& Still() {
  static const Bytes still = TestStill();
  return still;
}

void PlayingTickOurs(benchmark::State& state) {
  StillsFolder folder(Still(), 2000, "261210");
  // Time moves only when the benchmark advances it, so playback does not depend on how long a tick
  // really takes.
  FakeClock clock;
  Playback playback(folder.Root(), clock);
  std::vector<std::string> sessions;
  for (int i = 0; i < 10; ++i) sessions.push_back(playback.Open());
  playback.Sessions().Tick();
  int uniq = 0;
  // Puts all ten sessions into play: each opens its stream, then sets the speed, then plays. The
  // added digit keeps one session's three requests distinct: uniq 3 is followed by 31 and 32.
  const auto restart = [&] {
    for (size_t i = 0; i < sessions.size(); ++i) {
      const std::string query = "?" + sessions[i] + "&uniq=" + std::to_string(++uniq);
      playback.Get("/playback/stream.cgi" + query, static_cast<int32_t>(20 + i));
      playback.Get("/playback/action.cgi" + query + "1&action=speed&speed=0");
      playback.Get("/playback/action.cgi" + query + "2&action=play");
    }
    // One millisecond over the 100 ms tick, so a full interval has passed when Tick looks at the
    // clock.
    clock.Advance(std::chrono::milliseconds(101));
    playback.Sessions().Tick();  // the SendNow parts
  };
  restart();
  for (auto _ : state) {
    // All the sessions are started together on the same day, so session 1 stands for the rest.
    // Restarting them is kept out of the measured time.
    if (playback.Sessions().Session(1)->PlayState == 0) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    clock.Advance(std::chrono::milliseconds(101));
    playback.Sessions().Tick();
  }
}

void DirectEncodeBaseline(benchmark::State& state) {
  for (auto _ : state) {
    // Ten decodes and encodes make one iteration, to match one tick that serves ten sessions.
    for (int i = 0; i < 10; ++i) {
      DIBSection picture;
      LoadJPGFromBytes(picture, Still());
      Bytes jpeg;
      SaveJPGToBytes(picture, jpeg, 48);
      benchmark::DoNotOptimize(jpeg);
    }
  }
}

void LoadingTickOurs(benchmark::State& state) {
  // The stills are empty files: 20,000 names with no picture data behind them.
  StillsFolder folder(Bytes{}, 20000, "261210");
  // Uses the real clock, as nothing in this loop would advance a fake one.
  Playback playback(folder.Root(), SystemClock::Instance());
  std::vector<std::string> sessions;
  for (int i = 0; i < 3; ++i) sessions.push_back(playback.Open());
  int uniq = 0;
  for (auto _ : state) {
    // A new round of loads is asked for only when sessions 1 and 3 both report 0. Until then each
    // iteration is one more tick on the loads under way, so a load may span many iterations.
    if (playback.Sessions().Session(1)->LoadState == 0 && playback.Sessions().Session(3)->LoadState == 0) {
      state.PauseTiming();
      for (const std::string& session : sessions) {
        playback.Get("/playback/load.cgi?" + session + "&force=yes&uniq=" + std::to_string(++uniq));
      }
      state.ResumeTiming();
    }
    playback.Sessions().Tick();
  }
}

// What the loading sessions may spend together in one tick.
void LoadBudgetBaseline(benchmark::State& state) {
  for (auto _ : state) {
    const auto end = std::chrono::steady_clock::now() + WebPlaybackSessions::kLoadBudget;
    // Spins instead of sleeping, because the benchmark also reports CPU time and a sleeping thread
    // would show almost none.
    while (std::chrono::steady_clock::now() < end) {
    }
  }
}

}  // namespace

BENCHMARK(PlayingTickOurs)->Name("PlaybackTickTenPlaying/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(DirectEncodeBaseline)->Name("PlaybackTickTenPlaying/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadingTickOurs)->Name("PlaybackTickThreeLoading/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBudgetBaseline)->Name("PlaybackTickThreeLoading/baseline")->Unit(benchmark::kMillisecond);
