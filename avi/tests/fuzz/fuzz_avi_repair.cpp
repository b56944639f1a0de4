// The repair of a cut AVI file: any bytes give a plan without reading past the end; a repaired
// file reads as whole afterwards, with the same frames, and never grows by more than its index and
// one pad byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "avi/avi_repair.h"

namespace {

vorlane::AviRepairPlan Plan(const std::vector<uint8_t>& file) {
  const vorlane::AviReadAt read = [&file](uint64_t offset, std::span<uint8_t> out) {
    if (offset > file.size() || file.size() - offset < out.size()) abort();  // reads stay inside
    std::memcpy(out.data(), file.data() + offset, out.size());
    return true;
  };
  return vorlane::PlanAviRepair(read, file.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Verdict = vorlane::AviRepairPlan::Verdict;
  std::vector<uint8_t> file(data, data + size);
  const vorlane::AviRepairPlan plan = Plan(file);
  if (plan.verdict != Verdict::kRepair) return 0;
  if (plan.indexOffset > size + 1 || plan.index.size() != 8 + 16 * size_t{plan.frames}) abort();
  for (const auto& [at, value] : plan.patches) {
    if (at + 4 > plan.indexOffset) abort();
  }
  vorlane::ApplyAviRepair(plan, file);
  const vorlane::AviRepairPlan again = Plan(file);
  if (again.verdict != Verdict::kWhole) abort();
  // Repairing the repaired file once more, as if its RIFF size had been lost, finds the same frames.
  std::memset(file.data() + 4, 0, 4);
  const vorlane::AviRepairPlan third = Plan(file);
  if (third.verdict != Verdict::kRepair || third.frames != plan.frames) abort();
  return 0;
}
