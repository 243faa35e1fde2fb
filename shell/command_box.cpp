#include "shell/command_box.h"

#include <QKeyEvent>
#include <QList>
#include <algorithm>

#include "platform/qt/text.h"

namespace pintaluz {

CommandBoxEdit::CommandBoxEdit(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("txtComando"));
}

std::string CommandBoxEdit::text() const { return toCp1252(QLineEdit::text()); }

void CommandBoxEdit::setText(const std::string& t) { QLineEdit::setText(fromCp1252(t)); }

void CommandBoxEdit::focus() { setFocus(Qt::OtherFocusReason); }

void CommandBoxEdit::recall(int step) {
    if (history_.isEmpty()) return;
    historyPos_ = std::clamp(historyPos_ + step, 0, int(history_.size()));
    QLineEdit::setText(historyPos_ < history_.size() ? history_[historyPos_] : QString());
}

void CommandBoxEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (onEscape) onEscape();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        recall(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto ucs = typed.toUcs4();
    if (!enter && (ucs.size() != 1 || ucs[0] < 0x20 || ucs[0] == 0x7F)) {
        // Keys that produce no character (arrows, Backspace, shortcuts) are the box's own.
        QLineEdit::keyPressEvent(event);
        return;
    }
    const auto byte = enter ? std::optional<unsigned char>(13) : cp1252Key(ucs[0]);
    if (!byte) {
        event->accept();  // not in the character set: the key does nothing
        return;
    }
    std::uint8_t code = *byte;
    const QString line = QLineEdit::text();
    const bool ran = onKey && onKey(code);
    if (ran && !line.isEmpty()) {
        history_.append(line);
        historyPos_ = int(history_.size());
    }
    if (code == 0) {
        event->accept();
        return;
    }
    const QString replaced = fromCp1252(std::string(1, char(code)));
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), replaced, event->isAutoRepeat(), ushort(event->count()));
    QLineEdit::keyPressEvent(&copy);
}

}  // namespace pintaluz
