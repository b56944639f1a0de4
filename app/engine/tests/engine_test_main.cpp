// Test entry point: one QGuiApplication for every test, offscreen unless a platform is chosen, a
// program folder of its own, and US date, time and number formats unless a locale is chosen.
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LC_ALL", "en_US.UTF-8");
  QTemporaryDir home;
  qputenv("VORLANE_HOME", home.path().toUtf8() + "/");
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
