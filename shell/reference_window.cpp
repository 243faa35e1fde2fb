#include "shell/reference_window.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/text.h"
#include "platform/text_search.h"
#include "platform/texts.h"
#include "resources/help/referencia.h"

namespace pintaluz {

ReferenceWindow::ReferenceWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("referencia"));
    setWindowTitle(qtText(texts::kReferenceTitle));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* label = new QLabel(qtText(texts::kSearchLabel), this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("procurar"));
    search_->setPlaceholderText(qtText(texts::kSearchPlaceholder));
    search_->setClearButtonEnabled(true);
    label->setBuddy(search_);
    auto* previous = new QPushButton(qtText(texts::kSearchPrevious), this);
    auto* next = new QPushButton(qtText(texts::kSearchNext), this);
    for (QPushButton* b : {previous, next}) b->setAutoDefault(false);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("resultado"));

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("texto"));
    text_->setReadOnly(true);
    // Selectable and searchable, never editable.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The reference lines its tables up in columns: a fixed-pitch face, large
    // enough to read without leaning in. Point sizes follow the window's scale.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(11);
    text_->setFont(font);
    text_->setPlainText(qtText(commandReference()));

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(search_, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(result_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(text_, 1);

    connect(search_, &QLineEdit::textChanged, this, &ReferenceWindow::searchChanged);
    connect(search_, &QLineEdit::returnPressed, this, [this] { findNext(false); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    search_->installEventFilter(this);

    // Wide enough for the reference's longest lines, tall enough for a page.
    const QFontMetrics fm(font);
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 80 + 40, fm.lineSpacing() * 32 + 60);
}

void ReferenceWindow::present() {
    // A window already on screen stays where the user put it.
    if (!isVisible()) {
        // Beside the main window when there is room, always on its screen.
        QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect free = screen->availableGeometry();
            // Shrinks first, because the placement below works from the final width and height.
            resize(size().boundedTo(free.size() - QSize(40, 60)));
            QPoint at = main ? main->frameGeometry().topRight() + QPoint(8, 0) : free.topLeft();
            // With a free area from 0 to 1919, a main window ending at 1500 and a width of 760,
            // 1508 + 760 passes the edge, so x becomes 1919 - 760 - 20 = 1139, overlapping the
            // main window.
            if (at.x() + width() > free.right()) at.setX(free.right() - width() - 20);
            if (at.y() + height() > free.bottom()) at.setY(free.bottom() - height() - 40);
            move(std::max(at.x(), free.left()), std::max(at.y(), free.top()));
        }
        show();
    }
    raise();
    activateWindow();
    search_->setFocus(Qt::OtherFocusReason);
    search_->selectAll();
}

bool ReferenceWindow::findNext(bool backwards) {
    const QString typed = search_->text();
    if (typed.isEmpty()) {
        showFound(true);
        return false;
    }
    // The same loose match as every edition's: case and accents aside.
    const QString text = text_->toPlainText();
    const QTextCursor at = text_->textCursor();
    const std::optional<std::size_t> start =
        findLoosely(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())),
                    std::u16string_view(reinterpret_cast<const char16_t*>(typed.utf16()), std::size_t(typed.size())),
                    std::size_t(backwards ? at.selectionStart() : at.selectionEnd()), backwards);
    QTextCursor found;
    if (start) {
        found = QTextCursor(text_->document());
        found.setPosition(int(*start));
        found.setPosition(int(*start) + int(typed.size()), QTextCursor::KeepAnchor);
    }
    showFound(!found.isNull());
    if (found.isNull()) return false;
    text_->setTextCursor(found);
    text_->ensureCursorVisible();
    return true;
}

void ReferenceWindow::searchChanged() {
    // As the child types, the match grows from where the last one began.
    QTextCursor c = text_->textCursor();
    // Drops the selection but keeps its start. With "ci" selected from 120 to 122, typing "r"
    // searches from 120 and can match "cir" there; from 122 it would be skipped. A failed search
    // leaves the cursor at 120, so deleting the wrong letter finds "ci" again.
    c.setPosition(c.selectionStart());
    text_->setTextCursor(c);
    findNext(false);
}

void ReferenceWindow::showFound(bool found) {
    result_->setText(found ? QString() : qtText(texts::kSearchNotFound));
    QPalette p = search_->palette();
    // The normal colour comes from the window's palette, since the field's own may still hold the
    // pink of an earlier failure.
    p.setColor(QPalette::Base, found ? palette().color(QPalette::Base) : QColor(255, 210, 210));
    search_->setPalette(p);
}

bool ReferenceWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Caught before the field sees it: QLineEdit emits returnPressed for Shift+Enter too,
        // which would search forwards.
        if (enter && (k->modifiers() & Qt::ShiftModifier)) {
            findNext(true);
            return true;
        }
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
            findNext(k->key() == Qt::Key_Up);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the keys that the focused child leaves unhandled.
void ReferenceWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::FindNext) || event->matches(QKeySequence::FindPrevious)) {
        findNext(event->matches(QKeySequence::FindPrevious));
        return;
    }
    if (event->matches(QKeySequence::Find)) {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReferenceWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when minimising, and is not reported as
    // closed. Escape and the title bar's close button both arrive here as a hide by the program.
    if (!event->spontaneous()) emit closed();
}

}  // namespace pintaluz
