// Pictures written by other programs, opened as a child types the command.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/commands.h"
#include "interpreter/dispatcher.h"
#include "platform/bmp.h"
#include "platform/design.h"
#include "platform/headless/headless_host.h"
#include "tests/support/pixel_files.h"

namespace pintaluz {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = PINTALUZ_BMP_FIXTURES;

// ImageMagick runs into the row padding of a 614-pixel row; the picture opens
// and shows as ImageMagick itself reads it, the design background around it.
TEST(AbrirPictureKinds, RunLengthPictureFromImageMagick) {
    std::string dir = (fs::temp_directory_path() / "pintaluz-rle-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const fs::path root = dir;
    fs::create_directory(root / "ESCOLA");
    fs::copy_file(kFixtures + "/RLE614.bmp", root / "ESCOLA" / "RLE614.bmp");
    {
        HeadlessHost host(design::kCanvasWidth, design::kCanvasHeight, (root / "ESCOLA").string());
        Engine e(host);
        startUp(e);
        for (const char* line : {"ABRIR\\RLE614", "SALVAR\\COPIA"}) {
            runLine(e, line);
            finishFigure(e);
        }
        EXPECT_TRUE(host.messages().empty()) << host.messages().front();
        EXPECT_TRUE(host.canvas().hasPicture());
    }
    const BmpResult saved = decodeBmp(testing::readFile((root / "ESCOLA" / "COPIA.bmp").string()));
    fs::remove_all(root);
    ASSERT_TRUE(saved.image) << saved.message;
    const PixelImage want = testing::readPpm(kFixtures + "/RLE614.ppm");
    const PixelImage& got = *saved.image;
    ASSERT_EQ(got.width(), design::kCanvasWidth);
    ASSERT_EQ(got.height(), design::kCanvasHeight);
    PixelImage top(want.width(), want.height());
    top.paste(got);
    EXPECT_TRUE(testing::samePixels(top, want));
    for (int y = want.height(); y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            ASSERT_EQ(got.pixel(x, y), design::kBackground.word()) << x << "," << y;
}

}  // namespace
}  // namespace pintaluz
