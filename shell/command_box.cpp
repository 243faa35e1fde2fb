#include "shell/command_box.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <algorithm>

#include "platform/cp1252.h"
#include "platform/qt/text.h"

namespace pintaluz {

CommandBoxEdit::CommandBoxEdit(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("txtComando"));
    // The box reaches below the window: its text sits at the top, in the part that shows.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string CommandBoxEdit::text() const { return toCp1252(QLineEdit::text()); }

void CommandBoxEdit::setText(const std::string& t) { QLineEdit::setText(fromCp1252(t)); }

void CommandBoxEdit::focus() { setFocus(Qt::OtherFocusReason); }

void CommandBoxEdit::recall(int step) {
    if (history_.isEmpty()) return;
    const int end = int(history_.size());
    if (historyPos_ == end) draft_ = QLineEdit::text();
    historyPos_ = std::clamp(historyPos_ + step, 0, end);
    QLineEdit::setText(historyPos_ < end ? history_[historyPos_] : draft_);
}

void CommandBoxEdit::paste(const QString& text) {
    if (onPaste) onPaste(text);
    else typeText(text);
}

void CommandBoxEdit::typeText(const QString& text) {
    for (char32_t cp : text.toUcs4())
        if (cp >= 0x20 && cp != 0x7F) typeCharacter(cp, nullptr);
}

bool CommandBoxEdit::pressEnter() { return typeCharacter(U'\r', nullptr); }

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
        recall(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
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

bool CommandBoxEdit::typeCharacter(char32_t cp, QKeyEvent* original) {
    const auto byte = cp == U'\r' ? std::optional<std::uint8_t>(13) : cp1252::fromUnicode(cp);
    if (original) original->accept();
    if (!byte) return false;  // not in the character set: the key does nothing
    std::uint8_t code = *byte;
    const QString line = QLineEdit::text();
    const bool ran = onKey && onKey(code);
    if (ran) {
        if (!line.isEmpty()) history_.append(line);
        historyPos_ = int(history_.size());
        draft_.clear();
    }
    if (code == 0) return ran;
    const QString replaced = fromCp1252(std::string(1, char(code)));
    if (original) {
        QKeyEvent copy(original->type(), original->key(), original->modifiers(), replaced, original->isAutoRepeat(),
                       ushort(original->count()));
        QLineEdit::keyPressEvent(&copy);
    } else {
        insert(replaced);
    }
    return ran;
}

}  // namespace pintaluz
