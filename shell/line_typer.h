#pragma once
// Types text into the command box as keys, the way a child would type it:
// every character through the key handler, every line break an Enter, and
// the next line only once the previous one and its figure have ended.

#include <QObject>
#include <QString>
#include <deque>

namespace pintaluz {

class CommandBoxEdit;
class Session;

class LineTyper final : public QObject {
    Q_OBJECT
public:
    LineTyper(CommandBoxEdit& box, Session& session, QObject* parent = nullptr);

    // Pasted text: typed at the cursor; each line break ends the line as
    // Enter does, and what follows the last break stays in the box.
    void paste(const QString& text);
    // Drops what has not been typed yet.
    void stop();
    bool busy() const { return !pending_.empty() || waiting_; }

signals:
    // Everything given has been typed and its last line has ended.
    void finished();

private:
    struct Piece {
        QString text;
        bool enter;
    };
    void typeNext();
    void lineEnded();

    CommandBoxEdit& box_;
    Session& session_;
    std::deque<Piece> pending_;
    bool waiting_ = false;    // a line we entered has not ended yet
    bool scheduled_ = false;  // typeNext is due from the event loop
};

}  // namespace pintaluz
