// The one error report of the main program: logs the report and shows it in a box.
#pragma once

#include <exception>
#include <string>

namespace vorlane {

struct ErrorInfo {
  long number = 0;  // 0 = no error
  std::string description;
};

// The error of an exception: ComError keeps its number, std::bad_alloc is 7, anything else 51
// "Internal error" with its what(). Never 0 for a real exception.
ErrorInfo ErrorFromException(std::exception_ptr error);
// The exception being handled; call inside a catch block.
ErrorInfo CurrentError();

// "Error N (description) on line L in procedure P of Module M" [CR LF extra].
std::string ErrorReportText(const ErrorInfo& error, long line, const std::string& procedure,
                            const std::string& module, const std::string& extra);

// Logs the report and shows it with the request to report it. Nothing for number 0. While a
// report box is open, further reports are logged only, so a repeating fault cannot stack boxes.
// Never throws.
void ReportError(const ErrorInfo& error, long line, const std::string& procedure, const std::string& module,
                 const std::string& extra = "");

// The error trap of a procedure that numbers its steps:
//   ProcedureTrap trap{"Fillin", "Log"};
//   try { trap.Step(1); ...; trap.Step(2); ... } catch (...) { trap.Report(); }
class ProcedureTrap {
 public:
  ProcedureTrap(std::string procedure, std::string module)
      : procedure_(std::move(procedure)), module_(std::move(module)) {}

  void Step(long line) { line_ = line; }
  long Line() const { return line_; }
  // Reports the exception being handled; call inside a catch block.
  void Report(const std::string& extra = "") const;

 private:
  std::string procedure_;
  std::string module_;
  long line_ = 0;
};

}  // namespace vorlane
