// The built-in pages filled for a request: the request words, the engine's macro words, the
// picture size and, on the statistics page, the statistics words.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "app/web/http_request.h"
#include "app/web/web_server_services.h"

namespace vorlane {

class Bandwidth;
class DIBSection;
class Viewers;

class PageFiller {
 public:
  // What the statistics page counts, kept by the web server and read at each fill.
  struct Counters {
    const int32_t& images;        // pictures served
    const int32_t& playSessions;  // playback sessions since start
    Viewers& viewers;
    Bandwidth& bandwidth;
    const std::chrono::steady_clock::time_point& started;
  };

  PageFiller(const WebServerServices& services, const WebServerParts& parts, Counters counters)
      : services_(services), parts_(parts), counters_(counters) {}

  // `frame` is the picture the sizes are of; null while there is none.
  std::string Fill(std::string page, const HTTPRequest& request, const DIBSection* frame);

 private:
  std::string FillStatistics(std::string page);

  const WebServerServices& services_;
  const WebServerParts& parts_;
  Counters counters_;
};

}  // namespace vorlane
