// A picture that does not fit in what memory is left is refused, never an
// abort: the WebAssembly build has no exceptions, so its allocations are
// asked for first. WebAssembly's memory ends where a test can reach it (the
// systems the native tests run on overcommit), so this runs there only.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/bmp.h"
#include "platform/pixel_canvas.h"

namespace pintaluz {
namespace {

// Takes memory in large blocks until no more can be had, as a page full of
// pictures would; gives it back at the end.
class MemoryHog {
public:
    explicit MemoryHog(std::size_t leave) {
        for (std::size_t block = std::size_t(256) << 20; block >= leave; block /= 2)
            while (void* p = std::malloc(block)) held_.push_back(p);
    }
    ~MemoryHog() {
        for (void* p : held_) std::free(p);
    }

private:
    std::vector<void*> held_;
};

std::vector<std::uint8_t> bmpOf(int w, int h) {
    const PixelImage image(w, h, 0xff336699u);
    return encodeBmp24(image);
}

TEST(Memory, APictureThatDoesNotFitIsRefusedNotAnAbort) {
    const std::vector<std::uint8_t> big = bmpOf(3000, 3000);  // 36 MB decoded
    ASSERT_TRUE(decodeBmp(big).image);
    {
        MemoryHog hog(std::size_t(1) << 20);
        EXPECT_FALSE(memoryAvailable(std::size_t(36) << 20));
        const BmpResult r = decodeBmp(big);
        EXPECT_FALSE(r.image);
        EXPECT_FALSE(r.message.empty());
        PixelCanvas canvas(100, 100, Rgb{1, 2, 3});
        EXPECT_FALSE(canvas.growTo(4000, 4000));
        EXPECT_EQ(canvas.image().width(), 100);
    }
    EXPECT_TRUE(decodeBmp(big).image) << "the memory came back";
}

}  // namespace
}  // namespace pintaluz
