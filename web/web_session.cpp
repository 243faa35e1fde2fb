#include "web/web_session.h"

#include <algorithm>

#include "platform/cp1252.h"
#include "platform/design.h"

namespace pintaluz::web {
namespace {

constexpr std::size_t kRgbaBytes = std::size_t(design::kCanvasWidth) * design::kCanvasHeight * 4;
constexpr PixelRect kWholeCanvas{0, 0, design::kCanvasWidth, design::kCanvasHeight};

// 0xAARRGGBB words to the RGBA bytes of an ImageData, over one rectangle.
void toRgba(const PixelImage& image, const PixelRect& r, std::uint8_t* out) {
    for (int y = r.y0; y < r.y1; ++y) {
        const std::uint32_t* src = image.row(y);
        std::uint8_t* dst = out + (std::size_t(y) * std::size_t(design::kCanvasWidth) + std::size_t(r.x0)) * 4;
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
    // The page is the window at its design size, as pintaluz-lote takes it
    // by default: the same centre, so the same pixels.
    : host_(design::kCanvasWidth, design::kCanvasHeight, kDrawingsFolder),
      lines_(host_, clock_),
      canvasRgba_(kRgbaBytes, 0),
      arrowRgba_(kRgbaBytes, 0),
      arrow_(design::kCanvasWidth, design::kCanvasHeight) {
    host_.pixelCanvas().onSaved([this](const std::string& path) { written_.push_back(path); });
    // The page names its downloads after the last SALVAR or ABRIR.
    LineSession::Keeping keeping;
    keeping.endedLines = true;
    lines_.keep(keeping);
    lines_.start();
}

void WebSession::restart() {
    lines_.restart();
    host_.takeMessages();
    // The arrow at home while the name is asked, as at start-up.
    lines_.start();
    firstFrame_ = true;
}

void WebSession::setUserName(const std::string& utf8) {
    lines_.engine().state.userName = cp1252::fromUtf8(utf8);  // exactly as typed
}

WebSession::Frame WebSession::frame() {
    Frame f;
    PixelCanvas& c = host_.pixelCanvas();
    // At a slower speed the walk's picture stands in the canvas's place while
    // a primitive is shown; where it differed is put again when it ends.
    const auto walk = lines_.walkFrame();
    PixelRect area = c.takeDirty();
    area.unite(walkArea_);
    walkArea_ = walk ? walk->area : PixelRect{};
    area.unite(walkArea_);
    f.canvas = clipToCanvas(area);
    if (firstFrame_) f.canvas = kWholeCanvas;
    if (!f.canvas.empty()) toRgba(walk ? walk->canvas : c.image(), f.canvas, canvasRgba_.data());
    const PixelRect now = clipToCanvas(arrow_.draw(walk ? walk->arrow : lines_.engine().turtle()));
    f.arrow = firstFrame_ ? kWholeCanvas : shownArrow_;
    f.arrow.unite(now);
    shownArrow_ = now;
    firstFrame_ = false;
    if (!f.arrow.empty()) toRgba(arrow_.image(), f.arrow, arrowRgba_.data());
    return f;
}

}  // namespace pintaluz::web
