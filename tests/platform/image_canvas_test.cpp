#include <gtest/gtest.h>

#include "platform/qt/image_canvas.h"

namespace pintaluz {
namespace {

constexpr Rgb kBack{192, 255, 255};
constexpr Rgb kRed{255, 0, 0};

// A copy of the image (a test's "before", a picture being saved) must never
// see later drawing, and the canvas must keep drawing into its own image.
TEST(ImageCanvas, DrawingAfterACopyStaysOnTheCanvas) {
    for (bool clearFirst : {false, true}) {
        ImageCanvas c(40, 30, kBack);
        const QImage before = c.image();
        if (clearFirst) c.clear();
        c.drawLine(5, 10, 25, 10, kRed);
        EXPECT_EQ(before.pixel(10, 10), kBack.word()) << clearFirst;
        EXPECT_EQ(c.image().pixel(10, 10), kRed.word()) << clearFirst;
    }
}

TEST(ImageCanvas, GrowingKeepsTheDrawingAndNeverShrinks) {
    ImageCanvas c(40, 30, kBack);
    c.drawLine(5, 10, 25, 10, kRed);
    (void)c.takeDirty();
    c.growTo(80, 20);
    ASSERT_EQ(c.image().size(), QSize(80, 30));
    EXPECT_EQ(c.image().pixel(10, 10), kRed.word());
    EXPECT_EQ(c.image().pixel(70, 25), kBack.word());
    EXPECT_FALSE(c.takeDirty().empty());
    c.drawLine(60, 5, 75, 5, kRed);  // the new area takes drawing
    EXPECT_EQ(c.image().pixel(65, 5), kRed.word());
    c.growTo(10, 10);
    EXPECT_EQ(c.image().size(), QSize(80, 30));
}

}  // namespace
}  // namespace pintaluz
