#include "shell/help_object.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/design.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/text.h"
#include "platform/texts.h"

namespace pintaluz {

bool countPointerPass(TurtleState& state) {
    if (state.hintCount > 1) return false;
    ++state.hintCount;
    return state.hintCount <= 1;
}

HelpObject::HelpObject(TurtleState& state, QWidget* parent) : QWidget(parent), state_(&state) {
    setObjectName(QStringLiteral("OLE1"));
    setMouseTracking(true);
    setToolTip(QString());
    setAvailable(false);
    if (parent) window()->installEventFilter(this);
}

bool HelpObject::eventFilter(QObject* watched, QEvent* event) {
    // The focus may have moved on while the window was not active (a line
    // ending focuses the command box): no focus event tells us, so look
    // when the window comes back.
    if (watched == window() && event->type() == QEvent::WindowActivate && available_ &&
        window()->focusWidget() != this)
        setAvailable(false);
    return QWidget::eventFilter(watched, event);
}

void HelpObject::setAvailable(bool on) {
    available_ = on;
    // Unavailable, the pointer passes through to the canvas: no moves, no
    // double clicks, and Tab skips it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void HelpObject::makeAvailable() {
    setAvailable(true);
    setFocus(Qt::OtherFocusReason);
}

void HelpObject::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void HelpObject::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Only the focus moving on to another control counts. A box opening over
    // the window (the hint itself), a menu, or another program taking over
    // leave the object available, so the double click still works after them.
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        update();
        break;
    default:
        setAvailable(false);
    }
}

void HelpObject::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!available_) return;
    if (countPointerPass(*state_)) showMessage(window(), qtText(texts::kDoubleClickToOpenHelp));
}

void HelpObject::mousePressEvent(QMouseEvent* event) {
    // Taken here: passed on, the canvas would give the keyboard to the
    // command box, and the object would be gone before the double click.
    event->accept();
}

void HelpObject::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (available_ && event->button() == Qt::LeftButton && onOpen) onOpen();
}

void HelpObject::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // A page with a folded corner and a few lines of text.
    const QRect page(width() / 2 - 7, 2, 14, 17);
    const int fold = 4;
    QPainterPath outline;
    outline.moveTo(page.left(), page.top());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.right(), page.bottom());
    outline.lineTo(page.left(), page.bottom());
    outline.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(outline, Qt::white);
    p.setPen(QColor(64, 64, 64));
    p.drawPath(outline);
    p.drawLine(page.right() - fold, page.top(), page.right() - fold, page.top() + fold);
    p.drawLine(page.right() - fold, page.top() + fold, page.right(), page.top() + fold);
    p.setPen(QColor(0, 0, 160));
    for (int y = page.top() + 6; y < page.bottom() - 1; y += 3) p.drawLine(page.left() + 3, y, page.right() - 3, y);

    // The label, as small as it must be to fit.
    const QString label = QLatin1String(design::kHelpDocumentFile);
    QFont f = font();
    int px = 10;
    for (; px > 6; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(label) <= width() - 4) break;
    }
    f.setPixelSize(px);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int textWidth = fm.horizontalAdvance(label);
    const QRect textRect((width() - textWidth) / 2 - 1, page.bottom() + 2, textWidth + 2, fm.height());
    const bool selected = available_ && hasFocus();
    if (selected) p.fillRect(textRect, pal.color(QPalette::Highlight));
    p.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    p.drawText(textRect, Qt::AlignCenter, label);
    if (selected) {
        QPen dotted(pal.color(QPalette::Text));
        dotted.setStyle(Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

}  // namespace pintaluz
