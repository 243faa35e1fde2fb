#pragma once
// Two images compared pixel by pixel, alpha ignored, naming the first that
// differs.

#include <gtest/gtest.h>

#include "platform/pixel_image.h"

namespace pintaluz::testing {

inline ::testing::AssertionResult samePixels(const PixelImage& a, const PixelImage& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return ::testing::AssertionFailure() << "sizes differ: " << a.width() << "x" << a.height() << " and "
                                             << b.width() << "x" << b.height();
    long differing = 0;
    int fx = -1, fy = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xffffffu) != (b.pixel(x, y) & 0xffffffu)) {
                if (!differing) {
                    fx = x;
                    fy = y;
                }
                ++differing;
            }
    if (!differing) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << fx << ", " << fy
                                         << ")";
}

}  // namespace pintaluz::testing
