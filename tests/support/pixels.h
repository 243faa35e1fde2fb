#pragma once
// Two images compared pixel by pixel, alpha ignored, naming the first that
// differs.

#include <gtest/gtest.h>

#include <QImage>

namespace pintaluz::testing {

inline ::testing::AssertionResult samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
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
