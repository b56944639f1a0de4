/*
 * Turns picture numbers into escaped capture parameters, and resource addresses back into their
 * parts and a Qt resource path.
 */
#include "app/resources/picture_address.h"

#include <QCoreApplication>

#include "capture/parameters.h"
#include "platform/core/errors.h"
#include "platform/text/text_compare.h"

namespace vorlane {

namespace {

// The resource type of the built-in pictures.
constexpr int kPictureResourceType = 10;

constexpr std::string_view kScheme = "res://";

}  // namespace

std::string BuiltInPictureParameters(int number) {
  std::string url = "Res://" + QCoreApplication::applicationFilePath().toStdString() + "/" +
                    std::to_string(kPictureResourceType) + "/" + std::to_string(number);
  // Unescaped, a "|" or "=" in the program's path would cut the value short.
  return "URL=" + EscapeParameter(url);
}

std::optional<ResourceAddress> ParseResourceAddress(std::string_view url) {
  // The length is checked first so that substr compares a full scheme.
  if (url.size() < kScheme.size() || !EqualsIgnoreCase(url.substr(0, kScheme.size()), kScheme)) return std::nullopt;
  try {
    // SplitResourceAddress reports a bad address by throwing, which becomes an empty result here.
    return SplitResourceAddress(std::string(url));
  } catch (const ComError&) {
    return std::nullopt;
  }
}

std::string ResourcePath(const ResourceAddress& address) {
  return ":/res/" + std::to_string(address.type) + "/" + std::to_string(address.number);
}

}  // namespace vorlane
