#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/pixel_canvas.h"
#include "tests/support/pixels.h"
#include "tests/support/temp_folder.h"

namespace pintaluz {
namespace {

using testing::samePixels;

constexpr Rgb kBack{192, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr std::uint32_t kBlue = 0xff0000ffu;

TEST(PixelCanvas, ACopyOfTheImageNeverSeesLaterDrawing) {
    for (bool clearFirst : {false, true}) {
        PixelCanvas c(40, 30, kBack);
        // The copy has to be taken ahead of the clear and the line; if it shared its pixels with
        // the canvas, (10, 10) would read red below.
        const PixelImage before = c.image();
        if (clearFirst) c.clear();
        c.drawLine(5, 10, 25, 10, kRed);
        EXPECT_EQ(before.pixel(10, 10), kBack.word()) << clearFirst;
        EXPECT_EQ(c.image().pixel(10, 10), kRed.word()) << clearFirst;
    }
}

TEST(PixelCanvas, ThePictureLiesUnderTheDrawingAtTheTopLeft) {
    PixelCanvas c(8, 4, kBack);
    PixelImage picture(3, 2, kBlue);
    picture.setPixel(2, 1, 0xff010203u);
    c.setPicture(picture);
    c.drawLine(0, 3, 7, 3, kRed);
    PixelImage want(8, 4, kBack.word());
    want.paste(picture);
    // x stops at 6 since a line leaves out its end: from 0 to 7 it colours seven pixels, and (7,
    // 3) keeps the background.
    for (int x = 0; x < 7; ++x) want.setPixel(x, 3, kRed.word());
    EXPECT_TRUE(samePixels(c.image(), want));

    // A new background keeps the picture and erases the lines; so does a clear.
    c.setBackground(Rgb{0, 128, 0});
    PixelImage green(8, 4, Rgb{0, 128, 0}.word());
    green.paste(picture);
    EXPECT_TRUE(samePixels(c.image(), green));
    c.drawLine(0, 3, 7, 3, kRed);
    c.clear();
    EXPECT_TRUE(samePixels(c.image(), green));
    EXPECT_TRUE(c.hasPicture());

    c.removePicture();
    EXPECT_FALSE(c.hasPicture());
    EXPECT_TRUE(samePixels(c.image(), PixelImage(8, 4, Rgb{0, 128, 0}.word())));

    PixelCanvas small(2, 1, kBack);  // a larger picture is cut at the edges
    small.setPicture(picture);
    EXPECT_TRUE(samePixels(small.image(), PixelImage(2, 1, kBlue)));
}

TEST(PixelCanvas, ModesAndPenWidthApplyToLines) {
    PixelCanvas c(20, 20, Rgb{255, 255, 255});
    c.setPenWidth(0);
    EXPECT_EQ(c.penWidth(), 1) << "a width below one is one";
    c.setPenWidth(3);
    c.setMode(DrawMode::Nop);
    (void)c.takeDirty();
    c.drawLine(2, 10, 18, 10, kRed);
    EXPECT_TRUE(c.takeDirty().empty());
    EXPECT_TRUE(samePixels(c.image(), PixelImage(20, 20, 0xffffffffu)));
    c.setMode(DrawMode::Invert);
    c.drawLine(2, 10, 18, 10, kRed);
    // Inverting white gives black with the alpha kept. Width 3 covers rows 9 to 11, so row 12 is
    // still white, and the exclusive y1 must be at least 12.
    EXPECT_EQ(c.image().pixel(10, 9), 0xff000000u);
    EXPECT_EQ(c.image().pixel(10, 11), 0xff000000u) << "three pixels across";
    EXPECT_EQ(c.image().pixel(10, 12), 0xffffffffu);
    const PixelRect d = c.takeDirty();
    EXPECT_TRUE(d.x0 <= 2 && d.x1 >= 18 && d.y0 <= 9 && d.y1 >= 12);
    EXPECT_TRUE(c.takeDirty().empty()) << "taken once";
}

TEST(PixelCanvas, UnwatchedTheLinesAreTheSameAndEverythingCountsAsChanged) {
    PixelCanvas watched(30, 20, kBack), unwatched(30, 20, kBack);
    unwatched.watchChanges(false);
    for (PixelCanvas* c : {&watched, &unwatched}) {
        c->setPenWidth(4);
        c->drawLine(3, 4, 26, 15, kRed);
        c->setMode(DrawMode::Invert);
        c->drawLine(2, 17, 20, 1, kRed);
    }
    EXPECT_TRUE(samePixels(watched.image(), unwatched.image()));
    auto whole = [](PixelRect d, int w, int h) { return d.x0 == 0 && d.y0 == 0 && d.x1 == w && d.y1 == h; };
    EXPECT_TRUE(whole(unwatched.takeDirty(), 30, 20));
    EXPECT_TRUE(whole(unwatched.takeDirty(), 30, 20)) << "every time";
    ASSERT_TRUE(unwatched.growTo(50, 20));
    EXPECT_TRUE(whole(unwatched.takeDirty(), 50, 20));
    // Watched again, nothing drawn meanwhile is missed.
    unwatched.watchChanges(true);
    // Turning the watch on must report the whole canvas once, because changes made while unwatched
    // were not told apart; the take after that starts from nothing.
    EXPECT_TRUE(whole(unwatched.takeDirty(), 50, 20));
    EXPECT_TRUE(unwatched.takeDirty().empty());
}

TEST(PixelCanvas, GrowingKeepsTheDrawingAndNeverShrinks) {
    PixelCanvas c(40, 30, kBack);
    c.drawLine(5, 10, 25, 10, kRed);
    (void)c.takeDirty();
    // The sides grow separately: asking for 80 by 20 on 40 by 30 widens to 80 and leaves the
    // height at 30. A request smaller on both sides still returns true.
    EXPECT_TRUE(c.growTo(80, 20));
    ASSERT_EQ(c.image().width(), 80);
    ASSERT_EQ(c.image().height(), 30);
    EXPECT_EQ(c.image().pixel(10, 10), kRed.word());
    EXPECT_EQ(c.image().pixel(70, 25), kBack.word());
    const PixelRect d = c.takeDirty();
    EXPECT_TRUE(d.x0 == 0 && d.y0 == 0 && d.x1 == 80 && d.y1 == 30) << "all of it shows again";
    c.drawLine(60, 5, 75, 5, kRed);  // the new area takes drawing
    EXPECT_EQ(c.image().pixel(65, 5), kRed.word());
    EXPECT_TRUE(c.growTo(10, 10));
    EXPECT_EQ(c.image().width(), 80);
    EXPECT_EQ(c.image().height(), 30);
}

TEST(PixelCanvas, GrowsNoFurtherThanThePictureLimit) {
    PixelCanvas c(40, 30, kBack);
    c.drawLine(5, 10, 25, 10, kRed);
    EXPECT_TRUE(c.growTo(30000, 2));
    EXPECT_EQ(c.image().width(), kMaxPictureSide);
    EXPECT_EQ(c.image().height(), 30);
    // The largest int is cut to the limit as 30000 was, while the height still grows from 30 to
    // 31.
    EXPECT_TRUE(c.growTo(std::numeric_limits<int>::max(), 31));
    EXPECT_EQ(c.image().width(), kMaxPictureSide);
    EXPECT_EQ(c.image().height(), 31);
    EXPECT_EQ(c.image().pixel(10, 10), kRed.word());
}

// The web page keeps in the browser every file a save wrote, and only those.
TEST(PixelCanvas, TheSaveObserverHearsOfEveryFileWrittenWhole) {
    testing::TempFolder folder;
    PixelCanvas c(8, 8, kBack);
    std::vector<std::string> heard;
    c.onSaved([&heard](const std::string& path) { heard.push_back(path); });
    const std::string good = (folder.path() / "A.bmp").string();
    const std::string noFolder = (folder.path() / "nada" / "B.bmp").string();
    EXPECT_TRUE(c.save(good).ok);
    EXPECT_FALSE(c.save(noFolder).ok);
    EXPECT_TRUE(c.save(good).ok);
    EXPECT_EQ(heard, (std::vector<std::string>{good, good}));
}

// The undo history's area is its own: the shells' repaints take theirs
// without emptying it, and a second reader's mark does not pass for the first.
TEST(PixelCanvas, ChangesSinceAMarkAreKeptApartFromTheDirtyArea) {
    PixelCanvas c(40, 30, kBack);
    std::uint64_t mark = 0, other = 0;
    PixelRect area;
    auto whole = [&](int w, int h) { return area.x0 == 0 && area.y0 == 0 && area.x1 == w && area.y1 == h; };
    EXPECT_FALSE(c.changedSince(mark, area)) << "nothing known before the first look";
    EXPECT_TRUE(whole(40, 30));
    EXPECT_TRUE(c.changedSince(mark, area));
    EXPECT_TRUE(area.empty());
    c.setPenWidth(5);
    c.drawLine(10, 10, 20, 12, kRed);
    (void)c.takeDirty();
    ASSERT_TRUE(c.changedSince(mark, area));
    EXPECT_TRUE(area.x0 <= 8 && area.x1 >= 22 && area.y0 <= 8 && area.y1 >= 14) << "the pen's width included";
    c.setMode(DrawMode::Nop);
    c.drawLine(0, 0, 39, 29, kRed);
    ASSERT_TRUE(c.changedSince(mark, area));
    EXPECT_TRUE(area.empty()) << "a line that draws nothing";
    EXPECT_FALSE(c.changedSince(other, area)) << "another reader";
    EXPECT_FALSE(c.changedSince(mark, area)) << "the first one's mark is now stale";
    const std::vector<std::pair<const char*, std::function<void()>>> everything = {
        {"clear", [&] { c.clear(); }},
        {"background", [&] { c.setBackground(kRed); }},
        {"picture", [&] { c.setPicture(PixelImage(3, 3, kBlue)); }},
        {"no picture", [&] { c.removePicture(); }},
        {"restore", [&] { c.restore(c.snapshot()); }},
        {"grown", [&] { ASSERT_TRUE(c.growTo(50, 30)); }},
    };
    for (const auto& [what, change] : everything) {
        (void)c.changedSince(mark, area);  // a fresh mark
        change();
        EXPECT_FALSE(c.changedSince(mark, area)) << what;
        EXPECT_TRUE(whole(c.image().width(), c.image().height())) << what;
    }
}

}  // namespace
}  // namespace pintaluz

