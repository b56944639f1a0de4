// Turning frame data into the pictures the capture control hands to its host.
//
// A picture is a shared, immutable 24-bit DIBSection (blue, green, red; bottom row first; rows
// padded to 4 bytes), so whoever holds an earlier picture keeps a valid one. A QImage of it is
// one SaveToPicture away.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "imaging/dib_section.h"
#include "platform/data/bytes.h"

namespace vorlane {

using Picture = std::shared_ptr<const DIBSection>;

// Every helper refuses pictures over kMaxImagePixels or with a side over kMaxImageSide.

// The frame itself as the picture, without a copy. A missing or empty frame, or one over the
// size bounds, raises 481.
Picture PictureFromDIBBits(std::shared_ptr<const DIBSection> frame);

// A GIF or BMP file's bytes as a picture. Data that is no such picture, and a picture whose header
// announces more than the size bounds (refused before any pixel memory is taken), raise 481.
Picture PictureFromBytes(std::span<const uint8_t> bytes);

// The bytes of the program's resource ":/res/<type>/<number>". Linux has no program files with
// resources, so every module text falls back to the program itself. A missing resource gives an
// empty array; one of 0 bytes raises 9.
Bytes LoadResourceBytes(const std::string& module, int16_t type, int16_t number);

}  // namespace vorlane
