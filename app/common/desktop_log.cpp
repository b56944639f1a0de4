/*
 * Keeps one process-wide sink and hands each line to it, or to standard error while that sink is
 * empty.
 */
#include "app/common/desktop_log.h"

#include <cstdio>

namespace vorlane {
namespace {
DesktopLogSink& Sink() {
  static DesktopLogSink sink;
  return sink;
}
}  // namespace

void SetDesktopLogSink(DesktopLogSink sink) { Sink() = std::move(sink); }

void DesktopLog(const std::string& line) {
  if (Sink()) {
    Sink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

}  // namespace vorlane
