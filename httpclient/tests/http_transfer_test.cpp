/*
 * Runs HttpTransfer against a server whose replies are scripted per path. Each test first plays
 * its scripts, then calls Perform and compares both the returned TransferResult and the requests
 * the server recorded. The cases cover a stop from a second thread, a redirect, delivery of the
 * body to the sink and a sink that refuses data.
 */
#include "httpclient/http_transfer.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "testpeers/scripted_http_server.h"

namespace vorlane {
namespace {

using testpeers::HttpScript;
using testpeers::ScriptedHttpServer;

TEST(HttpTransfer, StopFromAnotherThreadEndsAStalledTransferAtOnce) {
  ScriptedHttpServer server;
  server.Play("/stream", HttpScript().SendHead("HTTP/1.1 200 OK", {"Content-Length: 100"}).Send("part").Stall());
  server.Play("/ok", HttpScript::Reply("HTTP/1.1 200 OK", {}, "ok"));
  HttpTransfer transfer;  // the full time-outs: only Stop ends the stall
  // Accepts each piece, so the sink cannot be what ends a transfer in this test.
  const auto ignore = [](std::span<const uint8_t>) { return true; };

  auto running =
      std::async(std::launch::async, [&] { return transfer.Perform({.url = server.Url("/stream")}, ignore); });
  // Stop must hit a transfer that is already under way. Without this wait it could run before
  // Perform has sent its request, and the stall would go untested.
  ASSERT_TRUE(server.WaitForRequests(1));
  transfer.Stop();
  EXPECT_EQ(running.get(), TransferResult::Stopped);

  // Stopped stays until cleared.
  EXPECT_EQ(transfer.Perform({.url = server.Url("/ok")}, ignore), TransferResult::Stopped);
  // Still one request: the stopped Perform returned without asking the server for /ok.
  EXPECT_EQ(server.Requests().size(), 1u);
  transfer.ClearStop();
  EXPECT_EQ(transfer.Perform({.url = server.Url("/ok")}, ignore), TransferResult::Done);
}

TEST(HttpTransfer, SinkGetsTheFinalBodyPieceByPiece) {
  const std::string body(100000, 'b');
  ScriptedHttpServer server;
  server.Play("/old", HttpScript::Reply("HTTP/1.1 301 Moved Permanently", {"Location: /new"}, "old body"));
  server.Play("/new", HttpScript()
                          .SendHead("HTTP/1.1 200 OK", {"Content-Type: image/jpeg", "Content-Length: 100000"})
                          .SendSplit(body, {1, 5000, 70000}));
  HttpTransfer transfer;

  std::string received;
  std::string blockAtFirstPiece;
  const HttpRequest request{.url = server.Url("/old"), .userAgent = "Quentor Image Capture object"};
  const auto result = transfer.Perform(request, [&](auto piece) {
    // Nothing has been received yet only at the first piece, so this shows that the header block
    // is already complete when the body starts.
    if (received.empty()) blockAtFirstPiece = transfer.HeaderBlock();
    received.append(piece.begin(), piece.end());
    return true;
  });
  EXPECT_EQ(result, TransferResult::Done);
  EXPECT_EQ(received, body);
  // The block belongs to the 200 reply alone; nothing of the 301 reply's Location header is left
  // in it.
  EXPECT_EQ(blockAtFirstPiece, "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 100000");
  EXPECT_EQ(server.Requests().back().Header("User-Agent"), "Quentor Image Capture object");

  // A sink that refuses ends the transfer as a broken reply.
  EXPECT_EQ(transfer.Perform({.url = server.Url("/new")}, [](auto) { return false; }), TransferResult::Broken);
  EXPECT_FALSE(transfer.ErrorText().empty());
}

}  // namespace
}  // namespace vorlane
