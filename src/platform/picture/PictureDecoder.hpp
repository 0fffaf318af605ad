#pragma once
#include <cstddef>
#include <span>
#include <string>

#include "platform/Image.hpp"

namespace plat {

/// Decodes PNG (libspng) or JPEG (SDL_image) bytes to straight RGBA; safe to call from several
/// threads at once. Every row is decoded and checked even when `keepPixels` is false, which then
/// gives only the size. Throws std::runtime_error naming `name`.
Image decodePicture(const std::string& name, std::span<const std::byte> bytes, bool keepPixels = true);

/// A source that decodes a copy of `bytes` each time it is asked.
PictureSource pictureFromBytes(std::string name, std::span<const std::byte> bytes);

}  // namespace plat
