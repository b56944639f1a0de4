// The program's web server: starts and stops the socket server through the bridge, answers each
// request on the user-interface thread (authentication, dispatch, the polled picture, built-in
// pages, live streams), keeps the live-view sessions and the counters of the statistics page.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/engine/stills/frame_jpeg.h"
#include "app/engine/view/bandwidth.h"
#include "app/engine/seams/web_server.h"
#include "app/settings/settings.h"
#include "app/web/builtin_resources.h"
#include "app/web/client_log.h"
#include "app/web/http_request.h"
#include "app/web/page_filler.h"
#include "app/web/picture_jobs.h"
#include "app/web/request_authorisation.h"
#include "app/web/stream_pictures.h"
#include "app/web/viewers.h"
#include "app/web/web_seams.h"
#include "app/web/web_server_services.h"
#include "imaging/dib_section.h"
#include "platform/time/clock.h"
#include "tools/http_server.h"

namespace vorlane {

class WebFrontEnd final : public WebServer {
 public:
  // Open streams at most; a further /video.mjpg gets 503. Half the socket server's connections,
  // so pages are still served while every stream runs.
  static constexpr int32_t kMaxStreamSessions = 256;
  // A client asking for pictures beyond the limits gets the busy reply this much later, so that
  // it cannot keep the server answering it; at most kMaxHeldBusyReplies wait at once.
  static constexpr std::chrono::seconds kBusyReplyDelay{1};
  static constexpr size_t kMaxHeldBusyReplies = 64;

  WebFrontEnd(WebServerServices services, WebServerParts parts = {});
  // With a bridge held: Disconnect, one round of pending work, Shutdown; then web playback is
  // unloaded, the bridge released and every stream session ended.
  ~WebFrontEnd() override;

  void CheckServer() override;
  bool StartServer() override;
  // Also ends every stream session: the next socket server numbers its connections anew.
  void StopServer() override;
  // Sends the frame as the next part of every open stream. A connection that is gone, or whose
  // send fails, ends its session only.
  void SendMJPEGData(const DIBSection& frame, FrameJpeg& jpeg) override;
  int32_t ViewerCount() override;
  void AddBandwidthChunk(int64_t bytes) override;

  // The reply to a parsed request; `kind` says how it goes out (a deferred one is sent later).
  Bytes Process(const HTTPRequest& request, const std::string& clientAddress, int32_t socket, ReplyKind& kind);

  // A built-in page filled for the request: request words, macros, picture size and, for the
  // statistics page, the statistics words.
  std::string FillPage(std::string page, const HTTPRequest& request) { return pages_.Fill(std::move(page), request, Frame()); }

  // Handlers of the bridge's events.
  void OnRequest(const std::string& header, int32_t socket);
  void OnEndStream(int32_t socket);
  // Handlers of the viewer sessions' events.
  void OnNewViewer(const std::string& clientAddress);
  void OnExpiredViewer(const std::string& clientAddress);

  // A daily-log line a client caused: of each kind a few a minute, the rest counted (ClientLog).
  void LogFromClient(std::string_view kind, const std::string& text);

  int32_t TotalSessions = 0;
  int32_t ImageCount = 0;
  Bandwidth& BandwidthMeter() { return bandwidth_; }
  Viewers& ViewerSessions() { return viewers_; }
  // The bridge while the server runs.
  IHTTPServer* Bridge() { return bridge_.get(); }

  // How a picture made by the picture jobs is answered.
  struct PictureReply {
    std::string uri;
    std::string contentType;
    std::string extraHeaders;
    bool countsAsImage = false;
  };
  // A picture that costs real work: the reply at once when the picture is kept or small, the busy
  // reply (503) when the client or the server makes as many as it may at once, else nothing now
  // (kind Deferred) and the reply once a worker has made it.
  Bytes Picture(PictureJobs::Order order, const PictureReply& reply, int32_t socket, ReplyKind& kind);

 private:
  Bytes Dispatch(const HTTPRequest& request, const ClientCredentials& client, const std::string& clientAddress,
                 int32_t socket, ReplyKind& kind);
  Bytes Unauthorised(const HTTPRequest& request) const;
  Bytes NotFound(const HTTPRequest& request) const;
  Bytes PolledPicture(const HTTPRequest& request, const std::string& clientAddress, int32_t socket, ReplyKind& kind);
  // The current frame as it is now, copied once a frame for the workers that scale it.
  std::shared_ptr<const DIBSection> FrameSnapshot(const DIBSection& frame);
  Bytes StartStream(const HTTPRequest& request, const std::string& clientAddress, int32_t socket, ReplyKind& kind);
  Bytes SetStreamParameters(const HTTPRequest& request);
  // Ends the stream sessions whose connections are gone.
  void EndGoneStreams();
  void SendStreamPart(Viewer& viewer, TickPictures& pictures, const DIBSection& frame);
  Bytes Serve(const HTTPRequest& request, const BuiltinResource& item);
  void Log(const std::string& text) const;
  // 400 and the malformed-request log line.
  void AnswerMalformed(int32_t socket);
  void SendError(int32_t socket);
  const SettingsFields& CurrentSettings() const { return *services_.settings; }
  // The last frame handed over; null while there is none or it holds no image.
  const DIBSection* Frame() const { return frame_ != nullptr && !frame_->IsEmpty() ? frame_ : nullptr; }

  WebServerServices services_;
  WebServerParts parts_;
  Viewers viewers_;
  Bandwidth bandwidth_;
  std::chrono::steady_clock::time_point started_;
  PageFiller pages_;
  ClientLog clientLog_;
  std::unique_ptr<IHTTPServer> bridge_;
  // The bridge's count of ended connections when the streams were last checked.
  int64_t checkedEndedConnections_ = -1;
  struct HeldBusyReply {
    int32_t socket = 0;
    std::chrono::steady_clock::time_point due;
    std::string uri;
  };
  // The busy reply, held back when a timer can send it later.
  Bytes BusyReply(const std::string& uri, int32_t socket, ReplyKind& kind);
  void SendDueBusyReplies();

  // The engine's frame and its shared encoding, as the last SendMJPEGData handed them.
  const DIBSection* frame_ = nullptr;
  FrameJpeg* frameJpeg_ = nullptr;
  std::deque<HeldBusyReply> heldBusy_;
  std::unique_ptr<EngineTimer> busyTimer_;
  std::shared_ptr<const DIBSection> frameSnapshot_;
  // Last: it goes first, so no worker still reads the frame snapshot.
  PictureJobs pictures_;
};

}  // namespace vorlane
