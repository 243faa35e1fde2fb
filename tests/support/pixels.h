/*
 * Settles size first and then walks the pixels row by row, handing the outcome back as a gtest
 * AssertionResult whose message explains a failure.
 */
#pragma once
// Two pictures compared pixel by pixel, word for word, naming the first
// pixel that differs and how many do.

#include <gtest/gtest.h>

#include "platform/pixel_image.h"

namespace pintaluz::testing {

inline ::testing::AssertionResult samePixels(const PixelImage& got, const PixelImage& want) {
    // Sizes must match before the loops, which use got's bounds to read want as well.
    if (got.width() != want.width() || got.height() != want.height())
        return ::testing::AssertionFailure() << "size " << got.width() << "x" << got.height() << ", expected "
                                             << want.width() << "x" << want.height();
    long differing = 0;
    int fx = -1, fy = -1;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y) && differing++ == 0) {
                // The old value of differing is 0 only at the first mismatch, so later ones raise
                // the count and leave this position alone.
                fx = x;
                fy = y;
            }
    if (!differing) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << fx << ", " << fy
                                         << "): " << std::hex << got.pixel(fx, fy) << ", expected "
                                         << want.pixel(fx, fy);
}

}  // namespace pintaluz::testing
