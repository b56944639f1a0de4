/*
 * Finds the recorder's own videos in a folder by name and mends those that were cut short.
 * RepairCutVideos lists the AVI files, passes over names that do not match the recorder's pattern,
 * and hands the rest to RepairAviFile one at a time. A file that fails is logged and does not stop
 * the others.
 */
#include "app/engine/recording/video_repair.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "app/common/daily_log.h"
#include "avi/avi_repair.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

bool AllDigits(std::string_view text) {
  // Refusing empty text keeps a name that ends in a bare "-" from matching.
  if (text.empty()) return false;
  for (const char ch : text) {
    // The cast matters: isdigit is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    if (std::isdigit(static_cast<unsigned char>(ch)) == 0) return false;
  }
  return true;
}

// The names the time-span recorder gives its videos.
bool IsTimespanVideoName(std::string_view name) {
  // 16 is twelve digits plus ".avi", so the cuts below stay within the name.
  if (!name.ends_with(".avi") || name.size() < 16) return false;
  name.remove_suffix(4);
  if (!AllDigits(name.substr(0, 12))) return false;
  // "240305140709-2.avi" leaves "-2" here, and a name without a copy number leaves nothing.
  name.remove_prefix(12);
  return name.empty() || (name.front() == '-' && AllDigits(name.substr(1)));
}

}  // namespace

int RepairCutVideos(const std::string& videosFolder) {
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, videosFolder, "*.avi", count, total);
  int repaired = 0;
  for (const std::string& name : names) {
    if (!IsTimespanVideoName(name)) continue;
    const std::string path = JoinPath(videosFolder, name);
    const AviRepairResult result = RepairAviFile(path);
    if (result.repaired) {
      ++repaired;
      WriteLog("Repaired the video " + path + ", cut short: " + std::to_string(result.frames) + " frame(s) kept");
    } else if (result.verdict == AviRepairPlan::Verdict::kRepair) {
      // A repair was possible but did not succeed, unlike the next case, where none could be
      // planned. A file in neither state gets no log line.
      WriteLog("The video " + path + " was cut short and could not be repaired: " + result.why);
    } else if (result.verdict == AviRepairPlan::Verdict::kUnrepairable) {
      WriteLog("The video " + path + " was cut short and cannot be repaired: " + result.why);
    }
  }
  return repaired;
}

}  // namespace vorlane
