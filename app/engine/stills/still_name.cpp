/*
 * Turns a date and a sequence number into still names and index records, and hands out the
 * sequence numbers of one stamp.
 */
#include "app/engine/stills/still_name.h"

namespace vorlane {
namespace {

constexpr size_t kStampLength = 12;

std::string StillFileNameOf(OleDate when, int sequence) {
  const DateFields f = OleToFields(when);
  return StillFileName(f.year, f.month, f.day, StillRecord(when, sequence), true);
}

}  // namespace

IndexRecord StillRecord(OleDate when, int sequence) {
  const DateFields f = OleToFields(when);
  return {static_cast<uint8_t>(f.hour), static_cast<uint8_t>(f.minute), static_cast<uint8_t>(f.second),
          static_cast<uint8_t>(sequence)};
}

// The sequence 1 is a filler that the cut after 12 characters drops again.
std::string StillStamp(OleDate when) { return StillFileNameOf(when, 1).substr(0, kStampLength); }

std::string RelativeStillName(OleDate when, int sequence) {
  const DateFields f = OleToFields(when);
  return RelativeStillName(f.year, f.month, f.day, StillFileNameOf(when, sequence), true);
}

int StillSequence::Next(const std::string& stamp) {
  // Only the latest stamp is remembered, so the stamps A, B, A each get 1.
  if (stamp != stamp_) {
    stamp_ = stamp;
    sequence_ = 0;
  }
  if (sequence_ >= kMaxStillsPerSecond) return 0;
  return ++sequence_;
}

}  // namespace vorlane
