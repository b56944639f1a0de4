/*
 * Runs a private PulseAudio server for sound tests, finds a process's stream on it and writes the
 * wave file to play. The constructor points the environment at a temporary folder, starts the
 * server and asks it until it answers; a failure on the way is left as text in problem_, which
 * makes Ready false. StreamOf then reads the server's list through the same control program.
 */
#include "app/ui/tests/pulse_audio_server.h"

#include <QFile>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

namespace vorlane::testing {
namespace {

constexpr const char* kServerProgram = "/usr/bin/pulseaudio";
constexpr const char* kControlProgram = "/usr/bin/pactl";
constexpr auto kStartLimit = std::chrono::seconds(10);

// Lowest byte first, as the wave format wants: 44100 (0xAC44) in 4 bytes gives 44 AC 00 00.
void Append(QByteArray& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

PulseAudioServer::PulseAudioServer() {
  if (!folder_.isValid()) {
    problem_ = "no temporary folder";
    return;
  }
  if (!QFile::exists(kServerProgram)) {
    problem_ = std::string(kServerProgram) + " is missing: install pulseaudio (scripts/debian-packages)";
    return;
  }
  const std::string folder = folder_.path().toStdString();
  const std::string socket = folder + "/native";
  // The server and its clients keep their runtime files, cookie and state here, never in the
  // user's folders; the variables are inherited by the server.
  for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
    ::setenv(name, folder.c_str(), 1);
  ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  // Root (as in CI) may run a per-user server; it only warns.
  server_ = std::make_unique<testpeers::PeerProcess>(std::vector<std::string>{
      kServerProgram, "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disallow-exit",
      "--log-level=error", "-n", "--load=module-null-sink sink_name=vorlane_test",
      "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
  if (!server_->Started()) {
    problem_ = "pulseaudio did not start";
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  // Each failed try runs the control program again without a pause; the limit is checked between
  // tries.
  while (!testpeers::RunForOutput({kControlProgram, "info"})) {
    if (std::chrono::steady_clock::now() - start > kStartLimit) {
      problem_ = "pulseaudio did not answer within 10 s";
      return;
    }
  }
}

// server_ is declared after folder_ and so is destroyed first, while the folder with its socket
// still exists.
PulseAudioServer::~PulseAudioServer() = default;

std::string PulseAudioServer::StreamOf(int64_t processId) const {
  const std::optional<std::string> listing = testpeers::RunForOutput({kControlProgram, "list", "sink-inputs"});
  if (!listing) return {};
  // The closing quote keeps process 12 from matching 123.
  const std::string ours = "application.process.id = \"" + std::to_string(processId) + "\"";
  const std::string heading = "Sink Input #";
  for (size_t at = listing->find(heading); at != std::string::npos;) {
    const size_t next = listing->find(heading, at + heading.size());
    // An entry runs to the next heading, the last one to the end of the listing.
    std::string entry = listing->substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (entry.find(ours) != std::string::npos) return entry;
    at = next;
  }
  return {};
}

void WriteToneWave(const std::string& path, double seconds) {
  constexpr uint32_t kRate = 44100;
  const auto samples = static_cast<uint32_t>(seconds * kRate);
  QByteArray wave("RIFF");
  // Size of all that follows this field: 0.5 s gives 22050 samples, 44100 data bytes and 44136
  // here.
  Append(wave, 36 + samples * 2, 4);
  wave.append("WAVEfmt ");
  Append(wave, 16, 4);
  Append(wave, 1, 2);  // PCM
  Append(wave, 1, 2);  // mono
  Append(wave, kRate, 4);
  Append(wave, kRate * 2, 4);
  Append(wave, 2, 2);
  Append(wave, 16, 2);
  wave.append("data");
  Append(wave, samples * 2, 4);
  for (uint32_t i = 0; i < samples; ++i) {
    const double value = 8000 * std::sin(2 * std::numbers::pi * 440 * i / kRate);
    // Going through int16_t keeps negative samples in two's complement: -1 is written as FF FF.
    Append(wave, static_cast<uint16_t>(static_cast<int16_t>(value)), 2);
  }
  QFile file(QString::fromStdString(path));
  if (file.open(QIODevice::WriteOnly)) file.write(wave);
}

}  // namespace vorlane::testing
