#include "shell/command_box.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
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

void CommandBoxEdit::keyPressEvent(QKeyEvent* event) {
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

void CommandBoxEdit::typeCharacter(char32_t cp, QKeyEvent* original) {
    const auto byte = cp == U'\r' ? std::optional<std::uint8_t>(13) : cp1252::fromUnicode(cp);
    if (original) original->accept();
    if (!byte) return;  // not in the character set: the key does nothing
    std::uint8_t code = *byte;
    const QString line = QLineEdit::text();
    const bool ran = onKey && onKey(code);
    if (ran) {
        if (!line.isEmpty()) history_.append(line);
        historyPos_ = int(history_.size());
        draft_.clear();
    }
    if (code == 0) return;
    const QString replaced = fromCp1252(std::string(1, char(code)));
    if (original) {
        QKeyEvent copy(original->type(), original->key(), original->modifiers(), replaced, original->isAutoRepeat(),
                       ushort(original->count()));
        QLineEdit::keyPressEvent(&copy);
    } else {
        insert(replaced);
    }
}

}  // namespace pintaluz
