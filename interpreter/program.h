#pragma once
// Repetition and procedures: REPITA, APRENDA, SE and PARE, with numbers
// computed from the inputs of a procedure.
//
//     Procedures procs;                                   // one per session
//     if (isProgramLine(line, procs)) {
//         ProgramRun run = ProgramRun::prepare(line, procs);   // read and checked whole
//         while (run.running()) spent += run.run(e, slice);   // resumable, like a Figure
//         run.hint();                                     // what to tell the child, if anything
//     }
//
// A command in a list does exactly what the line «NAME WORD» typed into the
// box does: the runner builds that line and hands it to runLine, and runs
// the figure it starts through e.figure itself. A line with any mistake in
// it runs nothing: everything a line could reach is read before it starts,
// and then its turns, tests and calls are walked once without the engine,
// for the mistakes that depend on the numbers (a division by zero).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pintaluz {

struct Engine;
struct LineReport;

// Procedures deeper than this stop the line, as a stopped figure stops.
inline constexpr std::size_t kMaxCallDepth = 10000;
// Inputs of all the procedures being run at once, past which the line
// stops as a too deep one does.
inline constexpr std::size_t kMaxInputValues = std::size_t(1) << 20;
// Lists inside lists, and parentheses inside parentheses, in one line.
inline constexpr std::size_t kMaxNesting = 100;
// Statements walked without the engine before a line runs, looking for the
// mistakes that depend on the numbers; past it the line runs as it is.
inline constexpr std::uint64_t kCheckSteps = 1000000;

// The procedures a session has learnt (APRENDA), by name. Texts are
// Windows-1252, upper case as typed.
class Procedures {
public:
    struct Procedure {
        std::string name;
        std::vector<std::string> inputs;  // without the colon
        std::vector<std::string> body;    // the words between the outer brackets
    };
    const Procedure* find(std::string_view name) const;
    void define(Procedure p);
    void clear() { table_.clear(); }
    bool empty() const { return table_.empty(); }
    std::size_t size() const { return table_.size(); }

private:
    std::map<std::string, Procedure, std::less<>> table_;
};

// A line of the table whose first word is a slip of REPITA, APRENDA or PARE
// («REPETE 4 [F 10]»), or PARE on its own: the hint that names the word
// meant or says what PARE is for, UTF-8.
std::optional<std::string> languageSlipHint(std::string_view line);

// A line the language reads rather than the command table: its first word
// is REPITA, APRENDA or SE, or a procedure the session knows.
bool isProgramLine(std::string_view line, const Procedures& procs);

// How many [ of the text are still open (0 when they balance or a ] is
// extra): a construct with some open continues on the next lines. `open`:
// those still open before the text, so that each line is read once.
std::size_t openBrackets(std::string_view text, std::size_t open = 0);

// The text a number is handed to a command as: the shortest that the number
// reader reads back as `v` («50», «.5», «51.42857142857143», «15E-8»).
std::string numberWord(double v);

struct Program;

class ProgramRun {
public:
    enum class End : std::uint8_t {
        Running,
        Finished,  // ran to its end, or PARE ended it
        Defined,   // APRENDA: the procedure was learnt, nothing ran
        Refused,   // a mistake found before anything ran
        Stopped,   // stop(): Esc, undo or the primitive limit
        TooDeep,   // procedures deeper than kMaxCallDepth
        Failed,    // a mistake found while running (past kCheckSteps)
    };

    // Reads and checks a whole line (continued lines joined with line feeds
    // or blanks). APRENDA learns its procedure here, and nothing runs.
    static ProgramRun prepare(std::string_view line, Procedures& procs);

    ProgramRun();
    ProgramRun(ProgramRun&&) noexcept;
    ProgramRun& operator=(ProgramRun&&) noexcept;
    ~ProgramRun();

    // Runs up to `budget` primitives, as a Figure does; returns how many ran:
    // each command 1 (a command of the table, a call, a REPITA, a SE, a
    // PARE), and each move and turn of a figure a command starts. Fewer than
    // `budget` means the line has ended.
    std::uint64_t run(Engine& e, std::uint64_t budget);
    // Ends the line after the last primitive that ran (a figure it started
    // is stopped too).
    void stop(Engine& e);
    bool running() const { return end_ == End::Running; }
    End end() const { return end_; }
    // What to tell the child, UTF-8: the mistake, or that a procedure was
    // learnt; nothing when the line just ran.
    const std::optional<std::string>& hint() const { return hint_ ? hint_ : innerHint_; }

private:
    struct Frame;
    bool step(Engine* e);
    bool exhausted() const;
    void look(std::uint32_t command, const LineReport& r);
    void fail(End end, std::string hint);

    std::shared_ptr<const Program> program_;
    std::vector<Frame> frames_;
    std::vector<double> values_;  // the inputs of every procedure called, innermost last
    std::size_t depth_ = 0;
    End end_ = End::Finished;
    std::optional<std::string> hint_;
    std::optional<std::string> innerHint_;  // of a command in a list
    std::vector<bool> looked_;              // the commands whose hint was asked
    // The walk's count of the arrow's moves and turns, whether every command
    // it met could say, and what the run tells the engine before it starts.
    std::uint64_t changes_ = 0;
    bool changesKnown_ = true;
    std::optional<std::uint64_t> announced_;
};

}  // namespace pintaluz
