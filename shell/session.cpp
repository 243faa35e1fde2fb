#include "shell/session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/commands.h"

namespace pintaluz {

namespace {

constexpr int kFrameMs = 16;
// Work between two looks at the clock, and most primitives in it.
constexpr qint64 kChunkNs = 100000;
constexpr std::uint64_t kMaxChunk = 4096;

}  // namespace

// Opt-in timestamps for bench/medir.py: one line per event on
// standard error, "pintaluz-medir WHAT NANOSECONDS [DETAIL]", on the
// monotonic clock so another process can set them beside its own.
class Session::Meter final : public QObject {
public:
    explicit Meter(QObject* parent) : QObject(parent) {
        // Windows reaching the screen: the main window, the name prompt.
        QCoreApplication::instance()->installEventFilter(this);
    }

    static std::int64_t now() {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    static void log(const char* what, const char* detail = "") {
        std::fprintf(stderr, "pintaluz-medir %s %lld %s\n", what, static_cast<long long>(now()), detail);
        std::fflush(stderr);
    }

    void sliceTook(qint64 ns) {
        ++slices_;
        if (ns > longest_) longest_ = ns;
    }
    void figureEnded(const char* what) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "fatias=%lld maior_us=%lld", static_cast<long long>(slices_),
                      static_cast<long long>(longest_ / 1000));
        log(what, detail);
        slices_ = longest_ = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("canvas")) log("pintura");
        if (event->type() == QEvent::Expose) {
            auto* w = qobject_cast<QWindow*>(watched);
            if (w && w->isExposed() && !seen_.contains(w)) {
                seen_.append(w);
                log("janela", w->title().toUtf8().constData());
            }
        }
        return false;
    }

private:
    QList<QObject*> seen_;
    qint64 slices_ = 0;
    qint64 longest_ = 0;
};

Session::Session(Host& host, CommandBox& box, QObject* parent)
    : QObject(parent), engine_(host), box_(box) {
    sliceTimer_.setSingleShot(true);
    sliceTimer_.setInterval(0);
    connect(&sliceTimer_, &QTimer::timeout, this, &Session::runSlice);
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &Session::presentFrame);
    sinceFrame_.start();
    if (qEnvironmentVariableIntValue("PINTALUZ_MEDIR") == 1) meter_ = new Meter(this);
}

bool Session::keyPress(std::uint8_t& code) {
    if (figureRunning()) {
        code = upperCaseKey(code);
        if (code != 13) typedMeanwhile_ += char(code);
        code = 0;
        return false;
    }
    if (meter_ && upperCaseKey(code) == 13) Meter::log("enter");
    const bool ran = KeyPress(engine_, box_, code);
    if (!ran) return false;
    if (figureRunning()) sliceTimer_.start();
    else finishLine();
    return true;
}

void Session::stopFigure() {
    if (!figureRunning()) return;
    if (meter_) Meter::log("esc");
    engine_.figure.stop();
    sliceTimer_.stop();
    if (meter_) meter_->figureEnded("parada");
    endLine();
}

void Session::scheduleFrame() {
    framePending_ = true;
    const qint64 since = sinceFrame_.elapsed();
    frameTimer_.start(since >= kFrameMs ? 0 : int(kFrameMs - since));
}

void Session::presentFrame() {
    frameTimer_.stop();
    framePending_ = false;
    sinceFrame_.restart();
    if (meter_) Meter::log("quadro");
    emit present();
}

void Session::runSlice() {
    QElapsedTimer t;
    t.start();
    // A frame falling due ends the slice early, so that it is presented on
    // time rather than after the slice.
    qint64 budget = sliceNs_;
    if (framePending_) budget = std::min(budget, std::max<qint64>(0, kFrameMs * 1000000LL - sinceFrame_.nsecsElapsed()));
    Figure& f = engine_.figure;
    qint64 at = 0;
    do {
        f.run(engine_, chunk_);
        // Primitives differ a thousandfold in cost (a huge turn loops over
        // whole turns): keep a chunk between the clock's looks near a tenth
        // of a millisecond, down to a single primitive.
        const qint64 now = t.nsecsElapsed(), took = now - at;
        at = now;
        if (took > kChunkNs * 2 && chunk_ > 1) chunk_ /= 2;
        else if (took < kChunkNs / 2 && chunk_ < kMaxChunk) chunk_ *= 2;
    } while (f.running() && at < budget);
    if (meter_) meter_->sliceTook(t.nsecsElapsed());
    if (f.running()) {
        if (framePending_ && sinceFrame_.nsecsElapsed() >= kFrameMs * 1000000LL) presentFrame();
        sliceTimer_.start();
        return;
    }
    if (meter_) meter_->figureEnded("fim");
    endLine();
}

// The end of a line that ran a figure: as after every line, the box is
// emptied; what was typed meanwhile goes in.
void Session::endLine() {
    pintaluz::finishLine(box_);
    if (!typedMeanwhile_.empty()) {
        box_.setText(typedMeanwhile_);
        typedMeanwhile_.clear();
    }
    finishLine();
}

void Session::finishLine() {
    requestFrame();
    emit lineFinished();
}

}  // namespace pintaluz
