#pragma once
// --executar: the script, read on a thread of its own, a line at a time and
// cut as pintaluz-lote cuts it, so that a FIFO waiting for its writer, or a
// line with no end, never holds the window. LineTyper types its lines.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <thread>

#include "platform/line_reader.h"

namespace pintaluz {

// Why the script at `path` cannot be typed, before the window opens; nothing
// when it can: a regular file that can be read, or a FIFO (read as its writer
// writes). A folder, a device (/dev/zero never ends) or a missing file cannot.
// The same reasons, in the same words, as pintaluz-lote's.
std::optional<QString> scriptProblem(const QString& path);

class ScriptReader final : public QObject {
    Q_OBJECT
public:
    explicit ScriptReader(QString path, QObject* parent = nullptr);
    ~ScriptReader() override;

    // Starts reading; lines come through take().
    void start();
    // The next line read, if one has come.
    std::optional<DecodedLine> take();
    // Every line has been taken and the script has ended.
    bool atEnd() const;
    // Why the script could not be read to its end, once it has ended so.
    std::optional<QString> failure() const;

signals:
    // take() has a line, or the script has ended.
    void linesReady();

private:
    struct Shared;
    QString path_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace pintaluz
