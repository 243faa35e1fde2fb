#pragma once
// --executar: types the lines of a script into the command box through the
// same key path as the keyboard, each line once the previous one and its
// figure have ended.

#include <QByteArray>
#include <QObject>
#include <QStringList>

namespace pintaluz {

class CommandBoxEdit;
class Session;

// The lines of a UTF-8 script. A CR before a line end is dropped, so scripts
// saved on Windows work; bytes that are not UTF-8 are dropped and counted.
QStringList scriptLines(const QByteArray& utf8, int* invalidBytes = nullptr);

class ScriptTyper final : public QObject {
    Q_OBJECT
public:
    ScriptTyper(CommandBoxEdit& box, Session& session, QStringList lines, QObject* parent = nullptr);

    void start();

signals:
    void finished();

private:
    void typeNext();
    void lineEnded();

    CommandBoxEdit& box_;
    Session& session_;
    QStringList lines_;
    qsizetype next_ = 0;
    bool waiting_ = false;
};

}  // namespace pintaluz
