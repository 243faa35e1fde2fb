// Picture files through the platform: the crafted BMP files, every way a
// path can fail, writes that never tear. Plain C++: no Qt.
#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/picture_files.h"
#include "platform/pixel_canvas.h"
#include "tests/support/temp_folder.h"

#ifdef PINTALUZ_HAVE_PNG
#include <png.h>
#endif

namespace pintaluz {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::entriesBelow;
using testing::FileSizeLimit;
using testing::fileBytes;
using testing::putFile;
using testing::TempFolder;

const std::string kFixtures = PINTALUZ_BMP_FIXTURES;
std::string fixture(const std::string& name) { return kFixtures + "/" + name; }

// Channels must lie in 0 to 255, since a larger value would spill into the one above. The top byte
// is always opaque: rgb(10, 20, 30) is 0xff0a141e.
constexpr std::uint32_t rgb(int r, int g, int b) { return 0xff000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b); }
int red(std::uint32_t p) { return int(p >> 16 & 255); }
int green(std::uint32_t p) { return int(p >> 8 & 255); }
int blue(std::uint32_t p) { return int(p & 255); }

constexpr std::uint32_t K = 0xff000000, W = 0xffffffff, R = 0xffff0000, G = 0xff00ff00, B = 0xff0000ff, Y = 0xffffff00,
               C = 0xff00ffff, M = 0xffff00ff;
using Pixels = std::vector<std::vector<std::uint32_t>>;  // top row first
// The rows differ and none reads the same backwards, so a flip either way or swapped red and blue
// shows. Five pixels of three bytes make 15, so a 24-bit row needs a padding byte.
const Pixels kPattern = {{R, G, B, K, W}, {W, K, B, G, R}, {Y, C, M, K, W}};


::testing::AssertionResult hasPixels(const PixelImage& img, const Pixels& want, int tolerance = 0) {
    const int h = int(want.size()), w = int(want[0].size());
    if (img.width() != w || img.height() != h)
        return ::testing::AssertionFailure() << "size " << img.width() << "x" << img.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t got = img.pixel(x, y), exp = want[std::size_t(y)][std::size_t(x)];
            // Opacity must be exact even where the colours get a tolerance. The channel helpers
            // return int, so a difference may go below zero without wrapping before abs.
            if (got >> 24 != 0xff || std::abs(red(got) - red(exp)) > tolerance ||
                std::abs(green(got) - green(exp)) > tolerance || std::abs(blue(got) - blue(exp)) > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << std::hex << got << ", expected " << exp;
        }
    return ::testing::AssertionSuccess();
}

// Failed reads start from this image and are compared with a fresh one, so a change to its size or
// pixels shows.
PixelImage sentinel() { return PixelImage(2, 2, 0xff123456u); }

// --- Reading ------------------------------------------------------------------

struct GoodCase {
    const char* file;
    Pixels pixels;
    // Pure colours show the worst case: full intensity in 5 bits is 31, which widened by a plain
    // shift is 248, 7 short of 255; in 6 bits it is 63 and 252, 3 short.
    int tolerance = 0;  // 16-bit channels keep 5 or 6 bits
};

void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.file; }

class BmpGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(BmpGood, DecodesToThePicture) {
    PixelImage out;
    const Canvas::Result r = readBmp(fixture(GetParam().file), out);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "");
    EXPECT_TRUE(hasPixels(out, GetParam().pixels, GetParam().tolerance));
}

// These are neither black nor white, so a reader that took the 1-bit values as black and white
// without the colour table would fail.
constexpr std::uint32_t D = rgb(10, 20, 30), L = rgb(200, 100, 50);
// The last argument cuts ".bmp" off, as in good_1bit, because a test name may not contain a dot.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BmpGood,
    ::testing::Values(GoodCase{"good_1bit.bmp", {{L, D, L, D, L}, {D, L, D, L, D}, {L, L, D, D, L}}},
                      GoodCase{"good_4bit.bmp", kPattern}, GoodCase{"good_8bit.bmp", kPattern},
                      GoodCase{"good_8bit_topdown.bmp", kPattern}, GoodCase{"good_16bit.bmp", kPattern, 7},
                      GoodCase{"good_16bit_565.bmp", kPattern, 7}, GoodCase{"good_24bit.bmp", kPattern},
                      GoodCase{"good_24bit_topdown.bmp", kPattern}, GoodCase{"good_24bit_os2.bmp", kPattern},
                      GoodCase{"good_24bit_v5.bmp", kPattern}, GoodCase{"good_32bit.bmp", kPattern},
                      GoodCase{"good_32bit_bitfields.bmp", kPattern}, GoodCase{"good_rle8.bmp", kPattern},
                      GoodCase{"good_rle4.bmp", kPattern},
                      // What a run-length stream skips is colour 0, never stale memory.
                      GoodCase{"good_rle8_delta.bmp", {{K, K, K, K, K}, {W, K, B, G, R}, {K, K, M, K, W}}},
                      // Indices beyond a short colour table read as black.
                      GoodCase{"short_colour_table.bmp", {{K, K, K, K, W}, {W, K, K, K, K}, {K, K, K, K, W}}}),
    [](const auto& info) { return std::string(info.param.file).substr(0, std::strlen(info.param.file) - 4); });

struct BadCase {
    const char* file;
    const char* reason;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.file; }

constexpr const char* kDamaged = "o arquivo está danificado ou incompleto.";
constexpr const char* kNotBmp = "o arquivo não é uma imagem BMP.";
// Both limits are needed: 16384 by 16384 pixels of 4 bytes would take 1 GB, though neither side is
// too long. 64 MB holds 4096 by 4096.
constexpr const char* kTooLarge = "a imagem é grande demais (o limite é 16384 pixels de cada lado e 64 MB).";
constexpr const char* kUnsupported = "é um tipo de BMP que o programa não sabe ler.";

std::string openMessage(const std::string& path, const char* reason) {
    return "Não foi possível abrir a imagem \"" + path + "\": " + reason;
}

class BmpBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(BmpBad, GivesTheMessageAndLeavesTheImage) {
    const std::string path = fixture(GetParam().file);
    PixelImage out = sentinel();
    const Canvas::Result r = readBmp(path, out);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, openMessage(path, GetParam().reason));
    // Even a file whose pixels stop short must leave out as it was, so a half-decoded picture may
    // not reach it.
    EXPECT_TRUE(out == sentinel());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BmpBad,
    ::testing::Values(BadCase{"empty.bmp", "o arquivo está vazio."}, BadCase{"png_named_bmp.bmp", kNotBmp},
                      BadCase{"text.bmp", kNotBmp}, BadCase{"only_magic.bmp", kDamaged},
                      BadCase{"header_cut.bmp", kDamaged}, BadCase{"truncated_pixels.bmp", kDamaged},
                      BadCase{"offset_past_end.bmp", kDamaged}, BadCase{"huge_dimensions.bmp", kTooLarge},
                      BadCase{"huge_width.bmp", kTooLarge}, BadCase{"huge_topdown.bmp", kTooLarge},
                      BadCase{"largest_int_dimensions.bmp", kTooLarge}, BadCase{"negative_width.bmp", kDamaged},
                      BadCase{"zero_width.bmp", kDamaged}, BadCase{"zero_height.bmp", kDamaged},
                      BadCase{"zero_planes.bmp", kDamaged}, BadCase{"two_bit.bmp", kUnsupported},
                      BadCase{"jpeg_inside.bmp", kUnsupported}, BadCase{"unknown_header_size.bmp", kUnsupported},
                      BadCase{"colour_table_cut.bmp", kDamaged}, BadCase{"too_many_colours.bmp", kDamaged},
                      BadCase{"bitfields_zero_masks.bmp", kDamaged}, BadCase{"bitfields_overlapping.bmp", kDamaged},
                      BadCase{"rle_truncated.bmp", kDamaged}, BadCase{"rle_run_too_long.bmp", kDamaged},
                      BadCase{"rle_absolute_too_long.bmp", kDamaged}, BadCase{"rle_delta_outside.bmp", kDamaged},
                      BadCase{"rle_wrong_depth.bmp", kDamaged}, BadCase{"rle_offset_past_end.bmp", kDamaged}),
    [](const auto& info) { return std::string(info.param.file).substr(0, std::strlen(info.param.file) - 4); });

// What may lie at a path besides a file: none of it may block or crash.
TEST(BmpSpecialFiles, GiveTheMessage) {
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    const std::string d = dir.utf8();
    // Nothing writes to this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo((d + "/fila.bmp").c_str(), 0644), 0);
    ASSERT_TRUE(fs::create_directory(d + "/pasta.bmp"));
    // The link has an ordinary name and leads to a device whose data has no end, so the type that
    // counts is the target's.
    ASSERT_EQ(::symlink("/dev/zero", (d + "/zero.bmp").c_str()), 0);
    ASSERT_EQ(::symlink((d + "/sumiu").c_str(), (d + "/quebrado.bmp").c_str()), 0);
    // This has to be a real picture: if the name with the NUL were cut at that point, the read
    // would succeed and the test would fail.
    ASSERT_TRUE(fs::copy_file(fixture("good_24bit.bmp"), d + "/boa.bmp"));
    // shownName is how the message writes the name: a forbidden character becomes one question
    // mark, even U+0085, which is two bytes in UTF-8. The 12 for the NUL case is 7 + 1 + 4 bytes,
    // and 252 letters with ".bmp" make 256, one over the usual limit of 255.
    const struct {
        std::string name, shownName;
        const char* reason;
    } cases[] = {
        {"fila.bmp", "fila.bmp", "não é um arquivo comum."},
        {"zero.bmp", "zero.bmp", "não é um arquivo comum."},
        {"pasta.bmp", "pasta.bmp", "esse nome é de uma pasta, não de um arquivo."},
        {"nada.bmp", "nada.bmp", "o arquivo não existe."},
        {"quebrado.bmp", "quebrado.bmp", "o arquivo não existe."},
        {"boa.bmp/x.bmp", "boa.bmp/x.bmp", "o arquivo não existe."},
        // The C library would stop at the NUL and open "boa.bmp".
        {std::string("boa.bmp\0.bmp", 12), "boa.bmp?.bmp", "o nome tem caracteres que não podem ser usados."},
        {"bo\ta.bmp", "bo?a.bmp", "o nome tem caracteres que não podem ser usados."},
        {std::string(252, 'N') + ".bmp", std::string(252, 'N') + ".bmp", "o nome é comprido demais."},
        {"bo\u0085a.bmp", "bo?a.bmp", "o nome tem caracteres que não podem ser usados."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownName);
        PixelImage out = sentinel();
        const Canvas::Result r = readBmp(d + "/" + c.name, out);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, openMessage(d + "/" + c.shownName, c.reason));
        EXPECT_TRUE(out == sentinel());
    }
}

// A 1-bit file of the given size, white: small on disk however large it decodes.
Bytes monoBmp(std::int32_t w, std::int32_t h) {
    // Rows are padded to whole 32-bit words: a width of 1 takes 4 bytes, 4096 takes 512 and 16385
    // takes 2052. The sum is 64-bit, so adding 31 can't overflow whatever the width.
    const std::int64_t rowBytes = (std::int64_t(w) + 31) / 32 * 4;
    const std::int64_t pixels = rowBytes * std::abs(std::int64_t(h));
    Bytes b;
    auto put16 = [&](std::uint16_t v) {
        b.push_back(std::uint8_t(v & 0xff));
        b.push_back(std::uint8_t(v >> 8));
    };
    // Low half first gives little-endian order: 0x00ffffff goes out as ff ff ff 00, which a colour
    // table reads as blue, green, red and an unused byte.
    auto put32 = [&](std::uint32_t v) { put16(std::uint16_t(v)), put16(std::uint16_t(v >> 16)); };
    b.push_back('B');
    b.push_back('M');
    // The pixels start at byte 62: 14 of file header, 40 of picture header and two colour table
    // entries of 4 each.
    put32(std::uint32_t(62 + pixels)), put32(0), put32(62);
    put32(40), put32(std::uint32_t(w)), put32(std::uint32_t(h)), put16(1), put16(1);
    put32(0), put32(0), put32(0), put32(0), put32(2), put32(0);
    put32(0), put32(0x00ffffff);
    // All bits set picks colour 1, white, for each pixel. The padding bits are set as well and
    // must not show up as pixels.
    b.insert(b.end(), std::size_t(pixels), 0xff);
    return b;
}

TEST(BmpLimits, LargestPicturesLoadAndOneMoreRowIsRefused) {
    TempFolder dir;
    // 16384 by 1025 has two permitted sides but decodes to 67,174,400 bytes, more than the
    // 67,108,864 of 64 MB. The 4096 by 4096 file takes about 2 MB on disk at one bit a pixel.
    const struct {
        std::int32_t w, h;
        bool loads;
    } cases[] = {
        {16384, 1, true},   {16385, 1, false},    {1, 16384, true}, {1, -16384, true},
        {1, -16385, false}, {4096, 4096, true},   // 64 MB decoded, exactly the limit
        {4096, 4097, false}, {16384, 1025, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string path = dir / "grande.bmp";
        ASSERT_TRUE(putFile(path, monoBmp(c.w, c.h)));
        PixelImage out;
        const Canvas::Result r = readBmp(path, out);
        EXPECT_EQ(r.ok, c.loads) << r.message;
        if (c.loads) {
            EXPECT_EQ(out.width(), c.w);
            EXPECT_EQ(out.height(), std::abs(c.h));
            EXPECT_EQ(out.pixel(c.w - 1, std::abs(c.h) - 1), W);
        } else {
            EXPECT_EQ(r.message, openMessage(path, kTooLarge));
        }
    }
}

// The file is read once, no further than the largest picture can need: a
// picture followed by a gigabyte (sparse, no disk used) opens like any other.
TEST(BmpLimits, AHugeFileIsReadOnlyAsFarAsAPictureCanNeed) {
    TempFolder dir;
    const std::string path = dir / "longa.bmp";
    ASSERT_TRUE(fs::copy_file(fixture("good_24bit.bmp"), path));
    // truncate makes the file longer here. The header still gives the old size, so bytes after the
    // picture must not count as damage; working on a copy keeps the shared fixture unchanged.
    ASSERT_EQ(::truncate(path.c_str(), off_t(1) << 30), 0);
    PixelImage out;
    const Canvas::Result r = readBmp(path, out);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(hasPixels(out, kPattern));
}

// --- Writing ------------------------------------------------------------------

PixelImage patternImage(int w, int h) {
    PixelImage img(w, h);
    // The channels follow x, y and their product, so misplaced rows or columns and swapped
    // channels change pixels: (2, 1) is rgb(14, 13, 2). The masks wrap larger values into a byte.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, rgb((x * 7) & 255, (y * 13) & 255, (x * y) & 255));
    return img;
}

// The result has the size of the source, and its BMP file therefore has the same length, so a
// mixture of the two has to be found by comparing bytes.
PixelImage upsideDown(const PixelImage& img) {
    PixelImage out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) out.setPixel(x, y, img.pixel(x, img.height() - 1 - y));
    return out;
}

// There is no bounds check: at + 3 must lie inside b, so the caller checks the size first.
// Widening before the shift keeps a high top byte from overflowing a signed int.
std::uint32_t le32(const Bytes& b, int at) {
    auto u = [&](int i) { return std::uint32_t(std::uint8_t(b[at + i])); };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

// The plainest kind of BMP, checked byte by byte rather than by reading back
// our own writing: what any viewer can read.
TEST(PictureWrite, SavesAPlain24BitBottomUpBmp) {
    TempFolder dir;
    const std::string path = dir / "casa.bmp";
    const PixelImage img = patternImage(5, 3);
    ASSERT_TRUE(writePicture(img, path).ok);
    const Bytes b = fileBytes(path);
    const int rowBytes = 16;  // 5 pixels of 3 bytes, padded to 4
    // This has to stop the test on a mismatch, since all the offsets below rely on the 102 bytes.
    ASSERT_EQ(b.size(), 54u + 3 * rowBytes);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), std::uint32_t(b.size()));
    EXPECT_EQ(le32(b, 10), 54u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 5u);
    EXPECT_EQ(le32(b, 22), 3u);  // positive: bottom row first
    // Two 16-bit fields are read in one go: the planes, 1, at offset 26 and the bits per pixel,
    // 24, at offset 28, which lands in the upper half.
    EXPECT_EQ(le32(b, 26), 1u | 24u << 16);
    EXPECT_EQ(le32(b, 30), 0u);  // no compression
    for (int y = 0; y < 3; ++y) {
        // The file runs from the bottom row up: y 2 starts at byte 54, y 0 at 86.
        const int row = 54 + (2 - y) * rowBytes;
        for (int x = 0; x < 5; ++x) {
            const std::uint32_t p = img.pixel(x, y);
            EXPECT_EQ(b[std::size_t(row + 3 * x)], blue(p));
            EXPECT_EQ(b[std::size_t(row + 3 * x + 1)], green(p));
            EXPECT_EQ(b[std::size_t(row + 3 * x + 2)], red(p));
        }
        EXPECT_EQ(b[std::size_t(row + 15)], 0);
    }
}

TEST(PictureWrite, CanvasSizedPictureReadsBackPixelForPixel) {
    TempFolder dir;
    const std::string path = dir / "casa.bmp";
    // At this width a row has 1842 bytes and 2 of padding, a different remainder from the 5-pixel
    // picture's single byte.
    const PixelImage img = patternImage(614, 408);
    ASSERT_TRUE(writePicture(img, path).ok);
    PixelImage ours;
    ASSERT_TRUE(readBmp(path, ours).ok);
    EXPECT_TRUE(ours == img);
}

#ifdef PINTALUZ_HAVE_PNG
// Read back by libpng's own reader, as any viewer would.
PixelImage pngPixels(const Bytes& bytes) {
    png_image img{};
    // libpng's simplified reader refuses a structure whose version isn't set; the zeroed rest is
    // its required starting state.
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return {};
    // The format goes between the two calls: it asks finish_read to convert to 8-bit RGB, and
    // PNG_IMAGE_SIZE is worked out from it.
    img.format = PNG_FORMAT_RGB;
    Bytes rgbBytes(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgbBytes.data(), 0, nullptr)) return {};
    PixelImage out(int(img.width), int(img.height));
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const std::uint8_t* p = &rgbBytes[(std::size_t(y) * img.width + std::size_t(x)) * 3];
            out.setPixel(x, y, rgb(p[0], p[1], p[2]));
        }
    return out;
}

// Whatever the extension's case; the very pixels the BMP holds.
TEST(PictureWrite, PngByItsExtension) {
    TempFolder dir;
    const PixelImage img = patternImage(20, 10);
    ASSERT_TRUE(writePicture(img, dir / "saida.PNG").ok);
    ASSERT_TRUE(writePicture(img, dir / "saida.bmp").ok);
    const Bytes png = fileBytes(dir / "saida.PNG");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG", 4), 0);
    PixelImage fromBmp;
    ASSERT_TRUE(readBmp(dir / "saida.bmp", fromBmp).ok);
    EXPECT_TRUE(pngPixels(png) == fromBmp);
    EXPECT_TRUE(fromBmp == img);
}
#else
TEST(PictureWrite, PngInABuildWithoutItSaysSoAndWritesNothing) {
    TempFolder dir;
    const Canvas::Result r = writePicture(patternImage(2, 2), dir / "saida.png");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Não foi possível salvar o desenho em \"" + (dir / "saida.png") +
                             "\": esta versão do programa não grava PNG; use um nome terminado em .bmp.");
    EXPECT_TRUE(entriesBelow(dir.utf8()).empty());
}
#endif

// The table every writer reads: a name finds its row by its end in any
// case, and a row that can write writes what its name says.
TEST(PictureFormats, ANameFindsItsRowAndEachRowWritesItsKind) {
    const struct {
        const char* name;
        const char* extension;  // nullptr: no row
    } names[] = {
        {"casa.bmp", ".bmp"}, {"CASA.BMP", ".bmp"}, {"d/x.Bmp", ".bmp"}, {"saida.PNG", ".png"},
        {".png", ".png"},     {"x.jpg", nullptr},   {"bmp", nullptr},    {"casa.bmp.txt", nullptr},
        {"", nullptr},
    };
    for (const auto& n : names) {
        const PictureFormat* f = pictureFormatOf(n.name);
        EXPECT_EQ(f ? std::string(f->extension) : "none", n.extension ? n.extension : "none") << n.name;
    }
    TempFolder dir;
    const PixelImage img = patternImage(3, 2);
    for (const PictureFormat& f : pictureFormats()) {
        SCOPED_TRACE(std::string(f.extension));
        if (!f.canWrite()) continue;
        const std::string path = dir / ("saida" + std::string(f.extension));
        ASSERT_TRUE(writePicture(img, path).ok);
        EXPECT_EQ(fileBytes(path), f.encode(img));
    }
    // A name of no known kind gets the first row's.
    ASSERT_TRUE(writePicture(img, dir / "sem-tipo.txt").ok);
    EXPECT_EQ(fileBytes(dir / "sem-tipo.txt"), pictureFormats().front().encode(img));
    EXPECT_EQ(pictureFormats().front().extension, ".bmp");
}

std::string saveMessage(const std::string& path, const char* reason) {
    return "Não foi possível salvar o desenho em \"" + path + "\": " + reason;
}

TEST(PictureWrite, FailuresLeaveTheEarlierFileAndNoTemporaryFile) {
    const PixelImage earlier = patternImage(5, 3);
    // As a 24-bit BMP this takes 60,054 bytes, so under a limit of 4096 the write breaks off after
    // it has begun.
    const PixelImage big = patternImage(200, 100);
    const std::string longName(252, 'N');  // with ".bmp", one byte more than a name may have
    // The path grows past the 4096 bytes Linux takes. Its folders are not created, yet the
    // expected message is about the length, not about a missing folder.
    std::string deepPath = "F";  // each folder name is short, the whole path is not
    while (deepPath.size() < 4100) deepPath += "/" + std::string(200, 'F');
    const struct {
        const char* what;
        std::string name;   // inside the folder
        std::string shown;  // as the message names it
        const char* reason;
        bool limitSize = false;
    } cases[] = {
        {"missing folder", "nada/casa.bmp", "nada/casa.bmp", "a pasta não existe."},
        {"file as folder", "casa.bmp/casa.bmp", "casa.bmp/casa.bmp", "a pasta não existe."},
        {"link into a missing folder", "solto.bmp", "solto.bmp", "a pasta não existe."},
        {"folder at the path", "pasta.bmp", "pasta.bmp", "já existe uma pasta com esse nome."},
        {"FIFO at the path", "fila.bmp", "fila.bmp", "já existe com esse nome algo que não é um arquivo comum."},
        {"link to a FIFO", "elo.bmp", "elo.bmp", "já existe com esse nome algo que não é um arquivo comum."},
        {"NUL", std::string("casa.bmp\0.bmp", 13), "casa.bmp?.bmp", "o nome tem caracteres que não podem ser usados."},
        {"line feed", "ca\nsa.bmp", "ca?sa.bmp", "o nome tem caracteres que não podem ser usados."},
        {"C1 control", "ca\u0081sa.bmp", "ca?sa.bmp", "o nome tem caracteres que não podem ser usados."},
        {"name too long", longName + ".bmp", longName + ".bmp", "o nome é comprido demais."},
        {"path too long", deepPath + "/casa.bmp", deepPath + "/casa.bmp", "o nome é comprido demais."},
        {"write cut short", "casa.bmp", "casa.bmp", "houve um erro ao gravar o arquivo.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string d = dir.utf8();
        ASSERT_TRUE(fs::create_directory(d + "/pasta.bmp"));
        ASSERT_EQ(::mkfifo((d + "/fila.bmp").c_str(), 0644), 0);
        ASSERT_EQ(::symlink("fila.bmp", (d + "/elo.bmp").c_str()), 0);
        ASSERT_EQ(::symlink("sumida/CASA.bmp", (d + "/solto.bmp").c_str()), 0);
        ASSERT_TRUE(writePicture(earlier, d + "/casa.bmp").ok);
        const Bytes before = fileBytes(d + "/casa.bmp");
        const std::vector<std::string> entries = entriesBelow(d);
        Canvas::Result r;
        {
            // The optional makes a limit for the marked case alone, and the inner block destroys
            // it before the checks and their output.
            std::optional<FileSizeLimit> limit;
            if (c.limitSize) limit.emplace(4096);
            r = writePicture(big, d + "/" + c.name);
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, saveMessage(d + "/" + c.shown, c.reason));
        EXPECT_EQ(fileBytes(d + "/casa.bmp"), before);
        EXPECT_EQ(entriesBelow(d), entries);
    }
}

// Names of every length up to the longest the system takes, in one-byte and
// two-byte characters: each replaces the file whole and keeps its permissions.
TEST(PictureWrite, ReplacesFilesOfEveryNameLength) {
    // At 255 bytes a name has no room for even one byte more, so a temporary name can't be made by
    // adding to the target's.
    for (std::size_t bytes : {9, 248, 249, 250, 255}) {
        for (bool multibyte : {false, true}) {
            SCOPED_TRACE(std::to_string(bytes) + (multibyte ? " bytes, with Ç" : " bytes"));
            TempFolder dir;
            std::string name = ".bmp";
            while (name.size() + (multibyte ? 2 : 1) <= bytes) name.insert(0, multibyte ? "Ç" : "A");
            // Two-byte letters can't fill an odd remainder: for 9 bytes the loop stops at "ÇÇ.bmp"
            // with 8, and the B adds the last one.
            if (name.size() < bytes) name.insert(0, "B");
            ASSERT_EQ(name.size(), bytes);
            const std::string path = dir / name;
            ASSERT_TRUE(writePicture(patternImage(5, 3), path).ok);
            ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
            const PixelImage second = upsideDown(patternImage(7, 4));
            const Canvas::Result r = writePicture(second, path);
            ASSERT_TRUE(r.ok) << r.message;
            PixelImage back;
            ASSERT_TRUE(readBmp(path, back).ok);
            EXPECT_TRUE(back == second);
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_EQ(entriesBelow(dir.utf8()), std::vector<std::string>{name});
        }
    }
}

// SIGKILL at any moment while a large picture is saved, again and again: the
// file is always one of the two pictures whole, never a mixture or a part;
// nothing else stays in the folder once the next save has run.
TEST(PictureWrite, KilledAtAnyMomentTheFileIsOnePictureWhole) {
    TempFolder dir;
    const std::string path = dir / "grande.bmp";
    const PixelImage first = patternImage(2048, 1024), second = upsideDown(first);  // 6 MB each
    ASSERT_TRUE(writePicture(second, path).ok);
    const Bytes secondFile = fileBytes(path);
    ASSERT_TRUE(writePicture(first, path).ok);
    const Bytes firstFile = fileBytes(path);
    // The fixed seed repeats the same delays in each run, from 1 to about 41 ms, so the kills are
    // spread over different points of the save.
    std::srand(12345);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The child alternates the two pictures until it is killed, beginning with the second,
            // since the file holds the first when the rounds start.
            for (unsigned i = 0;; ++i) (void)writePicture(i % 2 ? first : second, path);
        }
        ::usleep(useconds_t(1000 + std::rand() % 40000));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status));
        const Bytes now = fileBytes(path);
        // EXPECT_TRUE on the comparison keeps a failure from printing 6 MB of bytes; the size is
        // enough.
        EXPECT_TRUE(now == firstFile || now == secondFile) << now.size() << " bytes";
        // A kill may leave a named temporary, so one is accepted here; the save after the rounds
        // has to clear it.
        for (const std::string& e : entriesBelow(dir.utf8()))
            EXPECT_TRUE(e == "grande.bmp" || e.rfind(".pintaluz-", 0) == 0) << e;
    }
    // This save goes to another name, so grande.bmp stays as the last kill left it while the
    // leftovers are cleared.
    ASSERT_TRUE(writePicture(first, dir / "outra.bmp").ok);
    EXPECT_EQ(entriesBelow(dir.utf8()), (std::vector<std::string>{"grande.bmp", "outra.bmp"}));
}

// A real full disk: a small tmpfs in a mount namespace of a child process.
// Needs the right to mount (root in CI); skipped where there is none.
TEST(PictureWrite, FullDiskKeepsTheEarlierFile) {
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    const std::string d = dir.utf8();
    int pipeFd[2];
    // A failed assertion in the child would be recorded in its own memory and lost, so it sends
    // its findings through this pipe and its exit code.
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFd[0]);
        // _exit ends the child without running destructors or flushing inherited output buffers,
        // both of which remain the parent's business. report doesn't return, so the first failure
        // ends the run.
        auto report = [&](const std::string& s, int code) {
            (void)!::write(pipeFd[1], s.data(), s.size());
            ::_exit(code);
        };
        // The order matters: a namespace of its own first, then private propagation, so that the
        // tmpfs doesn't appear outside the child. The kernel drops the mount when the namespace
        // ends with the child.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", d.c_str(), "tmpfs", 0, "size=512k") != 0)
            report("cannot mount a tmpfs here", 77);
        const PixelImage small = patternImage(100, 100);  // 30 KB
        const PixelImage large = patternImage(400, 400);  // 480 KB: fits once, not beside the other
        if (!writePicture(small, d + "/casa.bmp").ok) report("first save failed", 1);
        if (!writePicture(large, d + "/outra.bmp").ok) report("second save failed", 1);
        const Bytes before = fileBytes(d + "/casa.bmp");
        // The two files take 510,108 of the 524,288 bytes. The new copy needs 480,054 more while
        // the earlier one still stands, so it can't fit.
        const Canvas::Result r = writePicture(large, d + "/casa.bmp");
        if (r.ok) report("the third save did not fail", 1);
        if (r.message != saveMessage(d + "/casa.bmp", "o disco está cheio.")) report(r.message, 1);
        if (fileBytes(d + "/casa.bmp") != before) report("the earlier file changed", 1);
        const std::vector<std::string> left = entriesBelow(d);
        if (left != std::vector<std::string>{"casa.bmp", "outra.bmp"}) {
            std::string all;
            for (const auto& e : left) all += e + " ";
            report(all, 1);
        }
        report("", 0);
    }
    ::close(pipeFd[1]);
    // The parent's own write end is closed by now, otherwise read would wait for more after the
    // child has ended. Reading before waitpid keeps a long message from blocking the child on a
    // full pipe.
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) said.append(buf, std::size_t(n));
    ::close(pipeFd[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
}

// --- The canvas ---------------------------------------------------------------

TEST(PixelCanvasPicture, LoadLaysThePictureOutAfreshAndAFailureChangesNothing) {
    PixelCanvas canvas(8, 4, Rgb{1, 2, 3});
    // The line lies on row 3, below the three rows of the picture to come. It must survive the
    // failed load and be background after the good one.
    canvas.drawLine(0, 3, 7, 3, Rgb{9, 9, 9});
    const PixelImage drawn = canvas.image();
    const Canvas::Result bad = canvas.loadPicture(fixture("truncated_pixels.bmp"));
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(canvas.image() == drawn);
    EXPECT_FALSE(canvas.hasPicture());

    ASSERT_TRUE(canvas.loadPicture(fixture("good_24bit.bmp")).ok);
    EXPECT_TRUE(canvas.hasPicture());
    const std::uint32_t bg = rgb(1, 2, 3);
    // The picture goes to the top left corner at its own size, and the 8 by 4 canvas is background
    // elsewhere.
    EXPECT_TRUE(hasPixels(canvas.image(), {{R, G, B, K, W, bg, bg, bg},
                                           {W, K, B, G, R, bg, bg, bg},
                                           {Y, C, M, K, W, bg, bg, bg},
                                           {bg, bg, bg, bg, bg, bg, bg, bg}}));

    PixelCanvas small(3, 2, Rgb{1, 2, 3});  // a larger picture is cut at the edges
    ASSERT_TRUE(small.loadPicture(fixture("good_24bit.bmp")).ok);
    EXPECT_TRUE(hasPixels(small.image(), {{R, G, B}, {W, K, B}}));
}

}  // namespace
}  // namespace pintaluz
