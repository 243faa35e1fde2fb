/*
 * Loads expected results for comparison: readFile gives a file's raw bytes, and readPpm uses it to
 * turn a P6 picture into an opaque PixelImage, with problems reported as test failures and not as
 * exceptions.
 */
#pragma once
// Files as bytes and pictures as plain pixels, for tests that build without
// Qt: the expected images are binary PPM files (P6, maxval 255).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "tests/support/pixels.h"

namespace pintaluz::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline PixelImage readPpm(const std::string& path) {
    const Bytes b = readFile(path);
    std::istringstream head(std::string(b.begin(), b.begin() + std::min<std::size_t>(b.size(), 32)));
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    head >> magic >> width >> height >> maxval;
    EXPECT_EQ(magic, "P6") << path;
    EXPECT_EQ(maxval, 255) << path;
    // One whitespace byte separates the header from the pixels. After "P6\n640 480\n255\n" the
    // read position is 14, so the pixels start at 15.
    const std::size_t start = std::size_t(head.tellg()) + 1;
    EXPECT_EQ(b.size(), start + 3 * std::size_t(width) * std::size_t(height)) << path;
    // EXPECT does not stop the function, so this return keeps the loop from reading past the end
    // of a short file.
    if (b.size() != start + 3 * std::size_t(width) * std::size_t(height)) return {};
    PixelImage img(width, height);
    const std::uint8_t* p = b.data() + start;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3)
            img.setPixel(x, y, 0xff000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
    return img;
}

}  // namespace pintaluz::testing
