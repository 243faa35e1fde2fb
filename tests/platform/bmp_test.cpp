// The BMP codec over bytes, with no file access and no Qt: the fixtures'
// expected pixels are PPM files beside them.

#include "platform/bmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "tests/support/pixel_files.h"

namespace pintaluz {
namespace {

using testing::Bytes;
using testing::readFile;
using testing::readPpm;
using testing::samePixels;

const std::string kFixtures = PINTALUZ_BMP_FIXTURES;

// --- Every variant, pixel for pixel --------------------------------------------

const char* const kGood[] = {
    "good_1bit",
    "good_1bit_topdown",
    "good_4bit",
    "good_4bit_os2v2",
    "good_8bit",
    "good_8bit_topdown",
    "good_8bit_os2",
    "good_8bit_v5",
    "good_8bit_offset_gap",
    "good_16bit",
    "good_16bit_565",
    "good_16bit_topdown",
    "good_16bit_v5_565",
    "good_24bit",
    "good_24bit_topdown",
    "good_24bit_os2",
    "good_24bit_v4",
    "good_24bit_v5",
    "good_32bit",
    "good_32bit_bitfields",
    "good_32bit_10bit",
    "good_32bit_alpha_byte",
    "good_32bit_v4_alpha",
    "good_32bit_v5_alpha_byte",
    "good_rle8",
    "good_rle8_topdown",
    "good_rle8_delta",
    "good_rle8_early_end",
    "good_rle4",
    "good_rle4_delta",
    "short_colour_table",
    "short_colour_table_1bit",
    "rle8_into_padding",
    "RLE614",
};

class BmpDecode : public ::testing::TestWithParam<const char*> {};

TEST_P(BmpDecode, GivesTheExpectedPixels) {
    const std::string name = kFixtures + "/" + GetParam();
    const BmpResult r = decodeBmp(readFile(name + ".bmp"));
    ASSERT_TRUE(r.image) << r.message;
    EXPECT_EQ(r.message, "");
    EXPECT_TRUE(samePixels(*r.image, readPpm(name + ".ppm")));
}

// The file may end anywhere, also when it changed while it was read: what is
// missing is refused, never made up. A prefix either decodes to the whole
// picture (a run-length stream may lack only its end mark) or is refused.
TEST_P(BmpDecode, EveryPrefixIsRefusedOrWhole) {
    const Bytes file = readFile(kFixtures + "/" + GetParam() + ".bmp");
    const PixelImage whole = *decodeBmp(file).image;
    for (std::size_t n = 0; n < file.size(); ++n) {
        const BmpResult r = decodeBmp(std::span(file).first(n));
        if (r.image) {
            ASSERT_TRUE(samePixels(*r.image, whole)) << n << " bytes";
        } else {
            ASSERT_FALSE(r.message.empty()) << n << " bytes";
        }
    }
}

// Hostile headers: any byte of the headers and the table changed gives an
// image of the announced size or a message, and reads nothing outside the
// buffer (the sanitizers and valgrind watch this).
TEST_P(BmpDecode, ChangedHeaderBytesNeverReadOutside) {
    const Bytes file = readFile(kFixtures + "/" + GetParam() + ".bmp");
    for (std::size_t i = 0; i < std::min<std::size_t>(file.size(), 200); ++i)
        for (std::uint8_t v : {0x00, 0x01, 0x02, 0x7f, 0x80, 0xfe, 0xff}) {
            Bytes changed = file;
            changed[i] = v;
            const BmpResult r = decodeBmp(changed);
            if (r.image) {
                ASSERT_EQ(r.image->byteCount(), 4 * std::size_t(r.image->width()) * std::size_t(r.image->height()));
                ASSERT_TRUE(r.image->width() > 0 && r.image->height() > 0);
            } else {
                ASSERT_FALSE(r.message.empty());
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BmpDecode, ::testing::ValuesIn(kGood),
                         [](const auto& info) { return std::string(info.param); });

// --- Refusals --------------------------------------------------------------------

constexpr const char* kEmpty = "o arquivo está vazio.";
constexpr const char* kDamaged = "o arquivo está danificado ou incompleto.";
constexpr const char* kNotBmp = "o arquivo não é uma imagem BMP.";
constexpr const char* kTooLarge = "a imagem é grande demais (o limite é 16384 pixels de cada lado e 64 MB).";
constexpr const char* kUnsupported = "é um tipo de BMP que o programa não sabe ler.";

struct BadCase {
    const char* file;
    const char* reason;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.file; }

class BmpRefuse : public ::testing::TestWithParam<BadCase> {};

TEST_P(BmpRefuse, GivesTheReason) {
    const BmpResult r = decodeBmp(readFile(kFixtures + "/" + GetParam().file + ".bmp"));
    EXPECT_FALSE(r.image);
    EXPECT_EQ(r.message, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BmpRefuse,
    ::testing::Values(BadCase{"empty", kEmpty}, BadCase{"png_named_bmp", kNotBmp}, BadCase{"text", kNotBmp},
                      BadCase{"only_magic", kDamaged}, BadCase{"header_cut", kDamaged},
                      BadCase{"truncated_pixels", kDamaged}, BadCase{"offset_past_end", kDamaged},
                      BadCase{"huge_dimensions", kTooLarge}, BadCase{"huge_width", kTooLarge},
                      BadCase{"huge_topdown", kTooLarge}, BadCase{"largest_int_dimensions", kTooLarge},
                      BadCase{"negative_width", kDamaged}, BadCase{"zero_width", kDamaged},
                      BadCase{"zero_height", kDamaged}, BadCase{"zero_planes", kDamaged},
                      BadCase{"two_bit", kUnsupported}, BadCase{"jpeg_inside", kUnsupported},
                      BadCase{"unknown_header_size", kUnsupported}, BadCase{"colour_table_cut", kDamaged},
                      BadCase{"too_many_colours", kDamaged}, BadCase{"bitfields_zero_masks", kDamaged},
                      BadCase{"bitfields_overlapping", kDamaged}, BadCase{"rle_truncated", kDamaged},
                      BadCase{"rle_run_too_long", kDamaged}, BadCase{"rle_absolute_too_long", kDamaged},
                      BadCase{"rle_delta_outside", kDamaged}, BadCase{"rle_wrong_depth", kDamaged},
                      BadCase{"rle_offset_past_end", kDamaged}),
    [](const auto& info) { return std::string(info.param.file); });

// --- Building files ----------------------------------------------------------------

void put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v);
    put16(b, v >> 16);
}

// A Windows 3 BMP of `bpp` bits with no colour table, every byte of the pixels `fill`.
Bytes plainBmp(std::int32_t w, std::int32_t h, int bpp, std::uint8_t fill = 0x5a) {
    const std::int64_t rowBytes = (std::int64_t(w) * bpp + 31) / 32 * 4;
    const std::int64_t pixels = rowBytes * (h < 0 ? -std::int64_t(h) : h);
    const std::uint32_t table = bpp == 1 ? 8 : 0;
    Bytes b{'B', 'M'};
    put32(b, std::uint32_t(54 + table + pixels)), put32(b, 0), put32(b, 54 + table);
    put32(b, 40), put32(b, std::uint32_t(w)), put32(b, std::uint32_t(h)), put16(b, 1), put16(b, std::uint32_t(bpp));
    put32(b, 0), put32(b, 0), put32(b, 0), put32(b, 0), put32(b, bpp == 1 ? 2 : 0), put32(b, 0);
    if (bpp == 1) put32(b, 0), put32(b, 0x00ffffff);
    b.resize(b.size() + std::size_t(pixels), fill);
    return b;
}

// Another program rewrote a 16-bit 37x23 picture as a 32-bit one of the same
// size while it was being opened. The first version read the header, then the
// file again, as many bytes as the old header asked for: the 32-bit header
// with half its pixels, and its decoder filled the rest from the heap. The
// bytes are read once now; a header that asks for more than is there is
// refused whatever the reason.
TEST(BmpSwappedFile, AHeaderThatAsksForMoreThanIsThereIsRefused) {
    const Bytes before = plainBmp(37, 23, 16), after = plainBmp(37, 23, 32);
    ASSERT_TRUE(decodeBmp(before).image);
    ASSERT_TRUE(decodeBmp(after).image);
    ASSERT_LT(before.size(), after.size());
    const BmpResult torn = decodeBmp(std::span(after).first(before.size()));
    EXPECT_FALSE(torn.image);
    EXPECT_EQ(torn.message, kDamaged);
    // One byte short of the last row is as short as half the picture.
    EXPECT_FALSE(decodeBmp(std::span(after).first(after.size() - 1)).image);
}

TEST(BmpLimits, LargestPicturesDecodeAndOneMoreRowIsRefused) {
    const struct {
        std::int32_t w, h;
        bool loads;
    } cases[] = {
        {16384, 1, true},    {16385, 1, false},    {1, 16384, true},
        {1, -16384, true},   {1, -16385, false},   {4096, 4096, true},  // 64 MB decoded, exactly the limit
        {4096, 4097, false}, {16384, 1025, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const BmpResult r = decodeBmp(plainBmp(c.w, c.h, 1, 0xff));
        ASSERT_EQ(bool(r.image), c.loads) << r.message;
        if (c.loads) {
            EXPECT_EQ(r.image->width(), c.w);
            EXPECT_EQ(r.image->height(), c.h < 0 ? -c.h : c.h);
            EXPECT_EQ(r.image->pixel(c.w - 1, r.image->height() - 1), 0xffffffffu);
        } else {
            EXPECT_EQ(r.message, kTooLarge);
        }
    }
}

// --- Writing --------------------------------------------------------------------

PixelImage pattern(int w, int h) {
    PixelImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, 0xff000000u | std::uint32_t((x * 7) & 255) << 16 | std::uint32_t((y * 13) & 255) << 8 |
                                   std::uint32_t((x * y) & 255));
    return img;
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

TEST(BmpEncode, APlain24BitBottomUpFile) {
    const PixelImage img = pattern(5, 3);
    const Bytes b = encodeBmp24(img);
    const std::size_t rowBytes = 16;  // 5 pixels of 3 bytes, padded to 4
    ASSERT_EQ(b.size(), 54 + 3 * rowBytes);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(le32(b, 6), 0u);
    EXPECT_EQ(le32(b, 10), 54u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 5u);
    EXPECT_EQ(le32(b, 22), 3u);  // positive: bottom row first
    EXPECT_EQ(le32(b, 26), 1u | 24u << 16);
    EXPECT_EQ(le32(b, 30), 0u);  // no compression
    EXPECT_EQ(le32(b, 34), 3 * rowBytes);
    EXPECT_EQ(le32(b, 38), 3780u);  // 96 dots an inch, the same on every system
    EXPECT_EQ(le32(b, 42), 3780u);
    EXPECT_EQ(le32(b, 46), 0u);
    EXPECT_EQ(le32(b, 50), 0u);
    for (std::size_t y = 0; y < 3; ++y) {
        const std::size_t row = 54 + (2 - y) * rowBytes;
        for (std::size_t x = 0; x < 5; ++x) {
            const std::uint32_t p = img.pixel(int(x), int(y));
            EXPECT_EQ(b[row + 3 * x], std::uint8_t(p));
            EXPECT_EQ(b[row + 3 * x + 1], std::uint8_t(p >> 8));
            EXPECT_EQ(b[row + 3 * x + 2], std::uint8_t(p >> 16));
        }
        EXPECT_EQ(b[row + 15], 0);
    }
}

TEST(BmpEncode, RoundTripsEveryRowPadding) {
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 3}, {3, 2}, {4, 1}, {5, 3}, {7, 4}, {8, 2}, {614, 408}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const PixelImage img = pattern(w, h);
        const Bytes b = encodeBmp24(img);
        EXPECT_EQ(b.size(), 54 + std::size_t((w * 3 + 3) / 4 * 4) * std::size_t(h));
        const BmpResult back = decodeBmp(b);
        ASSERT_TRUE(back.image) << back.message;
        EXPECT_TRUE(samePixels(*back.image, img));
    }
}

// The canvas encodes from its own buffer, whose rows may be longer than the picture.
TEST(BmpEncode, TakesRowsOfAnyStrideAndIgnoresTheTopByte) {
    PixelImage wide = pattern(7, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) wide.setPixel(x, y, wide.pixel(x, y) & 0x00ffffffu);
    const Bytes b = encodeBmp24(3, 2, wide.row(1) + 2, 7);
    const BmpResult back = decodeBmp(b);
    ASSERT_TRUE(back.image) << back.message;
    PixelImage want(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) want.setPixel(x, y, wide.pixel(x + 2, y + 1) | 0xff000000u);
    EXPECT_TRUE(samePixels(*back.image, want));
}

TEST(BmpEncode, NoFileForSizesThatCannotBeOne) {
    const std::uint32_t pixel = 0;
    EXPECT_TRUE(encodeBmp24(0, 5, &pixel, 0).empty());
    EXPECT_TRUE(encodeBmp24(5, 0, &pixel, 5).empty());
    EXPECT_TRUE(encodeBmp24(-1, 1, &pixel, 1).empty());
    EXPECT_TRUE(encodeBmp24(1, 1, nullptr, 1).empty());
    EXPECT_TRUE(encodeBmp24(PixelImage{}).empty());
}

}  // namespace
}  // namespace pintaluz
