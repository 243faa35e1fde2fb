#include "interpreter/turtle_walk.h"

#include <algorithm>
#include <cmath>

#include "engine/trig.h"

namespace pintaluz {
namespace {

struct Pace {
    double pixelsPerSecond, degreesPerSecond, shortestS, longestS;
};

// «Devagar» walks FRENTE 100 in a second and turns DIREITA 90 in half of
// one; «Normal» four times as fast. A very long line is hurried so that a
// lesson goes on; even a colour change is given a moment to be seen.
constexpr Pace paceOf(Speed s) {
    return s == Speed::Slow ? Pace{100, 180, 0.15, 4.0} : Pace{400, 720, 0.04, 1.0};
}

constexpr double kPi = 3.14159265358;

// The arrow `from` turned by `degrees` about its pivot, then moved by (dx, dy).
Sprite turned(const Sprite& from, double sin, double cos, double dx, double dy) {
    Sprite out = from;
    const double px = from[0].x1, py = from[0].y1;
    auto place = [&](float& x, float& y) {
        const double rx = x - px, ry = y - py;
        x = float(px + rx * cos - ry * sin + dx);
        y = float(py + rx * sin + ry * cos + dy);
    };
    for (LineShape& l : out) {
        place(l.x1, l.y1);
        place(l.x2, l.y2);
    }
    return out;
}

double farFrom(const Sprite& a, const Sprite& b) {
    double d = 0;
    for (std::size_t i = 1; i < a.size(); ++i)
        d += std::fabs(a[i].x1 - b[i].x1) + std::fabs(a[i].y1 - b[i].y1) + std::fabs(a[i].x2 - b[i].x2) +
             std::fabs(a[i].y2 - b[i].y2);
    return d;
}

PixelRect clipTo(PixelRect r, const PixelImage& image) {
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, image.width());
    r.y1 = std::min(r.y1, image.height());
    if (r.x1 < r.x0) r.x1 = r.x0;
    if (r.y1 < r.y0) r.y1 = r.y0;
    return r;
}

}  // namespace

void TurtleWalk::before(const Engine& e, const PixelImage* canvas) {
    from_ = e.turtle();
    headingFrom_ = e.state.heading;
    if (canvas && (!beforeValid_ || before_.width() != canvas->width() || before_.height() != canvas->height())) {
        before_ = *canvas;
        beforeValid_ = true;
    }
}

void TurtleWalk::after(const Engine& e, const PixelImage* canvas, std::int64_t nowNs, Speed speed) {
    to_ = e.turtle();
    headingTo_ = e.state.heading;
    const double x0 = from_[0].x1, y0 = from_[0].y1, dx = double(to_[0].x1) - x0, dy = double(to_[0].y1) - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double turn = std::fmod(double(headingTo_) - double(headingFrom_), 360.0);
    moved_ = std::isfinite(length) && length > 0;
    const bool turned = std::isfinite(turn) && turn != 0;
    drewElse_ = !moved_ && !turned;

    const Pace pace = paceOf(speed);
    double seconds = pace.shortestS;
    if (moved_) seconds = std::max(seconds, length / pace.pixelsPerSecond);
    if (turned) seconds = std::max(seconds, std::fabs(turn) / pace.degreesPerSecond);
    seconds = std::min(seconds, pace.longestS);
    walking_ = true;
    startNs_ = nowNs;
    endNs_ = nowNs + std::int64_t(seconds * 1e9);

    area_ = PixelRect{};
    if (moved_ && canvas && std::fabs(x0) < 1e6 && std::fabs(y0) < 1e6 && std::fabs(dx) < 1e6 && std::fabs(dy) < 1e6) {
        // A move draws within its pen's width of the line.
        const int margin = e.host.canvas().penWidth() / 2 + 2;
        const double x1 = x0 + dx, y1 = y0 + dy;
        area_ = clipTo(PixelRect{int(std::floor(std::min(x0, x1))) - margin, int(std::floor(std::min(y0, y1))) - margin,
                                 int(std::ceil(std::max(x0, x1))) + margin + 1,
                                 int(std::ceil(std::max(y0, y1))) + margin + 1},
                       *canvas);
    } else if (moved_) {
        moved_ = false;  // far off the canvas: only the arrow is seen, if at all
    }
}

void TurtleWalk::keep(const PixelImage& canvas, PixelRect r) {
    for (int y = r.y0; y < r.y1; ++y) std::copy(canvas.row(y) + r.x0, canvas.row(y) + r.x1, before_.row(y) + r.x0);
}

void TurtleWalk::finish(const PixelImage* canvas) {
    if (!walking_) return;
    walking_ = false;
    if (drewElse_ || !canvas) beforeValid_ = false;
    else if (moved_ && beforeValid_) keep(*canvas, area_);
}

bool TurtleWalk::frame(std::int64_t nowNs, const PixelImage* canvas) {
    if (!walking_) return false;
    if (nowNs >= endNs_) {
        finish(canvas);
        return false;
    }
    const double p = double(nowNs - startNs_) / double(endNs_ - startNs_);
    if (canvas) {
        if (shown_.width() != canvas->width() || shown_.height() != canvas->height()) shown_ = *canvas;
        else shown_.paste(*canvas);
    }
    const double x0 = from_[0].x1, y0 = from_[0].y1, dx = double(to_[0].x1) - x0, dy = double(to_[0].y1) - y0;
    if (canvas && moved_ && beforeValid_) {
        // A pixel the move changed shows once the arrow has passed it.
        const double inv = 1.0 / (dx * dx + dy * dy);
        for (int y = area_.y0; y < area_.y1; ++y) {
            const std::uint32_t* now = canvas->row(y);
            const std::uint32_t* was = before_.row(y);
            std::uint32_t* out = shown_.row(y);
            for (int x = area_.x0; x < area_.x1; ++x)
                if (now[x] != was[x] && ((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) * inv > p) out[x] = was[x];
        }
    }
    // The arrow part of the way, turned part of its turn, the same way the
    // turn went on the screen.
    const double turn = std::fmod(double(headingTo_) - double(headingFrom_), 360.0);
    double s = 0, c = 1;
    if (std::isfinite(turn) && turn != 0) {
        double s1 = 0, c1 = 1;
        crSinCos(turn * kPi / 180, s1, c1);
        const bool clockwise = farFrom(turned(from_, s1, c1, dx, dy), to_) <= farFrom(turned(from_, -s1, c1, dx, dy), to_);
        crSinCos(p * turn * kPi / 180, s, c);
        if (!clockwise) s = -s;
    }
    shownArrow_ = turned(from_, s, c, p * dx, p * dy);
    return true;
}

}  // namespace pintaluz
