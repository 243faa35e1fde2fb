#pragma once
// The window's clock over the line session: figures run in short slices on
// the event thread so the window keeps painting and answering, at most one
// frame presented per display refresh, and what the session says turned
// into signals. Every rule of a line's life is LineSession's.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <string>

#include "interpreter/line_session.h"
#include "platform/design.h"

namespace pintaluz {

class BenchMeter;

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(Host& host, QObject* parent = nullptr);
    ~Session() override;

    LineSession& lines() { return lines_; }
    const LineSession& lines() const { return lines_; }
    Engine& engine() { return lines_.engine(); }
    const Engine& engine() const { return lines_.engine(); }
    bool figureRunning() const { return lines_.figureRunning(); }
    // A figure runs, or keys wait to be typed.
    bool busy() const { return lines_.busy(); }
    const BoxState& box() const { return lines_.box(); }
    // The lines typed so far, as Up recalls them.
    QStringList history() const;

    // The start-up: colours, origin, home.
    void start();
    // «Próximo aluno»: a clean canvas, no lines, no undo; start() again
    // after the name.
    void restart();

    // «Aula > Velocidade», and «Próximo passo» at «Passo a passo».
    void setSpeed(Speed speed);
    Speed speed() const { return lines_.speed(); }
    bool waitingForStep() const { return lines_.waitingForStep(); }
    bool nextStep();

    // Input, as LineSession takes it; the effects follow as signals.
    void key(char32_t cp);
    void setBox(const BoxState& box) { lines_.setBox(box); }
    void paste(const QString& text);
    void typeLine(const std::string& cp1252);
    // The script has ended: a REPITA, APRENDA or SE left open is refused.
    void closeInput();
    bool escape();
    bool undo();
    bool redo();
    void recall(int step);

    // How long one slice of a figure may run, in milliseconds.
    void setSliceMs(int ms) { sliceNs_ = std::int64_t(ms) * 1000000; }
    // Asks for a frame; it is presented at the next refresh, not before.
    void requestFrame() {
        if (!framePending_) scheduleFrame();
    }

signals:
    // The screen should show the state now.
    void present();
    // box() changed.
    void boxChanged();
    // A line has ended, with its figure.
    void lineFinished();
    // A hint about the line that has just ended; a key typed clears it.
    void hint(const QString& text);
    void hintCleared();
    // The note that a figure is being drawn comes or goes.
    void drawingNoteChanged(bool shown);
    // «Passo a passo»: the line starts or stops waiting for its next step.
    void waitingForStepChanged(bool waiting);

private:
    void settle();
    void scheduleFrame();
    void presentFrame();
    void runSlice();

    SteadyClock clock_;
    LineSession lines_;
    QTimer sliceTimer_;
    QTimer frameTimer_;
    std::chrono::steady_clock::time_point lastFrame_;
    std::int64_t sliceNs_ = std::int64_t(design::kSliceMs) * 1000000;
    bool framePending_ = false;
    // Inside the session (a line's message box runs an event loop): a slice
    // that falls due then waits for the next turn.
    int depth_ = 0;
    bool wasRunning_ = false;
    bool stopping_ = false;  // Esc, undo or redo: a figure that ends now was stopped
    bool waitingStep_ = false;  // as last signalled

    // PINTALUZ_MEDIR=1: timestamps on standard error for the benchmarks.
    BenchMeter* meter_ = nullptr;
};

}  // namespace pintaluz
