#include "shell/canvas_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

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
// Round a projected canvas: dark, so that its edge, where drawing stops
// showing, is seen from the back of the room.
const QColor kSurround(48, 48, 48);

QFont noteFont(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(std::max<qreal>(base.pointSizeF(), 10.0));
    return f;
}

}  // namespace

CanvasView::CanvasView(const PixelCanvas& canvas, const Sprite& turtle, QWidget* parent)
    : QWidget(parent), canvas_(canvas), turtle_(&turtle), arrow_(design::kCanvasWidth, design::kCanvasHeight) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("canvas"));
}

QRect CanvasView::arrowBounds() const {
    const PixelRect r = arrow_.draw(walkArrow_ ? *walkArrow_ : *turtle_);
    return r.empty() ? QRect() : QRect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}

QRect CanvasView::toView(const QRect& c) const {
    if (!scale_) return c;
    return QRect(at_ + c.topLeft() * scale_, c.size() * scale_);
}

QRect CanvasView::canvasRect() const {
    return toView(QRect(0, 0, design::kCanvasWidth, design::kCanvasHeight));
}

void CanvasView::project(int scale, QPoint at) {
    if (scale == scale_ && at == at_) return;
    scale_ = scale;
    at_ = scale ? at : QPoint();
    // The arrow is drawn in canvas pixels: the view's size, or the design's.
    const QSize s = scale_ ? QSize(design::kCanvasWidth, design::kCanvasHeight) : size().expandedTo(QSize(1, 1));
    if (s != QSize(arrow_.image().width(), arrow_.image().height())) arrow_ = ArrowOverlay(s.width(), s.height());
    shownArrow_ = QRegion();
    walkArea_ = QRect();
    layoutNotes();
    update();
}

void CanvasView::setTurtle(const Sprite& turtle) {
    turtle_ = &turtle;
    presentChanges({});
}

void CanvasView::presentChanges(PixelRect d) { presentWalk(d, nullptr, nullptr, {}); }

void CanvasView::presentWalk(PixelRect d, const PixelImage* picture, const Sprite* walkArrow, PixelRect area) {
    QRegion region;
    region += toView(d);
    walkPicture_ = picture;
    walkArrow_ = picture ? walkArrow : nullptr;
    // The walk's last picture goes where it differed from what is shown now.
    region += walkArea_;
    walkArea_ = picture ? toView(area) : QRect();
    region += walkArea_;
    const QRect arrow = toView(arrowBounds());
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
    const QFontMetrics fm(noteFont(font()));
    const int maxWidth = design::kCanvasWidth - 2 * kNoteMargin - 2 * kNotePadding;
    // Above the box: over the canvas's foot normally, at the projected
    // canvas's foot, the box being under it.
    const int left = scale_ ? at_.x() + kNoteMargin : kNoteMargin;
    int bottom = scale_ ? canvasRect().bottom() + 1 - kNoteMargin : design::kCommandBox.y - kNoteMargin;
    // The drawing note nearest the box, the hint above it.
    for (Note& n : notes_) {
        n.rect = {};
        if (n.text->isEmpty()) continue;
        const QRect t = fm.boundingRect(QRect(0, 0, maxWidth, 1000), Qt::TextWordWrap, *n.text);
        n.rect = QRect(left, bottom - t.height() - 2 * kNotePadding, t.width() + 2 * kNotePadding,
                       t.height() + 2 * kNotePadding);
        notesRect_ |= n.rect;
        bottom = n.rect.top() - kNoteGap;
    }
    update(before | notesRect_);
}

void CanvasView::paintNotes(QPainter& p) const {
    p.setFont(noteFont(font()));
    p.setPen(kNoteInk);
    p.setBrush(kNotePaper);
    for (const Note& n : notes_) {
        if (n.rect.isEmpty()) continue;
        p.drawRect(n.rect.adjusted(0, 0, -1, -1));
        p.drawText(n.rect.adjusted(kNotePadding, kNotePadding, -kNotePadding, -kNotePadding), Qt::TextWordWrap,
                   *n.text);
    }
}

void CanvasView::paintArrow(QPainter& p, const QRect& bounds) const {
    if (bounds.isEmpty()) return;
    // In canvas pixels, shown as the canvas is: on a dense screen the arrow
    // has the drawing's thickness, not a hairline.
    p.drawImage(toView(bounds), overlayView(arrow_.image()), bounds);
}

void CanvasView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Canvas pixels are logical pixels: on a dense screen each becomes a
    // block of device pixels, never a blur.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect r = event->rect();
    const QImage image = imageView(walkPicture_ ? *walkPicture_ : canvas_.image());  // no copy of the pixels
    const Rgb b = canvas_.background();
    const QColor bg(b.r, b.g, b.b);
    QRect shown;  // canvas pixels painted now
    if (scale_) {
        const QRect target = canvasRect();
        for (const QRect& out : (QRegion(r) - target)) p.fillRect(out, kSurround);
        const QRect v = r.intersected(target);
        if (!v.isEmpty()) {
            const QPoint from = (v.topLeft() - at_) / scale_;
            const QPoint to((v.right() - at_.x()) / scale_, (v.bottom() - at_.y()) / scale_);
            shown = QRect(from, to).intersected(image.rect());
            p.drawImage(toView(shown), image, shown);
        }
    } else {
        shown = r.intersected(image.rect());
        if (!shown.isEmpty()) p.drawImage(shown, image, shown);
        // Beyond the image, when the window is larger than the design, the
        // canvas shows its background colour.
        p.fillRect(r.intersected(QRect(QPoint(image.width(), 0), QPoint(width() - 1, height() - 1))), bg);
        p.fillRect(r.intersected(QRect(QPoint(0, image.height()), QPoint(image.width() - 1, height() - 1))), bg);
    }
    const QRect arrow = scale_ ? arrowBounds().intersected(shown) : arrowBounds().intersected(r);
    paintArrow(p, arrow);
    // Wherever a paint draws the arrow, it stays on screen until a present
    // erases it: a partial paint (the command box's, say) may draw it at a
    // place the next present has not been told about yet.
    shownArrow_ += toView(arrow);
    if (r.intersects(notesRect_)) paintNotes(p);
}

void CanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The arrow can show anywhere on the view.
    const QSize s = size().expandedTo(QSize(1, 1));
    if (!scale_ && s != QSize(arrow_.image().width(), arrow_.image().height())) arrow_ = ArrowOverlay(s.width(), s.height());
    if (onResize) onResize(size());
}

void CanvasView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (onPress) onPress();
}

}  // namespace pintaluz
