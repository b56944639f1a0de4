// The program's built-in pictures: 352 x 288 JPEGs, resource type 10.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

inline constexpr int16_t kBuiltinPictureType = 10;
// Shown while no video source is set up.
inline constexpr int16_t kPictureNoSource = 300;
// Shown while a lost video source is being retried.
inline constexpr int16_t kPictureSourceLost = 301;

// The Qt resource path of a built-in picture: ":/res/10/<number>".
std::string BuiltinPicturePath(int16_t number);

}  // namespace vorlane
