/*
 * Encodes pixel images to PNG bytes and reads them back through libpng's simplified API to see
 * that no pixel changed. Which tests exist depends on PINTALUZ_HAVE_PNG: with it the round trip
 * runs, without it encodePng must give no bytes and canWritePng must be false. The null picture is
 * tried in both builds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/png.h"
#include "tests/support/pixels.h"

#ifdef PINTALUZ_HAVE_PNG
#include <png.h>
#endif

namespace pintaluz {
namespace {

#ifdef PINTALUZ_HAVE_PNG

// The file read back by libpng's own reader, as any viewer would.
PixelImage decoded(const std::vector<std::uint8_t>& bytes) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return {};
    // Set after the header is read, since that call fills in the file's own format. RGB has no
    // alpha, so setPixel below puts 0xff back.
    img.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return {};
    PixelImage out(int(img.width), int(img.height));
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const std::uint8_t* p = &rgb[(std::size_t(y) * img.width + std::size_t(x)) * 3];
            out.setPixel(x, y, 0xff000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    return out;
}

TEST(Png, HoldsThePixelsExactly) {
    for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {614, 408}, {3000, 2}}) {
        PixelImage image(w, h);
        std::uint32_t seed = 12345;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245u + 12345u;
                // The low bits of such a generator repeat quickly, so the colour is taken from
                // bits 8 to 31.
                image.setPixel(x, y, 0xff000000u | (seed >> 8 & 0xffffffu));
            }
        const std::vector<std::uint8_t> bytes = encodePng(image);
        ASSERT_GT(bytes.size(), 8u) << w << "x" << h;
        EXPECT_EQ(bytes[1], 'P');
        EXPECT_TRUE(testing::samePixels(decoded(bytes), image)) << w << "x" << h;
        EXPECT_EQ(encodePng(image), bytes) << "the same bytes every time";
    }
    EXPECT_TRUE(canWritePng());
}

#else

TEST(Png, ABuildWithoutLibpngSaysSo) {
    EXPECT_FALSE(canWritePng());
    EXPECT_TRUE(encodePng(PixelImage(2, 2)).empty());
}

#endif

TEST(Png, ANullPictureMakesNoFile) { EXPECT_TRUE(encodePng(PixelImage()).empty()); }

}  // namespace
}  // namespace pintaluz
