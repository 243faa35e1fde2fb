#pragma once
// The life of a typed line, the same for every shell: the engine, the box,
// the lines typed so far, undo, keys typed while a figure runs, pasted text,
// the figure's slices and the hint after each line. A shell only hands it
// events and a clock, and shows what it says:
//
//     LineSession s(host, clock);
//     s.start();                        // colours, origin, home (after the name prompt)
//     s.key(U'f'); s.key(U'\r');        // each typed character; Enter is U'\r'
//     while (s.busy()) s.runFor(7ms);   // from a timer or idle time, never in one go
//     SessionEffects fx = s.takeEffects();  // box to show, frame to present, hint...
//
// While a figure runs no line starts: every key typed meanwhile, Enter
// included, waits and is typed in order once the figure has ended; a line
// that starts another figure holds the rest again. Pasted text and script
// lines wait in the same queue. Esc drops the figure and all that waits;
// undo during a figure stops it and takes the line back. A line of REPITA,
// APRENDA, SE or a learnt procedure (interpreter/program.h) runs in the same
// slices as a figure, and is one line for undo and the hint.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/turtle_state.h"
#include "engine/undo.h"
#include "interpreter/dispatcher.h"
#include "interpreter/program.h"
#include "interpreter/turtle_walk.h"

namespace pintaluz {

// The shell's clock: monotonic nanoseconds. Tests give a fake one.
class SessionClock {
public:
    virtual ~SessionClock() = default;
    virtual std::int64_t nowNs() = 0;
};

// std::chrono::steady_clock.
class SteadyClock final : public SessionClock {
public:
    std::int64_t nowNs() override;
};

// The command box as the session keeps it: Windows-1252 text, and the
// selection [selStart, selEnd) in characters (a cursor when empty).
struct BoxState {
    std::string text;
    int selStart = 0;
    int selEnd = 0;
    friend bool operator==(const BoxState&, const BoxState&) = default;
};

// A line that has ended, with its figure: for pintaluz-lote's records.
struct EndedLine {
    LineReport report;             // what the line did; report.line is the line as it ran
    std::optional<std::string> hint;  // UTF-8
    std::uint64_t primitives = 0;  // moves and turns of its figure
    bool stopped = false;          // Esc, undo or the primitive limit ended its figure early
    bool limitReached = false;     // the primitive limit stopped it, or refused it
    bool refused = false;          // the limit was spent before the line: it did not run
    bool continued = false;        // a REPITA, APRENDA or SE still open: the next line goes on with it
};

// What the shell should do, gathered since the last takeEffects().
struct SessionEffects {
    bool boxChanged = false;       // show box()
    bool frame = false;            // the drawing or the arrow changed: present a frame when due
    bool noteChanged = false;      // drawingNote() or continuing() changed
    bool hintCleared = false;      // a key was typed: the hint over the canvas goes
    std::optional<std::string> hint;  // UTF-8: show over the canvas (the last line's)
    std::vector<EndedLine> lines;  // only when keepEndedLines(true)
};

class LineSession {
public:
    LineSession(Host& host, SessionClock& clock);
    ~LineSession();
    LineSession(const LineSession&) = delete;
    LineSession& operator=(const LineSession&) = delete;

    Engine& engine() { return *engine_; }
    const Engine& engine() const { return *engine_; }

    // The start-up: colours, origin, the turtle at home. Lines typed before
    // it run nothing.
    void start();
    // «Próximo aluno» and the page's «Sair»: a clean canvas, no lines, no
    // undo, the turtle as before the start-up; start() again after the name.
    void restart();
    bool started() const { return started_; }

    // --- input -----------------------------------------------------------
    // A typed character (Unicode; U'\r' is Enter, U'\b' Backspace); one
    // outside Windows-1252 does nothing. Inserted upper-cased at the
    // selection, or queued while a figure runs.
    void key(char32_t cp);
    // The shell's own editor changed the box (cursor keys, Delete, a cut).
    // Ignored while busy: the box then shows the line that runs.
    void setBox(BoxState box);
    // Pasted or dropped text, UTF-8: typed as keys, each line break an Enter
    // (CR LF is one), what follows the last break left in the box.
    void paste(std::string_view utf8);
    // A line of a script (Windows-1252, already decoded): its keys and Enter.
    void typeLine(std::string_view cp1252);
    // The same line typed and entered at once, as typeLine and then
    // runFor(forever) would (pintaluz-lote, which always runs each line to
    // its end); its figure, if any, left for runFor.
    void enterLine(std::string_view cp1252);
    // Esc: stops the figure after its current primitive and drops every key
    // that waits. Returns false when there was nothing to stop.
    bool escape();
    // The drawing's undo and redo (Ctrl+Z, Ctrl+Y). The shell sends them when
    // the box is empty or a line is running; otherwise they are the typing's.
    // Undo during a figure stops it and takes its line back.
    bool undo();
    bool redo();
    // Up (-1) and Down (+1): the lines typed before, into the box.
    void recall(int step);

    // --- running ---------------------------------------------------------
    // A line runs (its figure, or its walk at a slower speed), or keys wait
    // to be typed.
    bool busy() const;
    bool lineRunning() const { return line_.has_value(); }
    // A figure runs, or a REPITA, a SE or a procedure.
    bool figureRunning() const;
    // A REPITA, APRENDA or SE whose [ are not all closed: the next lines go
    // on with it ("continuando… feche com ]"); nothing of it has run yet.
    // Esc drops it.
    bool continuing() const { return !pending_.empty(); }
    // The end of a script: a construct still open is read as it stands, and
    // refused with its hint.
    void closeInput();
    // What APRENDA taught this session (start() forgets it).
    const Procedures& procedures() const { return procs_; }
    // Runs the figure, then the keys that wait, for about `budgetNs` by the
    // clock; returns at once when idle. Call it until busy() is false.
    void runFor(std::int64_t budgetNs);
    // pintaluz-lote --limite: primitives allowed from now on (every line is
    // one, and every move and turn of its figure). Past it the figure stops
    // and no further line runs.
    void setPrimitiveLimit(std::uint64_t limit);
    bool limitReached() const { return limitReached_; }
    // The limit is spent: the next line would be refused.
    bool limitSpent() const { return limited_ && spent_ >= limit_; }

    // «Aula > Velocidade». Changing it takes effect from the next primitive.
    void setSpeed(Speed speed);
    Speed speed() const { return speed_; }
    // «Passo a passo»: the line waits for the next step (Space, or the
    // «Próximo passo» button, which calls nextStep).
    bool waitingForStep() const { return waitingStep_; }
    bool nextStep();

    // --- output ----------------------------------------------------------
    const BoxState& box() const { return box_; }
    // "Desenhando… (Esc para parar)": a figure has been running a while.
    bool drawingNote() const { return drawingNote_; }
    // Lines typed in this session, as they ran, oldest first (Windows-1252).
    const std::vector<std::string>& history() const { return history_; }
    // «Linhas desta aula»: each line with the hint it got (UTF-8), in order.
    const std::vector<std::optional<std::string>>& historyHints() const { return historyHints_; }
    // «Salvar aula»: the lines as a script pintaluz-lote and --executar read
    // (UTF-8, one per line).
    std::string lessonText() const;
    // The drawing changed since the start or the last SALVAR or ABRIR (a
    // turn or a jump alone changes no drawing).
    bool unsavedDrawing() const { return host_.canvas().pixelChanges() != savedChanges_; }
    // The shell could not keep what SALVAR wrote (the page's browser refused
    // it): the drawing is not saved after all.
    void markUnsaved() { savedChanges_ = host_.canvas().pixelChanges() - 1; }
    const UndoHistory& undoHistory() const { return undo_; }
    // What the session keeps and works out beyond running the lines: the
    // window and the page want all but the ended lines; pintaluz-lote wants
    // those, and nothing it has no use for (a step of undo per line would
    // copy the drawing, a long script's history would fill the memory, and
    // a hint is worked out only for --dicas).
    struct Keeping {
        bool undo = true;
        bool history = true;
        bool hints = true;
        bool endedLines = false;  // every ended line in the effects
    };
    void keep(const Keeping& k) { keeping_ = k; }
    SessionEffects takeEffects();
    // The same into `into`, whose ended lines' room is kept for the next.
    void takeEffects(SessionEffects& into);

    // At a slower speed, while a primitive is being walked: what to show in
    // the canvas's place and the arrow to draw, at this moment (each call
    // reads the clock); nothing otherwise: show the canvas and the engine's
    // arrow as always.
    struct WalkFrame {
        const PixelImage& canvas;
        const Sprite& arrow;
        PixelRect area;  // where the picture differs from the canvas
    };
    std::optional<WalkFrame> walkFrame();

private:
    void insert(std::uint16_t key);  // a character, or kQueuedBackspace
    void enter();
    void typeQueued(std::int64_t deadline);
    void runFigure(std::int64_t deadline);
    bool enterProgram(const std::string& line);
    std::uint64_t runSome(std::uint64_t n);
    bool hasMore() const;
    void stopRunning();
    void advanceLine(std::int64_t deadline);
    void walkPrimitive();
    const PixelImage* canvasPixels() const { return host_.canvas().pixelImage(); }
    void endLine(bool stopped);
    void updateNote();

    Host& host_;
    SessionClock& clock_;
    std::unique_ptr<Engine> engine_;
    UndoHistory undo_;
    BoxState box_;
    std::vector<std::string> history_;
    std::vector<std::optional<std::string>> historyHints_;
    bool lineInHistory_ = false;  // the line now running was kept in history_
    int historyPos_ = 0;
    std::string draft_;  // what was being typed when Up first left it
    std::vector<std::uint16_t> queue_;  // keys waiting: Windows-1252, and Enter and Backspace above it
    std::size_t queueAt_ = 0;
    std::optional<LineReport> line_;  // the line whose figure runs
    Procedures procs_;
    std::optional<ProgramRun> program_;  // the line's REPITA, SE or procedure, while it runs
    std::string pending_;                // the lines of a construct still open, joined by line feeds
    std::size_t pendingOpen_ = 0;        // its [ not yet closed
    std::int64_t figureStart_ = 0;
    std::uint64_t linePrimitives_ = 0;
    std::uint64_t chunk_ = 1;  // primitives between two looks at the clock
    std::uint64_t changesBefore_ = 0;  // undo_.changedLines() when the line began
    std::uint64_t limit_ = 0, spent_ = 0;
    bool limited_ = false, limitReached_ = false;
    bool started_ = false;
    bool drawingNote_ = false;
    std::uint64_t savedChanges_ = 0;  // the canvas's pixelChanges() when last saved or opened
    Keeping keeping_;
    bool boxOverflowed_ = false;  // a key found the box full, on this line
    bool lineWasCut_ = false;     // the line now ending
    Speed speed_ = Speed::Fast;
    TurtleWalk walk_;
    bool waitingStep_ = false;
    SessionEffects fx_;
};

}  // namespace pintaluz
