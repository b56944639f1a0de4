/*
 * Gives the tests ways to wait for a condition, speak raw TCP and watch the server's events
 * without fixed sleeps. Events arrive on the server's threads and are stored under the recorder's
 * mutex, where test threads wait for them or copy them out. The fixture ties server and recorder
 * together and learns the port the system chose, which clients then connect to. Condition waits,
 * sends and reads carry limits, so a silent server makes a test fail instead of blocking it.
 */
#include "sockserver/tests/test_support.h"

#include <netinet/in.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/socket_errors.h"
#include "testpeers/temp_folder.h"

namespace vorlane::test {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool MoveClockUntil(FakeClock& clock, VLWebServer& server, std::chrono::milliseconds step,
                    const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return WaitUntil(
      [&] {
        // Tested before each step, so the clock stays put once the condition holds. With steps of
        // 250 ms, a 500 ms time-out is reached after two.
        if (done()) return true;
        clock.Advance(step);
        server.ClockMoved();
        return false;
      },
      limit);
}

namespace {
size_t CountEntries(const char* folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}
}  // namespace

size_t ThreadCount() { return CountEntries("/proc/self/task"); }
// Each count includes the descriptor that the iteration itself has open, so compare two counts
// rather than reading one as exact.
size_t DescriptorCount() { return CountEntries("/proc/self/fd"); }

void Recorder::SetHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void Recorder::Request(const std::string& header, int32_t socket) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back({header, socket});
    // The handler is copied here and called after the lock is released: it may block for long, and
    // tests must still be able to call WaitForRequests or Requests meanwhile.
    handler = handler_;
  }
  changed_.notify_all();
  if (handler) handler(header, socket);
}

void Recorder::EndStream(int32_t socket) {
  {
    std::lock_guard lock(mutex_);
    endStreams_.push_back(socket);
  }
  changed_.notify_all();
}

std::vector<RequestSeen> Recorder::Requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<int32_t> Recorder::EndStreams() {
  std::lock_guard lock(mutex_);
  return endStreams_;
}

bool Recorder::WaitForRequests(size_t count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return requests_.size() >= count; });
}

bool Recorder::WaitForEndStreams(size_t count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return endStreams_.size() >= count; });
}

Client::Client(uint16_t port) {
  EXPECT_EQ(ConnectTcp({htonl(INADDR_LOOPBACK), port}, DeadlineAfter(std::chrono::seconds(10)), socket), 0);
}

int32_t Client::Send(std::string_view bytes) {
  return SendAll(socket, ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                 DeadlineAfter(std::chrono::seconds(20)));
}

std::string Client::ReadAll() { return Read(SIZE_MAX); }

bool Client::TakeArrived(std::string& got) {
  uint8_t chunk[4096];
  for (;;) {
    const ReceiveResult r = ReceiveSome(socket, std::span(chunk, sizeof chunk), Deadline{});
    // Checked before the byte count, so that nothing having arrived yet is not taken for a close.
    if (r.error == wsa::kTimedOut) return false;
    if (r.bytes == 0) return true;  // closed or reset
    got.append(reinterpret_cast<const char*>(chunk), r.bytes);
  }
}

std::string Client::Read(size_t count) {
  std::string all;
  uint8_t chunk[64 << 10];
  const Deadline until = DeadlineAfter(std::chrono::seconds(30));
  while (all.size() < count) {
    // Never asks for more than is still wanted, so later bytes stay in the socket for the next
    // Read. With full chunks, 8388613 bytes take 128 reads of 65536 and a last one of 5.
    const size_t want = std::min(sizeof chunk, count - all.size());
    const ReceiveResult r = ReceiveSome(socket, std::span(chunk, want), until);
    if (r.bytes == 0) break;
    all.append(reinterpret_cast<const char*>(chunk), r.bytes);
  }
  return all;
}

void Client::ShutdownWrite() { vorlane::ShutdownWrite(socket); }

std::string Exchange(uint16_t port, std::string_view request) {
  Client client(port);
  client.Send(request);
  return client.ReadAll();
}

ServerFixture::ServerFixture(WebServerOptions options) {
  server.emplace(options);
  // The sink is in place before the port opens, so no request can come in unrecorded.
  server->Advise(recorder);
  server->Listen("127.0.0.1", 0);
  EXPECT_EQ(server->LastError(), 0);
  port = server->ListeningPort();
}

// Ends the server while the recorder and the other members still exist, as its threads may be
// running a handler that uses them.
ServerFixture::~ServerFixture() { server.reset(); }

void AnswerOk(ServerFixture& f) {
  f.recorder->SetHandler([&f](const std::string&, int32_t socket) { f.server->SendByteData(socket, ToBytes("ok")); });
}

CurlResult Curl(std::vector<std::string> arguments, const std::string& uploadBody) {
  testing::TempFolder folder;
  if (folder.Path().empty()) return {};
  const std::string output = folder / "out";
  const std::string body = folder / "body";
  std::vector<std::string> all = {"curl", "-s", "-o", output};
  if (!uploadBody.empty()) {
    std::ofstream(body, std::ios::binary) << uploadBody;
    all.insert(all.end(), {"--data-binary", "@" + body});
  }
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `all`, which must not grow or change from here until
  // curl is started.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  CurlResult result;
  pid_t pid = 0;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A curl ended by a signal reports -1, the same as one that could not be started.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(output, std::ios::binary);
    result.output.assign(std::istreambuf_iterator<char>(in), {});
  }
  return result;
}

Bytes BytesOf(std::string_view text) {
  Bytes bytes(text.size());
  // An empty vector or view may hand out a null pointer, which memcpy does not allow even for zero
  // bytes.
  if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

StreamBlock Block(std::string_view text) { return {std::make_shared<const Bytes>(BytesOf(text))}; }

StreamBlock Block(std::shared_ptr<const Bytes> bytes) { return {std::move(bytes)}; }

}  // namespace vorlane::test
