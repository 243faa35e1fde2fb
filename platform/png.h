#pragma once
// PNG output through libpng, where the build found it: 8-bit RGB, the
// picture's pixels exactly, written a row at a time.

#include <cstdint>
#include <vector>

#include "platform/pixel_image.h"

namespace pintaluz {

// Whether this build can write PNG at all.
bool canWritePng();

// The PNG file of a picture; empty when it cannot be made (no PNG library in
// this build, a null picture, no memory).
std::vector<std::uint8_t> encodePng(const PixelImage& image);

}  // namespace pintaluz
