// Web playback on the recording bridge: sessions with a manual tick and the fixture's fake clock_,
// and day folders of small JPEGs written by the test under a temporary stills folder.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "app/resources/web_items.h"
#include "app/web/playback/web_playback_sessions.h"
#include "app/web/tests/web_fixture.h"
#include "imaging/dib_section.h"
#include "imaging/intel_jpeg_library.h"
#include "playback/history_format.h"
#include "testpeers/temp_folder.h"

namespace vorlane::test {

class PlaybackFixture : public WebServerFixture {
 protected:
  PlaybackFixture() {
    settings_.ServerHTTPLogSessions = true;
    stills = folder.Path() + "/Stills/";
    MakePath(stills);
  }

  // The server unloads playback as it goes, so it goes first.
  ~PlaybackFixture() override { server_.reset(); }

  // The sessions on a started server_; view authentication is off.
  void Start() {
    WebPlaybackServices services;
    services.settings = &settings_;
    services.log = [this](const std::string& line) { log_.push_back(line); };
    services.stillsFolder = [this] { return stills; };
    services.makeTimer = [this](std::chrono::milliseconds interval) {
      auto made = std::make_unique<ManualEngineTimer>(interval);
      timer = made.get();
      return made;
    };
    services.clock = &clock_;
    services.mayLoad = [this] { return loadsOpen; };
    sessions = std::make_unique<WebPlaybackSessions>(services);
    Started({sessions.get()});
    sessions->Attach(server_.get());
  }

  // A day folder "yymmdd" with one small JPEG per time "hhmmss" (each its own colour); with
  // `index` an "index.dat" lists them. Returns the files' bytes in order.
  std::vector<Bytes> WriteDay(const std::string& day, const std::vector<std::string>& times, bool index = false) {
    const std::string dayFolder = stills + day;
    MakePath(dayFolder);
    std::vector<Bytes> files;
    Bytes records;
    for (size_t i = 0; i < times.size(); ++i) {
      DIBSection picture;
      picture.Create(16, 16);
      for (uint8_t& byte : picture.Bits()) byte = static_cast<uint8_t>(20 + 40 * i);
      Bytes jpeg;
      SaveJPGToBytes(picture, jpeg, 90);
      WriteFileBytes(dayFolder + "/" + day + times[i] + "0.jpg", jpeg);
      files.push_back(jpeg);
      const auto pair = [&](size_t at) { return static_cast<uint8_t>(std::stoi(times[i].substr(at, 2))); };
      AppendRecord(records, {pair(0), pair(2), pair(4), 0});
    }
    if (index) WriteFileBytes(dayFolder + "/" + std::string(IndexFileName), records);
    return files;
  }

  struct Opened {
    std::string id;
    std::string key;
  };
  // Opens a session through the session page.
  Opened Open(const std::string& query = "", int32_t socket = 7) {
    const std::string page = Get("/playback/index.htm" + query, "", socket);
    std::smatch id;
    std::smatch key;
    const bool found = std::regex_search(page, id, std::regex("SessionID = \"(\\d+)\"")) &&
                       std::regex_search(page, key, std::regex("SessionKey = \"(\\d+)\""));
    EXPECT_TRUE(found) << page.substr(0, 300);
    return found ? Opened{id[1], key[1]} : Opened{};
  }
  // A session endpoint with the session's ID and Key and a fresh "uniq" unless one is given.
  std::string Cgi(const Opened& session, const std::string& path, const std::string& extra = "",
                  int32_t socket = 7, const std::string& uniq = "") {
    const std::string u = uniq.empty() ? std::to_string(++uniqCounter) : uniq;
    return Get("/playback/" + path + "?ID=" + session.id + "&Key=" + session.key + "&uniq=" + u + extra, "", socket);
  }
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) timer->Fire();
  }
  static std::string Picture(int16_t number) { return std::string(AsText(*WebBinary(number))); }
  static std::string Text(const Bytes& bytes) { return std::string(AsText(bytes)); }

  testing::TempFolder folder;
  std::string stills;
  bool loadsOpen = true;
  int uniqCounter = 100;
  ManualEngineTimer* timer = nullptr;
  std::unique_ptr<WebPlaybackSessions> sessions;
};

}  // namespace vorlane::test
