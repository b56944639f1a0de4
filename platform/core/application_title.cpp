#include "platform/core/application_title.h"

namespace vorlane {
namespace {

std::string& Title() {
  static std::string title;
  return title;
}

}  // namespace

const std::string& ApplicationTitle() { return Title(); }

void SetApplicationTitle(const std::string& title) { Title() = title; }

}  // namespace vorlane
