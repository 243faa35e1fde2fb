#include "shell/canvas_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/design.h"
#include "platform/qt/image_canvas.h"

namespace pintaluz {
namespace {

// The notes: light paper with a dark border, over the canvas's lower left
// corner, just above the command box where the child is looking.
constexpr int kNoteMargin = 6;
constexpr int kNotePadding = 5;
constexpr int kNoteGap = 4;
const QColor kNotePaper(255, 250, 205);
const QColor kNoteInk(40, 40, 40);

QFont NoteFont(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(std::max<qreal>(base.pointSizeF(), 10.0));
    return f;
}

}  // namespace

CanvasView::CanvasView(const PixelCanvas& canvas, const Sprite& turtle, QWidget* parent)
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
    region += shownArrow_;
    region += arrow;
    // The update paints the arrow here and nowhere else.
    shownArrow_ = arrow;
    if (!region.isEmpty()) update(region);
}

void CanvasView::setHint(const QString& text) {
    if (text == hint_) return;
    hint_ = text;
    layoutNotes();
}

void CanvasView::setDrawingNote(const QString& text) {
    if (text == drawingNote_) return;
    drawingNote_ = text;
    layoutNotes();
}

void CanvasView::layoutNotes() {
    const QRect before = notesRect_;
    notesRect_ = {};
    const QFontMetrics fm(NoteFont(font()));
    const int maxWidth = design::kCanvasWidth - 2 * kNoteMargin - 2 * kNotePadding;
    int bottom = design::kCommandBox.y - kNoteMargin;
    // The drawing note nearest the box, the hint above it.
    for (Note& n : notes_) {
        n.rect = {};
        if (n.text->isEmpty()) continue;
        const QRect t = fm.boundingRect(QRect(0, 0, maxWidth, 1000), Qt::TextWordWrap, *n.text);
        n.rect = QRect(kNoteMargin, bottom - t.height() - 2 * kNotePadding, t.width() + 2 * kNotePadding,
                       t.height() + 2 * kNotePadding);
        notesRect_ |= n.rect;
        bottom = n.rect.top() - kNoteGap;
    }
    update(before | notesRect_);
}

void CanvasView::paintNotes(QPainter& p) const {
    p.setFont(NoteFont(font()));
    p.setPen(kNoteInk);
    p.setBrush(kNotePaper);
    for (const Note& n : notes_) {
        if (n.rect.isEmpty()) continue;
        p.drawRect(n.rect.adjusted(0, 0, -1, -1));
        p.drawText(n.rect.adjusted(kNotePadding, kNotePadding, -kNotePadding, -kNotePadding), Qt::TextWordWrap,
                   *n.text);
    }
}

void CanvasView::paintArrow(QPainter& p, const QRect& exposed) const {
    const QRect bounds = arrowBounds().intersected(exposed);
    if (bounds.isEmpty()) return;
    // The arrow is drawn in canvas pixels and then shown as the canvas is,
    // so on a dense screen it has the drawing's thickness, not a hairline.
    QImage overlay(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    QPainter o(&overlay);
    o.setRenderHint(QPainter::Antialiasing, false);
    o.translate(-bounds.topLeft());
    for (std::size_t i = 1; i < turtle_.size(); ++i) {
        const LineShape& l = turtle_[i];
        if (!l.visible) continue;
        // A turtle far off the canvas cannot show; keep the painter's numbers small.
        constexpr float kFar = 1e6f;
        if (!(std::fabs(l.x1) < kFar && std::fabs(l.y1) < kFar && std::fabs(l.x2) < kFar && std::fabs(l.y2) < kFar))
            continue;
        QPen pen(QColor(l.color.r, l.color.g, l.color.b));
        pen.setWidth(1);
        pen.setStyle(l.style == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
        o.setPen(pen);
        o.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    }
    o.end();
    p.drawImage(bounds.topLeft(), overlay);
}

void CanvasView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Canvas pixels are logical pixels: on a dense screen each becomes a
    // block of device pixels, never a blur.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect r = event->rect();
    const QImage image = imageView(canvas_.image());  // no copy of the pixels
    const QRect drawn = r.intersected(image.rect());
    if (!drawn.isEmpty()) p.drawImage(drawn, image, drawn);
    // Beyond the image, when the window is larger than the design, the
    // canvas shows its background colour.
    const Rgb b = canvas_.background();
    const QColor bg(b.r, b.g, b.b);
    p.fillRect(r.intersected(QRect(QPoint(image.width(), 0), QPoint(width() - 1, height() - 1))), bg);
    p.fillRect(r.intersected(QRect(QPoint(0, image.height()), QPoint(image.width() - 1, height() - 1))), bg);
    paintArrow(p, r);
    // Wherever a paint draws the arrow, it stays on screen until a present
    // erases it: a partial paint (the command box's, say) may draw it at a
    // place the next present has not been told about yet.
    shownArrow_ += arrowBounds().intersected(r);
    if (r.intersects(notesRect_)) paintNotes(p);
}

void CanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onResize) onResize(size());
}

void CanvasView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (onPress) onPress();
}

}  // namespace pintaluz
