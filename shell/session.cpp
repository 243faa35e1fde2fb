#include "shell/session.h"

#include <algorithm>

#include "engine/commands.h"
#include "interpreter/hints.h"
#include "shell/bench_meter.h"

namespace pintaluz {

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t).count();
}

constexpr int kFrameMs = 16;
constexpr std::int64_t kFrameNs = std::int64_t(kFrameMs) * 1000000;
// Work between two looks at the clock, and most primitives in it.
constexpr std::int64_t kChunkNs = 100000;
constexpr std::uint64_t kMaxChunk = 4096;

}  // namespace

Session::Session(Host& host, CommandBox& box, QObject* parent)
    : QObject(parent), engine_(host), box_(box) {
    sliceTimer_.setSingleShot(true);
    sliceTimer_.setInterval(0);
    connect(&sliceTimer_, &QTimer::timeout, this, &Session::runSlice);
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &Session::presentFrame);
    lastFrame_ = Clock::now();
    if (qEnvironmentVariableIntValue("PINTALUZ_MEDIR") == 1) meter_ = new BenchMeter(this);
}

bool Session::keyPress(std::uint8_t& code) {
    if (figureRunning()) {
        code = upperCaseKey(code);
        if (code != 13) typedMeanwhile_ += char(code);
        code = 0;
        return false;
    }
    const bool enter = upperCaseKey(code) == 13;
    if (meter_ && enter) BenchMeter::log("enter");
    if (enter) history_.beforeLine(engine_);
    LineReport report;
    const bool ran = KeyPress(engine_, box_, code, &report);
    if (!ran) return false;
    line_ = std::move(report);
    if (figureRunning()) {
        // Every figure starts from one primitive between two looks at the
        // clock: the last figure's cost says nothing about this one's.
        chunk_ = 1;
        sliceTimer_.start();
        emit figureStarted();
    } else {
        endLine();
    }
    return true;
}

void Session::stopFigure() {
    if (!figureRunning()) return;
    if (meter_) BenchMeter::log("esc");
    engine_.figure.stop();
    sliceTimer_.stop();
    if (meter_) meter_->figureEnded("parada");
    endLine();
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
    const Clock::time_point t = Clock::now();
    // A frame falling due ends the slice early, so that it is presented on
    // time rather than after the slice.
    std::int64_t budget = sliceNs_;
    if (framePending_) budget = std::min(budget, std::max<std::int64_t>(0, kFrameNs - nsSince(lastFrame_)));
    Figure& f = engine_.figure;
    std::int64_t at = 0;
    do {
        f.run(engine_, chunk_);
        // Primitives differ in cost (a wide pen, a long line): keep a chunk
        // between the clock's looks near a tenth of a millisecond, down to a
        // single primitive.
        const std::int64_t now = nsSince(t), took = now - at;
        at = now;
        if (took > kChunkNs * 2 && chunk_ > 1) chunk_ /= 2;
        else if (took < kChunkNs / 2 && chunk_ < kMaxChunk) chunk_ *= 2;
    } while (f.running() && at < budget);
    if (meter_) meter_->sliceTook(nsSince(t));
    if (f.running()) {
        if (framePending_ && nsSince(lastFrame_) >= kFrameNs) presentFrame();
        sliceTimer_.start();
        return;
    }
    if (meter_) meter_->figureEnded("fim");
    endLine();
}

// The end of every line, once its figure (if any) has ended: the box is
// emptied; what was typed while a figure ran goes in.
void Session::endLine() {
    pintaluz::finishLine(box_);
    if (!typedMeanwhile_.empty()) {
        box_.setText(typedMeanwhile_);
        typedMeanwhile_.clear();
    }
    finishLine();
}

bool Session::undo() {
    if (figureRunning()) {
        const std::size_t steps = history_.undoSteps();
        stopFigure();
        // A figure stopped before it changed anything is taken back by the
        // stop itself: the line before it stays.
        if (history_.undoSteps() == steps) return true;
    }
    return history_.undo(engine_);
}

bool Session::redo() {
    stopFigure();
    return history_.redo(engine_);
}

void Session::finishLine() {
    history_.afterLine(engine_);
    requestFrame();
    emit lineFinished();
    if (!line_) return;
    const std::optional<std::string> said = hintFor(*line_);
    line_.reset();
    if (said) emit hint(QString::fromStdString(*said));
}

}  // namespace pintaluz
