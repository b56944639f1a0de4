// The ComError number a call raises, or 0 when it returns.
#pragma once

#include "platform/core/errors.h"

namespace vorlane {

template <class Call>
long ErrorNumberOf(Call&& call) {
  try {
    call();
  } catch (const ComError& e) {
    return e.number;
  }
  return 0;
}

}  // namespace vorlane
