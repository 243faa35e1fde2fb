#pragma once
// The running program behind the window: the engine on the window's host,
// and figures run in short slices on the event thread so the window keeps
// painting and answering, presenting at most one frame per display refresh.

#include <QObject>
#include <QTimer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/turtle_state.h"
#include "engine/undo.h"
#include "interpreter/dispatcher.h"

namespace pintaluz {

class BenchMeter;

class Session : public QObject {
    Q_OBJECT
public:
    Session(Host& host, CommandBox& box, QObject* parent = nullptr);

    Engine& engine() { return engine_; }
    const Engine& engine() const { return engine_; }
    bool figureRunning() const { return engine_.figure.running(); }

    // The key handler of the command box; see KeyPress. While a figure runs
    // no line starts: Enter does nothing, and the characters typed wait to
    // be put in the box once the line has ended.
    bool keyPress(std::uint8_t& code);
    // Stops a running figure after its current primitive (Esc).
    void stopFigure();
    // Back to before the last line that changed the drawing or the turtle,
    // and forward again; a running figure is stopped first. False when
    // there was nothing to undo or redo.
    bool undo();
    bool redo();

    // How long one slice of a figure may run, in milliseconds.
    void setSliceMs(int ms) { sliceNs_ = std::int64_t(ms) * 1000000; }
    // Asks for a frame; it is presented at the next refresh, not before.
    void requestFrame() {
        if (!framePending_) scheduleFrame();
    }

signals:
    // The screen should show the state now.
    void present();
    // A line has started a figure that runs on after the key handler.
    void figureStarted();
    // A line has ended (the box was emptied and focused).
    void lineFinished();
    // A hint about the line that has just ended.
    void hint(const QString& text);

private:
    void scheduleFrame();
    void presentFrame();
    void runSlice();
    void endLine();
    void finishLine();

    Engine engine_;
    CommandBox& box_;
    UndoHistory history_;
    std::optional<LineReport> line_;  // what the line now ending did
    QTimer sliceTimer_;
    QTimer frameTimer_;
    std::chrono::steady_clock::time_point lastFrame_;
    std::int64_t sliceNs_ = 7000000;
    std::uint64_t chunk_ = 1;  // primitives between two looks at the clock
    bool framePending_ = false;
    std::string typedMeanwhile_;  // Windows-1252, typed while a figure ran

    // PINTALUZ_MEDIR=1: timestamps on standard error for the benchmarks.
    BenchMeter* meter_ = nullptr;
};

}  // namespace pintaluz
