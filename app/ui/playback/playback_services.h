// What the playback window and its AVI export window use of the program, with defaults for the
// running program; tests replace the parts they script.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

#include "avi/avi_writer.h"
#include "platform/time/clock.h"

namespace vorlane {

class AviWriterUi;
class PrinterFactory;
class Settings;

struct AviExportServices {
  // The writer's log lines; empty: the daily log.
  AVIWriter::LogSink log;
  // The codec chooser; nullptr: the chooser dialog over the export window.
  AviWriterUi* chooser = nullptr;
  // Called with each new writer before its file opens (tests set a size limit).
  std::function<void(AVIWriter&)> prepareWriter;
  // One pass of pending window messages; empty: the application's.
  std::function<void()> pumpMessages;
  // empty: the system beep.
  std::function<void()> beep;
  // Called after each still is written, with the count so far (tests act mid-export).
  std::function<void(int32_t written)> afterStill;
};

struct PlaybackWindowServices {
  Settings* settings = nullptr;
  const Clock* clock = nullptr;  // nullptr: the system clock
  // The film strip's pictures; empty: LoadPictureSafe.
  std::function<QImage(const std::string& path)> loadPicture;
  // nullptr: the system's default printer.
  PrinterFactory* printers = nullptr;
  AviExportServices avi;
};

}  // namespace vorlane
