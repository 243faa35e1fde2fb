#include "shell/session.h"

#include <algorithm>

#include "platform/qt/text.h"
#include "shell/bench_meter.h"

namespace pintaluz {

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t).count();
}

constexpr int kFrameMs = 16;
constexpr std::int64_t kFrameNs = std::int64_t(kFrameMs) * 1000000;
// How often a slower speed's walk is looked at: a primitive then ends at
// most this late, far below what the eye notices at those paces.
constexpr int kWalkLookMs = 4;

}  // namespace

Session::Session(Host& host, QObject* parent) : QObject(parent), lines_(host, clock_) {
    // Every ended line comes back in the effects: the window hands the box
    // the keyboard after each one.
    lines_.keep({.endedLines = true});
    sliceTimer_.setSingleShot(true);
    sliceTimer_.setTimerType(Qt::PreciseTimer);
    sliceTimer_.setInterval(0);
    connect(&sliceTimer_, &QTimer::timeout, this, &Session::runSlice);
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &Session::presentFrame);
    lastFrame_ = Clock::now();
    if (qEnvironmentVariableIntValue("PINTALUZ_MEDIR") == 1) meter_ = new BenchMeter(this);
}

Session::~Session() = default;

QStringList Session::history() const {
    QStringList out;
    for (const std::string& l : lines_.history()) out.append(fromCp1252(l));
    return out;
}

void Session::start() {
    lines_.start();
    settle();
}

void Session::restart() {
    ++depth_;
    lines_.restart();
    --depth_;
    settle();
}

void Session::setSpeed(Speed speed) {
    lines_.setSpeed(speed);
    settle();
}

bool Session::nextStep() {
    const bool stepped = lines_.nextStep();
    settle();
    return stepped;
}

void Session::key(char32_t cp) {
    if (meter_ && cp == U'\r' && !busy()) BenchMeter::log("enter");
    ++depth_;
    lines_.key(cp);
    --depth_;
    settle();
}

void Session::paste(const QString& text) {
    ++depth_;
    lines_.paste(text.toUtf8().toStdString());
    --depth_;
    settle();
}

void Session::typeLine(const std::string& cp1252) {
    if (meter_ && !busy()) BenchMeter::log("enter");  // it is typed, Enter and all, at once
    ++depth_;
    lines_.typeLine(cp1252);
    --depth_;
    settle();
}

void Session::closeInput() {
    lines_.closeInput();
    settle();
}

bool Session::escape() {
    if (meter_ && figureRunning()) BenchMeter::log("esc");
    ++depth_;
    stopping_ = true;
    const bool stopped = lines_.escape();
    --depth_;
    settle();
    return stopped;
}

bool Session::undo() {
    if (meter_ && figureRunning()) BenchMeter::log("esc");
    stopping_ = true;
    ++depth_;
    const bool done = lines_.undo();
    --depth_;
    settle();
    return done;
}

bool Session::redo() {
    stopping_ = true;
    ++depth_;
    const bool done = lines_.redo();
    --depth_;
    settle();
    return done;
}

void Session::recall(int step) {
    lines_.recall(step);
    settle();
}

// What the session said, as signals; and the slices, while it is busy.
void Session::settle() {
    if (depth_ == 0 && busy() && !figureRunning()) {
        // Only keys wait (a paste, a script's line): they go in at once, as
        // typing would, up to a figure or the slice's end.
        ++depth_;
        lines_.runFor(sliceNs_);
        --depth_;
    }
    if (meter_ && wasRunning_ && !figureRunning()) meter_->figureEnded(stopping_ ? "parada" : "fim");
    wasRunning_ = figureRunning();
    stopping_ = false;
    if (busy() && !lines_.waitingForStep() && !sliceTimer_.isActive()) {
        // A walked primitive only needs looking at now and then: the frames
        // show it, and the event loop stays free meanwhile.
        sliceTimer_.start(lines_.lineRunning() && lines_.speed() != Speed::Fast ? kWalkLookMs : 0);
    }
    SessionEffects fx = lines_.takeEffects();
    if (fx.hintCleared) emit hintCleared();
    if (fx.boxChanged) emit boxChanged();
    if (fx.noteChanged) emit drawingNoteChanged(lines_.drawingNote());
    if (fx.frame) requestFrame();
    for (std::size_t i = 0; i < fx.lines.size(); ++i) emit lineFinished();
    if (fx.hint) emit hint(QString::fromStdString(*fx.hint));
    if (lines_.waitingForStep() != waitingStep_) {
        waitingStep_ = lines_.waitingForStep();
        emit waitingForStepChanged(waitingStep_);
    }
}

void Session::scheduleFrame() {
    framePending_ = true;
    const std::int64_t since = nsSince(lastFrame_) / 1000000;
    frameTimer_.start(since >= kFrameMs ? 0 : int(kFrameMs - since));
}

void Session::presentFrame() {
    frameTimer_.stop();
    framePending_ = false;
    lastFrame_ = Clock::now();
    if (meter_) BenchMeter::log("quadro");
    emit present();
}

void Session::runSlice() {
    if (!busy()) return;
    // A line's message box is open: settle() starts the slices again after it.
    if (depth_ > 0) return;
    const Clock::time_point t = Clock::now();
    // A frame falling due ends the slice early, so that it is presented on
    // time rather than after the slice.
    std::int64_t budget = sliceNs_;
    if (framePending_) budget = std::min(budget, std::max<std::int64_t>(0, kFrameNs - nsSince(lastFrame_)));
    const bool running = figureRunning();
    ++depth_;
    lines_.runFor(budget);
    --depth_;
    if (meter_ && running) meter_->sliceTook(nsSince(t));
    if (figureRunning() && framePending_ && nsSince(lastFrame_) >= kFrameNs) presentFrame();
    settle();
}

}  // namespace pintaluz
