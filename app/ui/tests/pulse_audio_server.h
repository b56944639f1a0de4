// A PulseAudio server with one null sink for sound tests: its sockets, state and configuration in a
// temporary folder, started by process id and ended by it. This process's sound clients are pointed
// at it (PULSE_SERVER), so no sound of a test reaches a real device.
#pragma once

#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string>

#include "tools/tests/peer_process.h"

namespace vorlane::testing {

class PulseAudioServer {
 public:
  PulseAudioServer();
  ~PulseAudioServer();

  // True once the server answers; otherwise Problem says why.
  bool Ready() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }

  // The "pactl list sink-inputs" entry of the stream that the process plays; "" when it plays none.
  std::string StreamOf(int64_t processId) const;

 private:
  QTemporaryDir folder_;
  std::unique_ptr<testpeers::PeerProcess> server_;
  std::string problem_;
};

// Writes a mono 16-bit 44.1 kHz wave file of a 440 Hz tone.
void WriteToneWave(const std::string& path, double seconds);

}  // namespace vorlane::testing
