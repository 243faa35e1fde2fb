#include "shell/line_typer.h"

#include <QTimer>

#include "shell/command_box.h"
#include "shell/session.h"

namespace pintaluz {

LineTyper::LineTyper(CommandBoxEdit& box, Session& session, QObject* parent)
    : QObject(parent), box_(box), session_(session) {
    connect(&session_, &Session::lineFinished, this, &LineTyper::lineEnded);
}

void LineTyper::paste(const QString& text) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r') continue;
        pending_.push_back({text.mid(start, i - start), true});
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;  // CR LF is one break
        start = i + 1;
    }
    if (start < text.size()) pending_.push_back({text.mid(start), false});
    // Text pasted into an idle box goes in at once, as typing would.
    if (!waiting_ && !scheduled_) typeNext();
}

void LineTyper::stop() {
    pending_.clear();
    waiting_ = false;
}

void LineTyper::lineEnded() {
    if (!waiting_) return;  // a line the user typed
    waiting_ = false;
    // Let the window show the line before the next one starts.
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        typeNext();
    });
}

void LineTyper::typeNext() {
    if (waiting_) return;
    while (!pending_.empty()) {
        if (session_.figureRunning()) {
            // A figure still running: its end brings us back.
            waiting_ = true;
            return;
        }
        const Piece piece = pending_.front();
        pending_.pop_front();
        box_.typeText(piece.text);
        if (!piece.enter) continue;
        // Set before Enter: a line without a figure ends inside the key handler.
        waiting_ = true;
        if (box_.pressEnter()) return;
        waiting_ = false;  // the box took no line (the start-up is not over)
    }
    emit finished();
}

}  // namespace pintaluz
