// Vector kernels for blocks of 4 and 8 pixels; results equal the plain kernel's.
#pragma once

#include "motion_scan.h"

namespace vorlane::motion {

// Scans with a vector kernel and returns true when one fits the block and pixel size.
bool ScanBlocksVector(const ScanJob& job, ScanTotals& totals);

}  // namespace vorlane::motion
