// Holds the configuration lock of video device dialogs until its standard input closes: the
// second process of the dialog tests.
#include <QCoreApplication>

#include <cstdio>

#include "wdm/dialogs/configuration_lock.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const vorlane::ConfigurationLock lock;
  std::printf(lock.Held() ? "held\n" : "refused\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return lock.Held() ? 0 : 1;
}
