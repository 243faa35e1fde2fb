#pragma once
// The running program behind the window: the engine on the window's host,
// and figures run in short slices on the event thread so the window keeps
// painting and answering, presenting at most one frame per display refresh.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

#include "engine/turtle_state.h"
#include "interpreter/dispatcher.h"
#include "platform/qt/image_canvas.h"

namespace pintaluz {

class Session : public QObject {
    Q_OBJECT
public:
    Session(Host& host, CommandBox& box, QObject* parent = nullptr);

    Engine& engine() { return engine_; }
    const Engine& engine() const { return engine_; }
    bool figureRunning() const { return engine_.figure.running(); }

    // The key handler of the command box; see KeyPress.
    bool keyPress(std::uint8_t& code);
    // Stops a running figure after its current primitive (Esc).
    void stopFigure();

    // How long one slice of a figure may run, in milliseconds.
    void setSliceMs(int ms) { sliceMs_ = ms; }
    // Asks for a frame; it is presented at the next refresh, not before.
    void requestFrame();

signals:
    // The screen should show the state now.
    void present();
    // A line has ended (the box was emptied and focused).
    void lineFinished();

private:
    void runSlice();
    void finishLine();

    Engine engine_;
    CommandBox& box_;
    QTimer sliceTimer_;
    QTimer frameTimer_;
    QElapsedTimer sinceFrame_;
    int sliceMs_ = 7;
    bool framePending_ = false;
};

}  // namespace pintaluz
