#include "shell/line_typer.h"

#include <QTextStream>
#include <QTimer>

#include "platform/qt/text.h"
#include "shell/script_typer.h"
#include "shell/session.h"

namespace pintaluz {

LineTyper::LineTyper(Session& session, QObject* parent) : QObject(parent), session_(session) {
    connect(&session_, &Session::lineFinished, this, [this] {
        if (reader_) schedule();
    });
}

void LineTyper::paste(const QString& text) { session_.paste(text); }

bool LineTyper::busy() const { return session_.busy() || (reader_ && !done_); }

void LineTyper::typeScript(ScriptReader& reader) {
    reader_ = &reader;
    done_ = false;
    connect(reader_, &ScriptReader::linesReady, this, [this] {
        if (!waitingRead_) return;
        waitingRead_ = false;
        typeNext();
    });
    reader_->start();
    schedule();
}

void LineTyper::schedule() {
    if (scheduled_ || done_) return;
    // Let the window show the line before the next one starts.
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        typeNext();
    });
}

void LineTyper::typeNext() {
    if (!reader_ || done_ || waitingRead_) return;
    // A line still running, or keys the user typed meanwhile: its end brings us back.
    if (session_.busy()) return;
    std::optional<DecodedLine> line = reader_->take();
    QTextStream err(stderr);
    if (!line) {
        if (!reader_->atEnd()) {
            waitingRead_ = true;  // the reader's next line brings us back
            return;
        }
        if (const auto failure = reader_->failure()) err << "pintaluz: " << *failure << "\n";
        // As pintaluz-lote ends a script: a construct still open is refused, and said.
        session_.closeInput();
        done_ = true;
        emit finished();
        return;
    }
    for (const std::string& w : line->warnings) err << "pintaluz: " << qtText(w) << "\n";
    err.flush();
    session_.typeLine(line->keys);
    // A line that ran no figure has ended already.
    if (!session_.busy()) schedule();
}

}  // namespace pintaluz
