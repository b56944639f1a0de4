#include "platform/core/errors.h"

namespace vorlane {

ComError::ComError(long number_, std::string text_, std::optional<std::string> source_)
    : std::runtime_error("Error " + std::to_string(number_) + ": " + text_),
      number(number_),
      text(std::move(text_)),
      source(std::move(source_)) {}

std::string RuntimeErrorText(long number) {
  switch (number) {
    case err::kInvalidCall: return "Invalid procedure call or argument";
    case err::kOverflow: return "Overflow";
    case err::kOutOfMemory: return "Out of memory";
    case err::kSubscript: return "Subscript out of range";
    case err::kTypeMismatch: return "Type mismatch";
    case err::kInternal: return "Internal error";
    case err::kFileNotFound: return "File not found";
    case err::kPathFileAccess: return "Path/File access error";
    case err::kInvalidProperty: return "Invalid property value";
    case err::kCannotCreateObject: return "ActiveX component can't create object";
    case err::kInvalidPicture: return "Invalid picture";
    default: return "Application-defined or object-defined error";
  }
}

void RaiseError(long number) { throw ComError(number, RuntimeErrorText(number)); }

void RaiseError(long number, std::string text, std::optional<std::string> source) {
  throw ComError(number, std::move(text), std::move(source));
}

}  // namespace vorlane
