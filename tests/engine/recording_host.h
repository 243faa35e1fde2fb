#pragma once
// A host for engine tests: the real headless pixels, plus a record of every
// line the engine hands to the canvas and every message it shows.

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/commands.h"
#include "engine/turtle_state.h"
#include "platform/headless/headless_host.h"
#include "platform/design.h"
#include "platform/pixel_canvas.h"
#include "tests/engine/reference_turtle.h"
#include "tests/support/pixels.h"

namespace pintaluz::testing {

// Coordinates stay the floats passed to drawLine, before the pixel canvas handles them. Width and
// mode are those in force at that call, so a later change of pen leaves earlier entries alone.
struct DrawnLine {
    float x1, y1, x2, y2;
    Rgb color;
    int width;
    DrawMode mode;
};

class RecordingCanvas final : public Canvas {
public:
    RecordingCanvas()
        : image_(design::kCanvasWidth, design::kCanvasHeight, design::kBackground) {}

    void drawLine(float x1, float y1, float x2, float y2, Rgb color) override {
        // The call carries no width or mode, so both come from image_, which holds the only copy
        // of these settings.
        lines.push_back(DrawnLine{x1, y1, x2, y2, color, image_.penWidth(), image_.mode()});
        image_.drawLine(x1, y1, x2, y2, color);
    }
    void setPenWidth(int width) override { image_.setPenWidth(width); }
    int penWidth() const override { return image_.penWidth(); }
    void setMode(DrawMode mode) override { image_.setMode(mode); }
    DrawMode mode() const override { return image_.mode(); }
    void clear() override {
        // Counts calls, whether or not there was anything to wipe. The recorded lines stay, so
        // lines may list strokes the image no longer shows.
        ++clears;
        image_.clear();
    }
    void setBackground(Rgb color) override { image_.setBackground(color); }
    Rgb background() const override { return image_.background(); }
    void removePicture() override { image_.removePicture(); }
    bool hasPicture() const override { return image_.hasPicture(); }
    Result loadPicture(const std::string& path) override { return image_.loadPicture(path); }
    Result save(const std::string& path) const override { return image_.save(path); }
    CanvasSnapshot snapshot() const override { return image_.snapshot(); }
    // Only the image goes back: lines and clears keep what they gathered after the snapshot was
    // taken.
    void restore(const CanvasSnapshot& s) override { image_.restore(s); }

    // Drawing directly on this image bypasses the log.
    PixelCanvas& image() { return image_; }
    const PixelCanvas& image() const { return image_; }

    std::vector<DrawnLine> lines;
    int clears = 0;

private:
    PixelCanvas image_;
};

class RecordingHost final : public Host {
public:
    explicit RecordingHost(int outerWidth = 614, int outerHeight = 408)
        : outerWidth_(outerWidth), outerHeight_(outerHeight) {}

    Canvas& canvas() override { return canvas_; }
    const Canvas& canvas() const override { return canvas_; }
    void messageBox(const std::string& textUtf8) override { messages.push_back(textUtf8); }
    WindowMetrics metrics() const override {
        // A set value wins over the pixel size, which lets a test report sizes that are no whole
        // number of pixels, or another scale than 15.
        if (twips) return *twips;
        // At 15 twips to the pixel the default 614 by 408 becomes 9210 by 6120, the same size
        // ref::started assumes.
        return WindowMetrics{float(outerWidth_) * 15.0f, float(outerHeight_) * 15.0f, 15.0f, 15.0f};
    }
    std::string appFolder() const override { return "/nonexistent-pintaluz-folder"; }
    void repaintNow() override { ++repaints; }

    // The engine is not told; the new size shows at the next metrics() call, and not even then
    // while twips is set.
    void setOuterSize(int w, int h) {
        outerWidth_ = w;
        outerHeight_ = h;
    }
    RecordingCanvas& recorder() { return canvas_; }
    const RecordingCanvas& recorder() const { return canvas_; }

    std::vector<std::string> messages;
    int repaints = 0;
    std::optional<WindowMetrics> twips;  // when set, reported instead of the pixel size

private:
    RecordingCanvas canvas_;
    int outerWidth_;
    int outerHeight_;
};

// An engine after start-up, with its own recording host.
struct Fixture {
    explicit Fixture(int outerWidth = 614, int outerHeight = 408) : host(outerWidth, outerHeight), e(host) {
        startUp(e);
    }
    // host must stay declared before e: members are built in this order, and e is constructed from
    // host.
    RecordingHost host;
    Engine e;
};

// Plain == would take 0.0 and -0.0 as equal and a NaN as unequal to itself; the patterns
// (0x00000000 and 0x80000000 for the zeros) tell them apart.
inline std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Same float down to the last bit (and the sign of zero).
#define EXPECT_SAME_FLOAT(a, b)                                                                      \
    EXPECT_EQ(::pintaluz::testing::bits(a), ::pintaluz::testing::bits(b))                             \
        << #a " = " << ::testing::PrintToString(a) << ", " #b " = " << ::testing::PrintToString(b)

// The position, the heading, the origin and every end point of the arrow
// against the reference model, bit for bit.
inline void expectArrowIs(const Engine& e, const ref::Turtle& t) {
    EXPECT_SAME_FLOAT(e.state.posX, t.posX);
    EXPECT_SAME_FLOAT(e.state.posY, t.posY);
    EXPECT_SAME_FLOAT(e.state.heading, t.heading);
    EXPECT_SAME_FLOAT(e.state.originX, t.originX);
    EXPECT_EQ(e.state.originY, t.originY);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("turtle line " + std::to_string(i));
        EXPECT_SAME_FLOAT(e.turtle()[i].x1, t.line[i].x1);
        EXPECT_SAME_FLOAT(e.turtle()[i].y1, t.line[i].y1);
        EXPECT_SAME_FLOAT(e.turtle()[i].x2, t.line[i].x2);
        EXPECT_SAME_FLOAT(e.turtle()[i].y2, t.line[i].y2);
    }
}

// Two engines in the same state: every field, every end point of the arrow,
// the canvas settings and its pixels.
inline void expectSameEngine(Engine& a, Engine& b) {
    const TurtleState &s = a.state, &t = b.state;
    EXPECT_SAME_FLOAT(s.posX, t.posX);
    EXPECT_SAME_FLOAT(s.posY, t.posY);
    EXPECT_SAME_FLOAT(s.heading, t.heading);
    EXPECT_SAME_FLOAT(s.originX, t.originX);
    EXPECT_EQ(s.originY, t.originY);
    EXPECT_EQ(s.penColor, t.penColor);
    EXPECT_EQ(s.backgroundColor, t.backgroundColor);
    EXPECT_EQ(s.userName, t.userName);
    EXPECT_EQ(s.hintCount, t.hintCount);
    for (std::size_t i = 0; i < a.turtle().size(); ++i) {
        SCOPED_TRACE("turtle line " + std::to_string(i));
        const LineShape &l = a.turtle()[i], &m = b.turtle()[i];
        EXPECT_SAME_FLOAT(l.x1, m.x1);
        EXPECT_SAME_FLOAT(l.y1, m.y1);
        EXPECT_SAME_FLOAT(l.x2, m.x2);
        EXPECT_SAME_FLOAT(l.y2, m.y2);
        EXPECT_EQ(l.visible, m.visible);
        EXPECT_EQ(l.color, m.color);
        EXPECT_EQ(l.style, m.style);
    }
    Canvas &c = a.host.canvas(), &d = b.host.canvas();
    EXPECT_EQ(c.background(), d.background());
    EXPECT_EQ(c.penWidth(), d.penWidth());
    EXPECT_EQ(c.mode(), d.mode());
    EXPECT_EQ(c.hasPicture(), d.hasPicture());
    auto* ra = dynamic_cast<RecordingCanvas*>(&c);
    auto* rb = dynamic_cast<RecordingCanvas*>(&d);
    if (ra && rb) {
        EXPECT_TRUE(samePixels(ra->image().image(), rb->image().image()));
    }
}

}  // namespace pintaluz::testing
