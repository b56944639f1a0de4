/*
 * Turns a caught exception into a number and description, joins them with the failing procedure's
 * position, logs the text and then shows it in a box. ProcedureTrap supplies the position: Step
 * stores the latest line number, and Report, run inside the catch block, has the current exception
 * rethrown to classify it.
 */
#include "app/common/error_report.h"

#include <new>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "platform/core/errors.h"

namespace vorlane {

namespace {

constexpr const char* kReportRequest = "Please report this to Quentor Systems quoting this full message.";

// True while a report box is on screen (user-interface thread only).
bool reportBoxOpen = false;

}  // namespace

ErrorInfo ErrorFromException(std::exception_ptr error) {
  // Outside a catch block CurrentError passes null here and gets number 0, which ReportError
  // ignores.
  if (!error) return {};
  try {
    // bad_alloc has to be caught before its base std::exception, or it would be reported as 51
    // instead of 7.
    std::rethrow_exception(error);
  } catch (const ComError& e) {
    // Number 0 would make ReportError drop a real failure, so it becomes 51 and keeps any text it
    // has.
    if (e.number == 0) return {err::kInternal, e.text.empty() ? RuntimeErrorText(err::kInternal) : e.text};
    return {e.number, e.text};
  } catch (const std::bad_alloc&) {
    return {err::kOutOfMemory, RuntimeErrorText(err::kOutOfMemory)};
  } catch (const std::exception& e) {
    std::string what = e.what();
    return {err::kInternal, what.empty() ? "Internal error" : "Internal error: " + what};
  } catch (...) {
    return {err::kInternal, "Internal error"};
  }
}

ErrorInfo CurrentError() { return ErrorFromException(std::current_exception()); }

std::string ErrorReportText(const ErrorInfo& error, long line, const std::string& procedure,
                            const std::string& module, const std::string& extra) {
  std::string text = "Error " + std::to_string(error.number) + " (" + error.description + ") on line " +
                     std::to_string(line) + " in procedure " + procedure + " of Module " + module;
  if (!extra.empty()) text += "\r\n" + extra;
  return text;
}

void ReportError(const ErrorInfo& error, long line, const std::string& procedure, const std::string& module,
                 const std::string& extra) {
  if (error.number == 0) return;
  try {
    std::string text = ErrorReportText(error, line, procedure, module, extra);
    WriteLog(text);
    if (reportBoxOpen) return;
    reportBoxOpen = true;
    // A box that fails is swallowed here so that the flag is still cleared; left true, it would
    // suppress every later box.
    try {
      ShowMessage(text + "\r\n\r\n" + kReportRequest, msgbox::kOKOnly | msgbox::kCritical);
    } catch (...) {
    }
    reportBoxOpen = false;
  } catch (...) {
    // Reporting never raises towards the failing procedure.
  }
}

void ProcedureTrap::Report(const std::string& extra) const {
  ReportError(CurrentError(), line_, procedure_, module_, extra);
}

}  // namespace vorlane
