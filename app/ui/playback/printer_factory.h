// Where the playback window prints: the default printer, or what a test gives.
#pragma once

#include <memory>

class QPrinter;

namespace vorlane {

class PrinterFactory {
 public:
  virtual ~PrinterFactory() = default;
  // A printer to print one page on; nullptr when there is none.
  virtual std::unique_ptr<QPrinter> DefaultPrinter() = 0;
};

// The system's default printer, without a dialog.
class SystemPrinterFactory final : public PrinterFactory {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override;
};

}  // namespace vorlane
