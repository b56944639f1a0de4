// vorlane-replay: a test harness that runs the monitoring engine headless on a folder of JPEG files
// or a made-up scene. Not part of the installed program.
#include <QGuiApplication>

#include <cstdlib>
#include <iostream>

#include "app/replay/replay_options.h"
#include "app/replay/replay_session.h"
#include "platform/files/files.h"

int main(int argc, char** argv) {
  const vorlane::ParsedReplayOptions parsed = vorlane::ParseReplayOptions({argv + 1, argv + argc});
  if (parsed.help) {
    std::cout << vorlane::kReplayUsage;
    return 0;
  }
  if (!parsed.options) {
    std::cerr << "vorlane-replay: " << parsed.error << "\n" << vorlane::kReplayUsage;
    return 2;
  }
  // The daily log goes to the working folder unless a program folder is chosen.
  if (qEnvironmentVariableIsEmpty("VORLANE_HOME"))
    qputenv("VORLANE_HOME", QByteArray::fromStdString(vorlane::WithSeparator(parsed.options->workFolder)));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return vorlane::RunReplay(*parsed.options, std::cout, std::cerr);
}
