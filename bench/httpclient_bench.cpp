// GetResource from the loopback server beside a bare libcurl transfer of the same address.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "httpclient/http_client.h"
#include "testpeers/scripted_http_server.h"

namespace {

using vorlane::testpeers::HttpScript;
using vorlane::testpeers::ScriptedHttpServer;

// One server for the whole run, answering "/<size>" with a body of that many bytes.
ScriptedHttpServer& Server() {
  // The server is created on the first call and never deleted, so it outlives both benchmarks and
  // no destructor runs for it at exit.
  static ScriptedHttpServer* server = [] {
    auto* s = new ScriptedHttpServer();
    for (int64_t size : {100 * 1024, 5 * 1024 * 1024}) {
      s->Play("/" + std::to_string(size),
              HttpScript::Reply("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, std::string(size, 'j')));
    }
    return s;
  }();
  return *server;
}

// The argument picks the reply and also counts the bytes: 102400 requests "/102400" and adds
// 102400 bytes per iteration. URL and client are made before the loop, so only GetResource is
// timed.
void GetResourceOurs(benchmark::State& state) {
  const std::string url = Server().Url("/" + std::to_string(state.range(0)));
  vorlane::HTTPClient client;
  for (auto _ : state) benchmark::DoNotOptimize(client.GetResource(url));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// libcurl may deliver one body in many pieces, so each is added at the end. Returning anything but
// the full byte count would make libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* body) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(body);
  bytes->insert(bytes->end(), data, data + size * count);
  return size * count;
}

void GetResourceBaseline(benchmark::State& state) {
  const std::string url = Server().Url("/" + std::to_string(state.range(0)));
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  for (auto _ : state) {
    // A new vector per transfer, since Append only adds; its growth is part of the measured time.
    std::vector<uint8_t> body;
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(easy.get()) != CURLE_OK) state.SkipWithError("transfer failed");
    benchmark::DoNotOptimize(body);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

// Each size must be one that Server() scripts. Wall time is used because a transfer largely waits.
BENCHMARK(GetResourceOurs)->Name("GetResource/ours")->Arg(100 * 1024)->Arg(5 * 1024 * 1024)->UseRealTime();
BENCHMARK(GetResourceBaseline)->Name("GetResource/baseline")->Arg(100 * 1024)->Arg(5 * 1024 * 1024)->UseRealTime();
