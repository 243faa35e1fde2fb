#include "shell/script_typer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "platform/qt/text.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

namespace fs = std::filesystem;

fs::path pathOf(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Lines read ahead of the typing: enough to keep it fed, few enough that a
// long script is never held whole.
constexpr std::size_t kLinesAhead = 64;

}  // namespace

std::optional<QString> scriptProblem(const QString& path) {
    const std::string shown = path.toStdString();
    std::error_code ec;
    const fs::file_status st = fs::status(pathOf(path), ec);
    if (fs::is_directory(st)) return qtText(texts::scriptIsFolder(shown));
    if (fs::exists(st) && !fs::is_regular_file(st) && st.type() != fs::file_type::fifo)
        return qtText(texts::scriptNotFileOrFifo(shown));
    if (!fs::exists(st) || !QFileInfo(path).isReadable()) return qtText(texts::cannotReadScript(shown));
    return std::nullopt;
}

DecodedLine decodeScriptLine(const ScriptLine& raw) {
    DecodedLine out;
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out.text = decode(QByteArrayView(raw.bytes.data(), qsizetype(raw.bytes.size())));
    if (decode.hasError()) {
        const qsizetype before = out.text.size();
        out.text.remove(QChar::ReplacementCharacter);
        out.warnings << qtText(texts::invalidUtf8Skipped(raw.number, int(before - out.text.size())));
    }
    if (const qsizetype nul = out.text.count(QChar(u'\0'))) {
        out.text.remove(QChar(u'\0'));
        out.warnings << qtText(texts::nulSkipped(raw.number, int(nul)));
    }
    if (raw.cut) out.warnings << qtText(texts::lineCut(raw.number, design::kMaxLineCharacters));
    return out;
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
    thread_ = std::thread([s = shared_, path = pathOf(path_)] {
        auto finish = [&](std::optional<QString> warning) {
            std::lock_guard lock(s->m);
            s->failure = std::move(warning);
            s->ended = true;
            s->done = true;
            s->tell();
            s->changed.notify_all();
        };
        std::ifstream in(path, std::ios::binary);  // a FIFO waits here for its writer
        if (!in) return finish(qtText(texts::cannotReadScript(path.string())));
        LineReader reader;
        auto push = [&](const ScriptLine& raw) {
            DecodedLine line = decodeScriptLine(raw);
            std::unique_lock lock(s->m);
            s->changed.wait(lock, [&] { return s->stop || s->lines.size() < kLinesAhead; });
            if (s->stop) return false;
            s->lines.push_back(std::move(line));
            s->tell();
            return true;
        };
        std::streambuf* source = in.rdbuf();
        for (int c; !s->stop && (c = source->sbumpc()) != std::char_traits<char>::eof();)
            if (reader.put(char(c)) && !push(reader.line())) return finish(std::nullopt);
        if (!s->stop && reader.finish()) push(reader.line());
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
