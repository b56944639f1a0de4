// Making whole an AVI file that was cut while it was written (the program killed, the power lost):
// its RIFF size, 'movi' size, frame counts and 'idx1' index are rebuilt from the frame chunks it
// holds, up to the last whole one. Only files of one video stream are touched; anything else that
// does not look like such a file is left as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vorlane {

// Reads length bytes at offset into out; false when they cannot all be read.
using AviReadAt = std::function<bool(uint64_t offset, std::span<uint8_t> out)>;

struct AviRepairPlan {
  enum class Verdict {
    kWhole,         // its RIFF covers the file exactly: nothing to do
    kRepair,        // the steps below make it whole
    kUnrepairable,  // cut inside its headers, or a layout of another kind: left alone
    kNotAvi,        // no RIFF 'AVI ' file, or one followed by more RIFF lists (OpenDML)
  };
  Verdict verdict = Verdict::kNotAvi;
  std::string why;  // for kUnrepairable and kNotAvi

  uint32_t frames = 0;                                 // whole frames kept
  uint64_t indexOffset = 0;                            // where 'idx1' goes: the end of the last whole frame
  std::vector<uint8_t> index;                          // the 'idx1' chunk
  std::vector<std::pair<uint64_t, uint32_t>> patches;  // little-endian 32-bit values; the RIFF size last
  uint64_t NewSize() const { return indexOffset + index.size(); }
};

// Reads the layout of a file of `size` bytes through `read`.
AviRepairPlan PlanAviRepair(const AviReadAt& read, uint64_t size);

// Carries out a kRepair plan on bytes held in memory.
void ApplyAviRepair(const AviRepairPlan& plan, std::vector<uint8_t>& file);

struct AviRepairResult {
  AviRepairPlan::Verdict verdict = AviRepairPlan::Verdict::kNotAvi;
  bool repaired = false;  // the plan was carried out and synced
  uint32_t frames = 0;
  std::string why;  // a verdict's reason, or the file error of a failed repair
};

// Checks the file and repairs it in place when it was cut. The RIFF size is written last, so a
// repair that is itself cut short is done again by the next call.
AviRepairResult RepairAviFile(const std::string& path);

}  // namespace vorlane
