#include "shell/script_typer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringDecoder>
#include <QTimer>

#include "shell/command_box.h"
#include "shell/session.h"

namespace pintaluz {

QStringList scriptLines(const QByteArray& utf8, int* invalidBytes) {
    int invalid = 0;
    QStringList lines;
    const QList<QByteArray> raw = utf8.split('\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray line = raw[i];
        if (i + 1 == raw.size() && line.isEmpty()) break;  // the text ended with a line end
        if (line.endsWith('\r')) line.chop(1);
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decode(line);
        if (decode.hasError()) {
            const qsizetype before = text.size();
            text.remove(QChar::ReplacementCharacter);
            invalid += int(before - text.size());
        }
        lines.append(text);
    }
    if (invalidBytes) *invalidBytes = invalid;
    return lines;
}

ScriptTyper::ScriptTyper(CommandBoxEdit& box, Session& session, QStringList lines, QObject* parent)
    : QObject(parent), box_(box), session_(session), lines_(std::move(lines)) {
    connect(&session_, &Session::lineFinished, this, &ScriptTyper::lineEnded);
}

void ScriptTyper::start() { QTimer::singleShot(0, this, &ScriptTyper::typeNext); }

void ScriptTyper::lineEnded() {
    if (!waiting_) return;  // a line the user typed meanwhile
    waiting_ = false;
    // Let the window show the line before the next one starts.
    QTimer::singleShot(0, this, &ScriptTyper::typeNext);
}

void ScriptTyper::typeNext() {
    if (waiting_) return;
    if (session_.figureRunning()) {
        // A figure the user started meanwhile: its end brings us back.
        waiting_ = true;
        return;
    }
    if (next_ >= lines_.size()) {
        emit finished();
        return;
    }
    const QString line = lines_[next_++];
    for (char32_t cp : line.toUcs4()) {
        const QString text = QString::fromUcs4(&cp, 1);
        // Letters carry their key code as a keyboard would; the box works
        // from the text.
        const int key = cp == U' ' ? int(Qt::Key_Space)
                                   : (cp < 0x100 ? int(QChar(char16_t(cp)).toUpper().unicode()) : int(Qt::Key_unknown));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&box_, &press);
    }
    // Set before Enter: a line without a figure ends inside the key handler.
    waiting_ = true;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&box_, &enter);
}

}  // namespace pintaluz
