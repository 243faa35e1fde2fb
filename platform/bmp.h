#pragma once
// BMP files in plain C++: a decoder from the bytes of a file, read once, and
// a 24-bit encoder. No file access here; the platform reads and writes the
// bytes. The decoder trusts nothing in the header: every size is checked
// against the limits before anything is allocated, and against the bytes
// present before anything is read, so a file that is short, inconsistent or
// changed under us is refused, never decoded into leftover memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/pixel_image.h"

namespace pintaluz {

// The most of a file the decoder can need: the largest picture uncompressed,
// with room for headers, a colour table and a gap before the pixels.
inline constexpr long long kMaxBmpFileBytes = kMaxPictureBytes + (1LL << 20);

struct BmpResult {
    std::optional<PixelImage> image;
    std::string message;  // when refused: why, in Portuguese, ending in a full stop
};

// Uncompressed 1, 4, 8, 16, 24 and 32 bits, RLE4 and RLE8, bit-field masks,
// bottom-up and top-down rows, OS/2 1.x, Windows 3, OS/2 2.x, Windows 4 and 5
// headers. Pixels a run-length stream skips read as colour 0 of the table;
// indices beyond a short colour table read as black; alpha is ignored.
// Refused with the message for too large a picture when the memory for it
// cannot be had.
BmpResult decodeBmp(std::span<const std::uint8_t> bytes);

// A plain 24-bit bottom-up BMP, the kind every viewer reads, of `height`
// rows of `width` pixels, row y starting at pixels + y * stride (in words).
// Empty when the sizes cannot make a BMP file.
std::vector<std::uint8_t> encodeBmp24(int width, int height, const std::uint32_t* pixels, std::ptrdiff_t stride);
inline std::vector<std::uint8_t> encodeBmp24(const PixelImage& image) {
    return encodeBmp24(image.width(), image.height(), image.bits(), image.width());
}

}  // namespace pintaluz
