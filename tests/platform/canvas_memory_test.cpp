// The canvas when the memory runs out, through a seam in the allocator: a
// binary of its own, since the seam replaces the allocator of the whole
// program (and valgrind, which brings its own, runs the others).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

#include "platform/pixel_canvas.h"
#include "tests/support/pixels.h"

namespace {
std::size_t gLargestAllowed = std::numeric_limits<std::size_t>::max();
}

void* operator new(std::size_t n) {
    if (n > gLargestAllowed) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The pair of malloc and free is ours on both sides; GCC sees only one.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace pintaluz {
namespace {

using testing::samePixels;

// While alive, every allocation above the bound fails as a full memory would.
class RefuseLargeAllocations {
public:
    explicit RefuseLargeAllocations(std::size_t bytes) { gLargestAllowed = bytes; }
    ~RefuseLargeAllocations() { gLargestAllowed = std::numeric_limits<std::size_t>::max(); }
    RefuseLargeAllocations(const RefuseLargeAllocations&) = delete;
    RefuseLargeAllocations& operator=(const RefuseLargeAllocations&) = delete;
};

constexpr Rgb kBack{192, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr std::uint32_t kBlue = 0xff0000ffu;

TEST(PixelCanvas, AGrowthTheMemoryRefusesKeepsTheOldImage) {
    PixelCanvas c(40, 30, kBack);
    c.setPicture(PixelImage(4, 4, kBlue));
    c.drawLine(5, 10, 25, 10, kRed);
    (void)c.takeDirty();
    const PixelImage before = c.image();
    {
        RefuseLargeAllocations full(64 * 1024);
        EXPECT_FALSE(c.growTo(4000, 3000));
    }
    EXPECT_TRUE(samePixels(c.image(), before));
    EXPECT_TRUE(c.takeDirty().empty());
    // Drawing, clearing and saving go on over the old image.
    c.drawLine(5, 20, 25, 20, kRed);
    EXPECT_EQ(c.image().pixel(10, 20), kRed.word());
    c.clear();
    EXPECT_EQ(c.image().pixel(1, 1), kBlue);
    EXPECT_EQ(c.image().pixel(10, 20), kBack.word());
    // Once memory is there again, it grows.
    EXPECT_TRUE(c.growTo(400, 300));
    EXPECT_EQ(c.image().width(), 400);
}

}  // namespace
}  // namespace pintaluz
