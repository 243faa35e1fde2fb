#include "shell/canvas_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace pintaluz {

CanvasView::CanvasView(const ImageCanvas& canvas, const Sprite& turtle, QWidget* parent)
    : QWidget(parent), canvas_(canvas), turtle_(turtle) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("canvas"));
}

QRect CanvasView::arrowBounds() const {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    bool any = false;
    for (std::size_t i = 1; i < turtle_.size(); ++i) {
        const LineShape& l = turtle_[i];
        if (!l.visible) continue;
        any = true;
        x0 = std::min({x0, double(l.x1), double(l.x2)});
        y0 = std::min({y0, double(l.y1), double(l.y2)});
        x1 = std::max({x1, double(l.x1), double(l.x2)});
        y1 = std::max({y1, double(l.y1), double(l.y2)});
    }
    if (!any) return {};
    // Far outside the widget the arrow cannot show: clamp before converting.
    auto clampD = [](double v) { return std::clamp(v, -1e6, 1e6); };
    const int l = int(std::floor(clampD(x0))) - 2, t = int(std::floor(clampD(y0))) - 2;
    const int r = int(std::ceil(clampD(x1))) + 2, b = int(std::ceil(clampD(y1))) + 2;
    return QRect(QPoint(l, t), QPoint(r, b)).intersected(rect());
}

void CanvasView::presentChanges(PixelRect d) {
    QRegion region;
    if (!d.empty()) region += QRect(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
    const QRect arrow = arrowBounds();
    region += lastArrow_;
    region += arrow;
    lastArrow_ = arrow;
    if (!region.isEmpty()) update(region);
}

void CanvasView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r, canvas_.image(), r);
    const Rgb b = canvas_.background();
    const QColor bg(b.r, b.g, b.b);
    p.fillRect(r.intersected(QRect(QPoint(canvas_.image().width(), 0), size())), bg);
    p.fillRect(r.intersected(QRect(QPoint(0, canvas_.image().height()), size())), bg);
    for (std::size_t i = 1; i < turtle_.size(); ++i) {
        const LineShape& l = turtle_[i];
        if (!l.visible) continue;
        QPen pen(QColor(l.color.r, l.color.g, l.color.b));
        pen.setWidth(1);
        pen.setStyle(l.style == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
        p.setPen(pen);
        p.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    }
    lastArrow_ = arrowBounds();
}

}  // namespace pintaluz
