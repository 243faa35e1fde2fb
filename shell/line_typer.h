#pragma once
// Text typed into the command box as a child would type it, through the
// session: pasted text, and the lines of a script (--executar), each given
// to the session once the line before it and its figure have ended, so that
// Esc stops a figure and the script goes on, as typing would.

#include <QObject>
#include <QString>

namespace pintaluz {

class ScriptReader;
class Session;

class LineTyper final : public QObject {
    Q_OBJECT
public:
    explicit LineTyper(Session& session, QObject* parent = nullptr);

    // Pasted text: typed at the cursor; each line break ends the line as
    // Enter does, and what follows the last break stays in the box.
    void paste(const QString& text);
    // Starts reading `reader` and typing its lines; its warnings and its
    // failure go to standard error. `finished` once its last line has ended.
    void typeScript(ScriptReader& reader);
    // Pasted text or a script line waits, or a line of them is running.
    bool busy() const;

signals:
    void finished();

private:
    void typeNext();
    void schedule();

    Session& session_;
    ScriptReader* reader_ = nullptr;
    bool waitingRead_ = false;  // for the reader's next line
    bool scheduled_ = false;    // typeNext is due from the event loop
    bool done_ = false;
};

}  // namespace pintaluz
