/*
 * Logs in to a camera over TCP, has it send images to a local UDP port, and keeps them in frames_
 * for callers to fetch. connect starts a worker thread and waits until that thread reports either
 * a first image or a failure. The worker then receives until it is stopped, no datagram comes in
 * time, or a receive fails. An eventfd is watched beside each socket wait, so another thread can
 * cut the wait short.
 */
#include "netcapture/elmo4.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "netcapture/elmo_protocol.h"
#include "netcapture/reader_common.h"
#include "netcapture/url.h"
#include "netcapture/vlcap_errors.h"
#include "platform/net/ipv4.h"
#include "platform/net/socket_errors.h"

namespace vorlane::netcapture {

// Non-blocking, so that connect can empty it even when no wake is pending. A failed creation is
// noticed in connect.
Elmo4::Elmo4(NetCaptureSettings settings, ElmoOptions options)
    : settings_(std::move(settings)), options_(options), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// The flag is set before the wake so that the worker finds it when its wait ends, and the join
// keeps the members alive until the thread has left them.
Elmo4::~Elmo4() {
  stop_ = true;
  Wake();
  if (worker_.joinable()) worker_.join();
}

// The eventfd stays readable until it is read, and the worker never reads it, so every later wait
// of the worker ends at once too.
void Elmo4::Wake() {
  const uint64_t one = 1;
  if (wake_.Valid()) (void)!write(wake_.Get(), &one, sizeof one);
}

Elmo4::Target Elmo4::ReadTarget(const Bytes& optionData) const {
  const PropertySet options = ReadOptions(optionData);
  const std::string url = options.ReadString("URL");
  Target target;
  // A URL takes precedence over the separate address, port and login options.
  if (!url.empty()) {
    const auto parts = CrackURL(url);
    if (!parts) RaiseCapError(VLCapErrorDeviceNotFound, captext::kInvalidHostname);
    target = {parts->hostName, parts->port == 0 ? kElmoDefaultPort : parts->port, parts->userName, parts->password};
    // An address without a user name logs in with the default word, as option data without one do.
    if (target.userName.empty()) {
      target.userName = settings_.elmoDefaultLogin;
      // Reached only when the URL names no user; one that does keeps its password as given, even
      // an empty one.
      if (target.password.empty()) target.password = settings_.elmoDefaultLogin;
    }
  } else {
    target.host = options.ReadString("Address");
    // The default passes through int16_t and the result is cast back, so a port above 32767
    // survives: 40000 becomes -25536 and then 40000 again.
    target.port = static_cast<uint16_t>(options.ReadInteger("Port", static_cast<int16_t>(kElmoDefaultPort)));
    target.userName = options.ReadString("Username", settings_.elmoDefaultLogin);
    target.password = options.ReadString("Password", settings_.elmoDefaultLogin);
  }
  return target;
}

bool Elmo4::connect(const Bytes& OptionData) {
  // Read first, so that bad option data raises before the worker or the wake is touched.
  Target target = ReadTarget(OptionData);
  if (!wake_.Valid()) RaiseCapError(VLCapErrorDeviceNotFound, captext::kSocketFailed);
  if (worker_.joinable()) worker_.join();  // the stream of an earlier connect has ended or is ending
  // Emptied only after the join, because the old worker may still need the wake to end. One left
  // pending would end the new worker's first wait.
  uint64_t drained = 0;
  (void)!read(wake_.Get(), &drained, sizeof drained);
  frames_.BeginConnect();
  worker_ = std::thread(&Elmo4::Run, this, std::move(target));
  try {
    frames_.WaitConnected();
  } catch (const ComError&) {
    // The worker must be joined before the error leaves, so that no thread of a failed attempt
    // goes on using this object.
    worker_.join();
    throw;
  }
  return true;
}

bool Elmo4::Connected() { return frames_.Connected(); }

Bytes Elmo4::JpgData() { return frames_.Fetch(options_.receive); }

void Elmo4::Disconnect() {
  // Only asks the worker to end; the join is left to the next connect or the destructor.
  if (!frames_.Connected()) return;
  stop_ = true;
  Wake();
}

void Elmo4::Run(Target target) {
  datagram_.resize(kElmoDatagramBuffer);
  Sockets sockets;  // closed on every way out
  try {
    OpenStream(target, sockets);
    AwaitFirstImage(sockets);
  } catch (const ComError& failure) {
    // An exception leaving the thread function would terminate the program, so the failure is
    // handed over through frames_ and raised on the thread that waits in connect.
    frames_.End(failure);
    return;
  }
  frames_.MarkReceiving();
  // Datagrams that are not images keep the loop going; a timeout, a wake or a receive error ends
  // it.
  while (!stop_ && ReceiveDatagram(sockets, options_.receive) != Datagram::None) {
  }
  frames_.End();
}

void Elmo4::OpenStream(const Target& target, Sockets& sockets) {
  const std::string address = ResolveHost(target.host);
  const auto camera = ParseIpv4(address);
  if (!camera) RaiseCapError(VLCapErrorDeviceNotFound, captext::kInvalidHostname);
  sockets.camera = *camera;

  const int32_t connected =
      ConnectTcp({*camera, target.port}, DeadlineAfter(options_.connect), sockets.control);
  if (connected == wsa::kTooManySockets) RaiseCapError(VLCapErrorDeviceNotFound, captext::kSocketFailed);
  if (connected != 0) RaiseCapError(VLCapErrorConnectFailed, captext::kDeviceFailed);

  // Sends a command and checks its 3-byte answer.
  auto command = [&](const Bytes& bytes, const char* refused) {
    (void)SendAll(sockets.control, bytes, DeadlineAfter(options_.receive));
    // The result of sending is ignored because a lost command shows up here as a missing or short
    // answer. Of the three bytes only the second decides acceptance.
    uint8_t answer[3] = {};
    if (ReadAnswer(sockets.control, answer) != sizeof answer) {
      RaiseCapError(VLCapErrorDisconnected, captext::kControlLost);
    }
    if (answer[1] != kElmoAccepted) RaiseCapError(VLCapErrorConnectFailed, refused);
  };
  command(ElmoLoginCommand(target.userName, target.password), captext::kLoginRefused);

  Endpoint local;
  // The socket must exist before the start command, which tells the camera the port to send to.
  if (OpenUdp({}, sockets.video) != 0 || LocalEndpoint(sockets.video, local) != 0) {
    RaiseCapError(VLCapErrorConnectFailed, captext::kUdpPortFailed);
  }
  command(ElmoStartCommand(local.port), captext::kStreamStartFailed);
}

void Elmo4::AwaitFirstImage(Sockets& sockets) {
  // One deadline covers all datagrams, so packets without an image cannot stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + options_.receive;
  for (;;) {
    // Rounded up, so a remaining 0.3 ms still counts as 1 ms and not as time run out.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const Datagram datagram = left.count() > 0 ? ReceiveDatagram(sockets, left) : Datagram::None;
    if (datagram == Datagram::Image) return;
    if (datagram == Datagram::None) RaiseCapError(VLCapErrorImageTimeout, captext::kFirstImageMissing);
  }
}

Elmo4::Datagram Elmo4::ReceiveDatagram(Sockets& sockets, std::chrono::milliseconds timeout) {
  if (!WaitReadable(sockets.video, timeout)) return Datagram::None;
  Endpoint from;
  const ReceiveResult received = ReceiveFrom(sockets.video, datagram_, Deadline{}, from);
  if (received.error != 0) return Datagram::None;
  // Cut-off datagrams and those from another address are dropped without ending the stream.
  if (received.truncated || from.address != sockets.camera) return Datagram::Other;
  const auto image = ParseElmoPacket(std::span(datagram_).first(received.bytes));
  if (!image) return Datagram::Other;
  frames_.Store(*image);
  return Datagram::Image;
}

// TCP may deliver the answer in pieces, say 1 byte and then 2, so it reads until all three are
// there. Fewer are returned after a timeout, a wake, an error or a closed connection.
size_t Elmo4::ReadAnswer(const Socket& control, uint8_t (&answer)[3]) {
  const auto deadline = std::chrono::steady_clock::now() + options_.receive;
  size_t got = 0;
  while (got < sizeof answer) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !WaitReadable(control, left)) break;
    const ReceiveResult received = ReceiveSome(control, std::span(answer).subspan(got), Deadline{});
    if (received.error != 0 || received.Closed()) break;
    got += received.bytes;
  }
  return got;
}

bool Elmo4::WaitReadable(const Socket& socket, std::chrono::milliseconds timeout) {
  pollfd watched[2] = {{socket.Fd(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Worked out again on each pass, so an interrupted poll resumes with only the time left.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int ready = poll(watched, 2, static_cast<int>(std::min<int64_t>(left.count(), INT32_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    // A wake wins over data that is ready at the same moment, so a busy stream can still be
    // stopped.
    if (ready <= 0 || watched[1].revents != 0) return false;
    // Error and hang-up events count as readable too, which leaves it to the following receive to
    // report them.
    return watched[0].revents != 0;
  }
}

}  // namespace vorlane::netcapture
