/*
 * Looks the default printer up again at each call and returns a new screen-resolution QPrinter for
 * it, which the caller owns.
 */
#include "app/ui/playback/printer_factory.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace vorlane {

std::unique_ptr<QPrinter> SystemPrinterFactory::DefaultPrinter() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return std::make_unique<QPrinter>(info, QPrinter::ScreenResolution);
}

}  // namespace vorlane
