/*
 * Builds the Qt resource path of a picture from its number.
 */
#include "app/resources/builtin_pictures.h"

namespace vorlane {

std::string BuiltinPicturePath(int16_t number) {
  return ":/res/" + std::to_string(kBuiltinPictureType) + "/" + std::to_string(number);
}

}  // namespace vorlane
