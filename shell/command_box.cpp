#include "shell/command_box.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "platform/qt/text.h"

namespace pintaluz {

CommandBoxEdit::CommandBoxEdit(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("txtComando"));
    // The box reaches below the window: its text sits at the top, in the part that shows.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string CommandBoxEdit::text() const { return toCp1252(QLineEdit::text()); }

void CommandBoxEdit::focus() { setFocus(Qt::OtherFocusReason); }

BoxState CommandBoxEdit::state() const {
    BoxState b;
    b.text = text();
    if (hasSelectedText()) {
        b.selStart = selectionStart();
        b.selEnd = selectionEnd();
    } else {
        b.selStart = b.selEnd = cursorPosition();
    }
    return b;
}

void CommandBoxEdit::showBox(const BoxState& box) {
    const BoxState now = state();
    if (box == now) return;
    const std::size_t kept = now.text.size() - std::size_t(now.selEnd - now.selStart);
    const bool typedAtCursor = box.selStart == box.selEnd && box.selStart == now.selStart + 1 &&
                               box.text.size() == kept + 1 &&
                               box.text.compare(0, std::size_t(now.selStart), now.text, 0, std::size_t(now.selStart)) == 0 &&
                               box.text.compare(std::size_t(box.selStart), std::string::npos, now.text,
                                                std::size_t(now.selEnd)) == 0;
    if (typedAtCursor) {
        insert(fromCp1252(box.text.substr(std::size_t(now.selStart), 1)));
        return;
    }
    QLineEdit::setText(fromCp1252(box.text));
    if (box.selStart == box.selEnd) setCursorPosition(box.selEnd);
    else setSelection(box.selStart, box.selEnd - box.selStart);
}

void CommandBoxEdit::paste(const QString& text) {
    if (onPaste) onPaste(text);
}

void CommandBoxEdit::keyPressEvent(QKeyEvent* event) {
    if (onKeyPressed) onKeyPressed();
    // With text being typed in the box the keys undo and redo the typing, as
    // in any box; a redo right after undoing the typing redoes the typing.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool redo = event->matches(QKeySequence::Redo) || (ctrl && event->key() == Qt::Key_Y) ||
                      (ctrl && (event->modifiers() & Qt::ShiftModifier) && event->key() == Qt::Key_Z);
    if (redo || event->matches(QKeySequence::Undo)) {
        const bool running = lineRunning && lineRunning();
        const bool typing = !QLineEdit::text().isEmpty() || (redo && isRedoAvailable());
        if (running || !typing) {
            event->accept();
            if (const auto& act = redo ? onRedo : onUndo) act();
            return;
        }
    }
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        paste(QGuiApplication::clipboard()->text());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (onEscape) onEscape();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (onRecall) onRecall(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier && lineRunning && lineRunning()) {
        // Typed ahead, it waits with the other keys.
        typeCharacter(U'\b', event);
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        typeCharacter(U'\r', event);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & (Qt::AltModifier | Qt::MetaModifier)) && !(mods & Qt::ControlModifier)) {
        // Alt with a letter is a menu's access key, never a typed character.
        event->ignore();
        return;
    }
    const auto ucs = event->text().toUcs4();
    if (ucs.size() != 1 || ucs[0] < 0x20 || ucs[0] == 0x7F || (mods & Qt::ControlModifier)) {
        // Keys that produce no character (arrows, Backspace, shortcuts such
        // as the paste key) are the box's own.
        QLineEdit::keyPressEvent(event);
        return;
    }
    typeCharacter(ucs[0], event);
}

void CommandBoxEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Dead keys and compose sequences arrive here rather than as key presses;
    // their characters are typed keys all the same.
    const QString commit = event->commitString();
    if (commit.isEmpty() || event->replacementLength() != 0) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&rest);
    for (char32_t cp : commit.toUcs4())
        if (cp >= 0x20 && cp != 0x7F) typeCharacter(cp, nullptr);
    event->accept();
}

void CommandBoxEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection, where the system has one; the
    // press has already put the cursor under the pointer.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        event->accept();
        deselect();
        paste(clipboard->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CommandBoxEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's own paste would insert the text as it is. Its entry is the
    // one that names the paste key.
    const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* a : menu->actions()) {
        if (!a->text().endsWith(pasteKey)) continue;
        a->setObjectName(QStringLiteral("edit-paste"));
        a->disconnect(this);
        connect(a, &QAction::triggered, this, [this] { paste(QGuiApplication::clipboard()->text()); });
    }
    menu->popup(event->globalPos());
    event->accept();
}

void CommandBoxEdit::dropEvent(QDropEvent* event) {
    // Text moved within the box is the box's own business.
    if (event->source() == this || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    event->acceptProposedAction();
    paste(event->mimeData()->text());
}

void CommandBoxEdit::typeCharacter(char32_t cp, QKeyEvent* original) {
    if (original) original->accept();
    if (onCharacter) onCharacter(cp);
}

}  // namespace pintaluz
