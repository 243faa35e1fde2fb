#include "shell/session.h"

#include "engine/commands.h"

namespace pintaluz {

namespace {
constexpr int kFrameMs = 16;
}

Session::Session(Host& host, CommandBox& box, QObject* parent)
    : QObject(parent), engine_(host), box_(box) {
    sliceTimer_.setSingleShot(true);
    sliceTimer_.setInterval(0);
    connect(&sliceTimer_, &QTimer::timeout, this, &Session::runSlice);
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] {
        framePending_ = false;
        sinceFrame_.restart();
        emit present();
    });
    sinceFrame_.start();
}

bool Session::keyPress(std::uint8_t& code) {
    if (figureRunning()) {
        // No new line while a figure runs; other keys still go in the box.
        code = MaiusculaDaTecla(code);
        if (code == 13) code = 0;
        return false;
    }
    const bool ran = KeyPress(engine_, box_, code);
    if (!ran) return false;
    if (figureRunning()) sliceTimer_.start();
    else finishLine();
    return true;
}

void Session::stopFigure() {
    if (!figureRunning()) return;
    engine_.figure.stop();
    sliceTimer_.stop();
    TerminarLinha(box_);
    finishLine();
}

void Session::requestFrame() {
    if (framePending_) return;
    framePending_ = true;
    const qint64 since = sinceFrame_.elapsed();
    frameTimer_.start(since >= kFrameMs ? 0 : int(kFrameMs - since));
}

void Session::runSlice() {
    QElapsedTimer t;
    t.start();
    // Check the clock every few hundred primitives: cheap, and fine-grained
    // enough to keep a slice within its budget.
    while (engine_.figure.running()) {
        for (int i = 0; i < 256; ++i) {
            if (!engine_.figure.step(engine_)) break;
        }
        if (t.elapsed() >= sliceMs_) break;
    }
    if (engine_.figure.running()) {
        sliceTimer_.start();
        return;
    }
    TerminarLinha(box_);
    finishLine();
}

void Session::finishLine() {
    requestFrame();
    emit lineFinished();
}

}  // namespace pintaluz
