#include "shell/script_typer.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/os/files.h"
#include "platform/qt/text.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

// Lines read ahead of the typing: enough to keep it fed, few enough that a
// long script is never held whole.
constexpr std::size_t kLinesAhead = 64;

}  // namespace

std::optional<QString> scriptProblem(const QString& path) {
    const std::string name = path.toStdString();
    if (const os::FileError why = os::classifyScript(name); why != os::FileError::None)
        return qtText(scriptProblemText(name, why));
    return std::nullopt;
}

struct ScriptReader::Shared {
    std::mutex m;
    std::condition_variable changed;  // room for lines, a stop, the thread's end
    std::deque<DecodedLine> lines;
    bool ended = false;               // the script has no more lines
    std::optional<QString> failure;   // it could not be opened
    bool done = false;                // the thread has returned
    std::atomic<bool> stop = false;
    std::function<void()> notify;     // set while the reader lives

    void tell() {
        if (notify) notify();
    }
};

ScriptReader::ScriptReader(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)), shared_(std::make_shared<Shared>()) {
    shared_->notify = [this] { QMetaObject::invokeMethod(this, &ScriptReader::linesReady, Qt::QueuedConnection); };
}

ScriptReader::~ScriptReader() {
    std::unique_lock lock(shared_->m);
    shared_->notify = nullptr;
    shared_->stop = true;
    shared_->changed.notify_all();
    if (!thread_.joinable()) return;
    // A thread blocked in opening or reading a FIFO cannot be woken: it is
    // left to end with the process.
    const bool done = shared_->changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return shared_->done; });
    lock.unlock();
    if (done) thread_.join();
    else thread_.detach();
}

void ScriptReader::start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([s = shared_, path = path_.toStdString()] {
        auto finish = [&](std::optional<std::string> failure) {
            std::lock_guard lock(s->m);
            if (failure) s->failure = qtText(*failure);
            s->ended = true;
            s->done = true;
            s->tell();
            s->changed.notify_all();
        };
        os::ScriptFile file = os::ScriptFile::open(path);  // a FIFO waits here for its writer
        ScriptLines lines(sourceOf(file), path);
        while (!s->stop) {
            std::optional<DecodedLine> line = lines.next();
            if (!line) return finish(lines.failure());
            std::unique_lock lock(s->m);
            s->changed.wait(lock, [&] { return s->stop || s->lines.size() < kLinesAhead; });
            if (s->stop) break;
            s->lines.push_back(std::move(*line));
            s->tell();
        }
        finish(std::nullopt);
    });
}

std::optional<DecodedLine> ScriptReader::take() {
    std::lock_guard lock(shared_->m);
    if (shared_->lines.empty()) return std::nullopt;
    DecodedLine line = std::move(shared_->lines.front());
    shared_->lines.pop_front();
    shared_->changed.notify_all();
    return line;
}

std::optional<QString> ScriptReader::failure() const {
    std::lock_guard lock(shared_->m);
    return shared_->failure;
}

bool ScriptReader::atEnd() const {
    std::lock_guard lock(shared_->m);
    return shared_->ended && shared_->lines.empty();
}

}  // namespace pintaluz
