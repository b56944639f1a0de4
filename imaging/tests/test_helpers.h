// Small checks shared by the imaging tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "imaging/dib_section.h"
#include "platform/core/errors.h"

namespace vorlane::testing {

// The ComError the call raises; a test failure (and number 0) when it raises none.
inline ComError RaisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const ComError& e) {
    return e;
  }
  ADD_FAILURE() << "no error raised";
  return ComError(0, "");
}

// Puts the sentinel 0xA5 into every padding byte of the rows.
inline void MarkPadding(DIBSection& dib) {
  for (int32_t row = 0; row < dib.Height(); ++row)
    for (int32_t i = dib.Width() * 3; i < dib.BytesPerScanLine(); ++i)
      dib.PointerToBits()[row * dib.BytesPerScanLine() + i] = 0xA5;
}

inline bool PaddingMarked(const DIBSection& dib) {
  for (int32_t row = 0; row < dib.Height(); ++row)
    for (int32_t i = dib.Width() * 3; i < dib.BytesPerScanLine(); ++i)
      if (dib.PointerToBits()[row * dib.BytesPerScanLine() + i] != 0xA5) return false;
  return true;
}

}  // namespace vorlane::testing
