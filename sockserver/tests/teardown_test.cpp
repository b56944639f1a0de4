/*
 * Brings a fresh server into each state in turn, resets it there and compares the process's thread
 * and descriptor counts with those taken before. The clients stay alive while the server goes, so
 * it has to give up open connections by itself. Fixture and clients live in an inner block that
 * ends before the second count, since their descriptors would otherwise show up as left behind.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "sockserver/tests/test_support.h"

namespace vorlane::test {
namespace {

// Destroying the server at any moment returns, leaves no thread or descriptor behind and raises
// no event once it has begun.
TEST(Teardown, ReturnsAndLeavesNothingBehindWhateverTheConnectionsAreDoing) {
  std::thread([] {}).join();  // sanitizer runtimes start a helper thread with the first thread
  enum class Scene { MidHeader, StreamBlockedOnANonReader, WaitingBehindABusyHandler, Listening };
  for (Scene scene : {Scene::MidHeader, Scene::StreamBlockedOnANonReader, Scene::WaitingBehindABusyHandler,
                      Scene::Listening}) {
    SCOPED_TRACE(static_cast<int>(scene));
    const size_t threads = ThreadCount();
    const size_t descriptors = DescriptorCount();
    {
      ServerFixture f;
      std::atomic<bool> release{false};
      const std::string big(8 << 20, 'A');
      f.recorder->SetHandler([&](const std::string& header, int32_t socket) {
        if (header.starts_with("GET /busy")) {
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
          f.server->SendStreamData(socket, Block(big));
        }
      });
      std::vector<std::unique_ptr<Client>> clients;
      auto connect = [&](std::string_view request) {
        clients.push_back(std::make_unique<Client>(f.port));
        clients.back()->Send(request);
        return clients.back().get();
      };
      switch (scene) {
        case Scene::MidHeader:
          connect("GET /");
          // Until the server counts the connection, it may still sit unaccepted in the listener's
          // queue.
          ASSERT_TRUE(WaitUntil([&] { return f.server->Connections() == 1; }));
          f.server.reset();
          break;
        case Scene::StreamBlockedOnANonReader:
          // The byte received proves that the send has begun; the client then reads no more, and
          // the rest of the 8 MiB outgrows the socket buffers.
          ASSERT_EQ(connect("GET /stream HTTP/1.0\r\n\r\n")->Read(1), "A");
          f.server.reset();
          break;
        case Scene::WaitingBehindABusyHandler: {
          connect("GET /busy HTTP/1.0\r\n\r\n");
          ASSERT_TRUE(f.recorder->WaitForRequests(1));
          Client* waiting = connect(kSimpleRequest);
          ASSERT_TRUE(WaitUntil([&] { return f.server->Connections() == 2; }));
          // The destructor waits for the running handler, so it needs a thread of its own: this
          // one must see the waiting client closed before it releases the handler. An earlier
          // release could let the second request be answered.
          std::thread destroy([&] { f.server.reset(); });
          EXPECT_EQ(waiting->ReadAll(), "");  // closed by the teardown, not answered
          release = true;
          destroy.join();
          EXPECT_EQ(f.recorder->Requests().size(), 1u);
          break;
        }
        case Scene::Listening:
          f.server.reset();
          break;
      }
    }
    EXPECT_EQ(ThreadCount(), threads);
    EXPECT_EQ(DescriptorCount(), descriptors);
  }
}

}  // namespace
}  // namespace vorlane::test
