#include "shell/script_typer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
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
#include "shell/command_box.h"
#include "shell/session.h"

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
// Keys typed between two turns of the event loop.
constexpr qsizetype kKeysPerTurn = 64;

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

ScriptTyper::ScriptTyper(CommandBoxEdit& box, Session& session, QStringList lines, QObject* parent)
    : QObject(parent), box_(box), session_(session), lines_(std::move(lines)) {
    connect(&session_, &Session::lineFinished, this, &ScriptTyper::lineEnded);
}

ScriptTyper::ScriptTyper(CommandBoxEdit& box, Session& session, ScriptReader& reader, QObject* parent)
    : QObject(parent), box_(box), session_(session), reader_(&reader) {
    connect(&session_, &Session::lineFinished, this, &ScriptTyper::lineEnded);
    connect(reader_, &ScriptReader::linesReady, this, [this] {
        if (!waitingRead_) return;
        waitingRead_ = false;
        typeNext();
    });
}

void ScriptTyper::start() {
    if (reader_) reader_->start();
    QTimer::singleShot(0, this, &ScriptTyper::typeNext);
}

void ScriptTyper::lineEnded() {
    if (!waiting_) return;  // a line the user typed meanwhile
    waiting_ = false;
    // Let the window show the line before the next one starts.
    QTimer::singleShot(0, this, &ScriptTyper::typeNext);
}

void ScriptTyper::typeNext() {
    if (waiting_ || waitingRead_ || typing_) return;
    if (session_.figureRunning()) {
        // A figure the user started meanwhile: its end brings us back.
        waiting_ = true;
        return;
    }
    if (!reader_) {
        if (next_ >= lines_.size()) {
            emit finished();
            return;
        }
        typing_ = true;
        type(lines_[next_++]);
        return;
    }
    std::optional<DecodedLine> line = reader_->take();
    QTextStream err(stderr);
    if (!line) {
        if (!reader_->atEnd()) {
            waitingRead_ = true;  // the reader's next line brings us back
            return;
        }
        if (const auto failure = reader_->failure()) err << "pintaluz: " << *failure << "\n";
        emit finished();
        return;
    }
    for (const QString& w : line->warnings) err << "pintaluz: " << w << "\n";
    typing_ = true;
    type(line->text);
}

void ScriptTyper::type(const QString& line) {
    keys_ = line.toUcs4();
    nextKey_ = 0;
    typeSomeKeys();
}

void ScriptTyper::typeSomeKeys() {
    // A long line goes in a few keys at a time: the box takes each key in
    // time that grows with its text, and the window answers in between.
    const qsizetype until = std::min(keys_.size(), nextKey_ + kKeysPerTurn);
    for (; nextKey_ < until; ++nextKey_) {
        const char32_t cp = char32_t(keys_[nextKey_]);
        const QString text = QString::fromUcs4(&cp, 1);
        // Letters carry their key code as a keyboard would; the box works
        // from the text.
        const int key = cp == U' ' ? int(Qt::Key_Space)
                                   : (cp < 0x100 ? int(QChar(char16_t(cp)).toUpper().unicode()) : int(Qt::Key_unknown));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&box_, &press);
    }
    if (nextKey_ < keys_.size()) {
        QTimer::singleShot(0, this, &ScriptTyper::typeSomeKeys);
        return;
    }
    keys_.clear();
    typing_ = false;
    // Set before Enter: a line without a figure ends inside the key handler.
    waiting_ = true;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&box_, &enter);
}

}  // namespace pintaluz
