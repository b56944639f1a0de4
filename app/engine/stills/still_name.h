// Still names: the day folder "yymmdd", the time stamp "yymmddhhnnss" and a sequence character
// that counts the stills of one second (1-9, then a-z), giving "yymmdd/yymmddhhnnssC.jpg".
#pragma once

#include <string>

#include "playback/history_format.h"
#include "platform/time/oledate.h"

namespace vorlane {

// Distinct still names within one second.
inline constexpr int kMaxStillsPerSecond = MaxSuffix;

// The day-index record of a still taken at the date with the sequence number.
IndexRecord StillRecord(OleDate when, int sequence);
// "yymmddhhnnss" of the date.
std::string StillStamp(OleDate when);
// The relative still name "yymmdd/yymmddhhnnssC.jpg" for a sequence number of 1 to 35.
std::string RelativeStillName(OleDate when, int sequence);

// The sequence of still names: the first name of a time stamp gets 1, each further one the next
// number. It keeps the last stamp for the program's whole run.
class StillSequence {
 public:
  // The next sequence number for the stamp; 0 once the stamp has used its 35 numbers.
  int Next(const std::string& stamp);

 private:
  std::string stamp_;
  int sequence_ = 0;
};

}  // namespace vorlane
