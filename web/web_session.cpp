#include "web/web_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/commands.h"
#include "interpreter/hints.h"
#include "platform/cp1252.h"

namespace pintaluz::web {
namespace {

// Work between two looks at the clock, and most primitives in it.
constexpr double kChunkMs = 0.1;
constexpr std::uint64_t kMaxChunk = 4096;
constexpr std::size_t kRgbaBytes = std::size_t(design::kCanvasWidth) * design::kCanvasHeight * 4;

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// 0xffRRGGBB words to the RGBA bytes of an ImageData, over one rectangle.
void toRgba(const PixelImage& image, const PixelRect& r, std::uint8_t* out) {
    for (int y = r.y0; y < r.y1; ++y) {
        const std::uint32_t* src = image.row(y);
        std::uint8_t* dst = out + (std::size_t(y) * std::size_t(image.width()) + std::size_t(r.x0)) * 4;
        for (int x = r.x0; x < r.x1; ++x) {
            const std::uint32_t w = src[x];
            *dst++ = std::uint8_t(w >> 16);
            *dst++ = std::uint8_t(w >> 8);
            *dst++ = std::uint8_t(w);
            *dst++ = std::uint8_t(w >> 24);
        }
    }
}

PixelRect clipToCanvas(PixelRect r) {
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, design::kCanvasWidth);
    r.y1 = std::min(r.y1, design::kCanvasHeight);
    return r;
}

}  // namespace

WebSession::WebSession()
    : canvasRgba_(kRgbaBytes, 0),
      arrowRgba_(kRgbaBytes, 0),
      arrow_(design::kCanvasWidth, design::kCanvasHeight, 0),
      dots_(design::kCanvasWidth, design::kCanvasHeight, 0) {
    restart();
}

void WebSession::restart() {
    PixelCanvas& c = host_.storedCanvas().pixelCanvas();
    c.setPenWidth(1);
    c.setMode(DrawMode::Copy);
    c.removePicture();
    c.setBackground(design::kBackground);
    host_.messages().clear();
    box_.fromPage(std::string());
    typedMeanwhile_.clear();
    history_.clear();
    engine_ = std::make_unique<Engine>(host_);
    startUp(*engine_);
    firstFrame_ = true;
}

void WebSession::setUserName(const std::string& utf8) {
    engine_->state.userName = cp1252::fromUtf8(utf8);  // exactly as typed
}

KeyOutcome WebSession::keyPress(char32_t cp, const std::string& boxUtf8) {
    KeyOutcome out;
    const auto byte = cp == U'\r' ? std::optional<std::uint8_t>(13) : cp1252::fromUnicode(cp);
    if (!byte) return out;  // not in the character set: the key does nothing
    std::uint8_t code = *byte;
    if (figureRunning()) {
        code = upperCaseKey(code);
        if (code != 13) typedMeanwhile_ += char(code);
        return out;
    }
    box_.fromPage(cp1252::fromUtf8(boxUtf8));
    box_.takeChanged();  // the page has shown the end of the last figure's line
    if (code == 13) history_.beforeLine(*engine_);
    LineReport report;
    out.ranLine = KeyPress(*engine_, box_, code, &report);
    if (out.ranLine) {
        if (auto hint = hintFor(report)) out.hint = std::move(*hint);
        if (!figureRunning()) finishLine(box_);
    }
    if (code != 0) out.insert = cp1252::toUnicode(code);
    out.boxChanged = box_.takeChanged();
    return out;
}

bool WebSession::runSlice(double ms) {
    Figure& f = engine_->figure;
    const double start = nowMs();
    double at = start;
    while (f.running()) {
        f.run(*engine_, chunk_);
        // Primitives differ a thousandfold in cost: keep a chunk between the
        // clock's looks near a tenth of a millisecond, down to one primitive.
        const double now = nowMs(), took = now - at;
        at = now;
        if (took > kChunkMs * 2 && chunk_ > 1) chunk_ /= 2;
        else if (took < kChunkMs / 2 && chunk_ < kMaxChunk) chunk_ *= 2;
        if (at - start >= ms) break;
    }
    if (f.running()) return true;
    endLine();
    return false;
}

void WebSession::stopFigure() {
    if (!figureRunning()) return;
    engine_->figure.stop();
    endLine();
}

// The end of a line that ran a figure: the box is emptied, and what was
// typed meanwhile goes in.
void WebSession::endLine() {
    finishLine(box_);
    if (!typedMeanwhile_.empty()) {
        box_.setText(typedMeanwhile_);
        typedMeanwhile_.clear();
    }
}

std::string WebSession::boxText() const { return cp1252::toUtf8(box_.text()); }

void WebSession::drawArrow(PixelRect& bounds) {
    arrow_.fill(0);
    const PixelView view = arrow_.view();
    for (std::size_t i = 1; i < engine_->turtle.size(); ++i) {
        const LineShape& l = engine_->turtle[i];
        if (!l.visible) continue;
        // A turtle far off the canvas cannot show; keep the raster's numbers small.
        constexpr float kFar = 1e6f;
        if (!(std::fabs(l.x1) < kFar && std::fabs(l.y1) < kFar && std::fabs(l.x2) < kFar && std::fabs(l.y2) < kFar))
            continue;
        if (l.style == LineStyle::Solid) {
            bounds.unite(drawLine(view, l.x1, l.y1, l.x2, l.y2, l.color.word(), 1, DrawMode::Copy));
            continue;
        }
        // Dotted: every other pixel along the line's longer direction, which
        // the walk advances by exactly one at each step.
        const PixelRect r = drawLine(dots_.view(), l.x1, l.y1, l.x2, l.y2, l.color.word(), 1, DrawMode::Copy);
        const bool alongX = std::fabs(l.x2 - l.x1) >= std::fabs(l.y2 - l.y1);
        for (int y = r.y0; y < r.y1; ++y) {
            std::uint32_t* src = dots_.row(y);
            std::uint32_t* dst = arrow_.row(y);
            for (int x = r.x0; x < r.x1; ++x) {
                if (src[x] && ((alongX ? x : y) & 1) == 0) dst[x] = src[x];
                src[x] = 0;
            }
        }
        bounds.unite(r);
    }
}

WebSession::Frame WebSession::frame() {
    Frame f;
    PixelCanvas& c = host_.storedCanvas().pixelCanvas();
    f.canvas = clipToCanvas(c.takeDirty());
    if (firstFrame_) f.canvas = PixelRect{0, 0, design::kCanvasWidth, design::kCanvasHeight};
    if (!f.canvas.empty()) toRgba(c.image(), f.canvas, canvasRgba_.data());
    PixelRect now;
    drawArrow(now);
    now = clipToCanvas(now);
    f.arrow = firstFrame_ ? PixelRect{0, 0, design::kCanvasWidth, design::kCanvasHeight} : shownArrow_;
    f.arrow.unite(now);
    shownArrow_ = now;
    firstFrame_ = false;
    if (!f.arrow.empty()) toRgba(arrow_, f.arrow, arrowRgba_.data());
    return f;
}

}  // namespace pintaluz::web
