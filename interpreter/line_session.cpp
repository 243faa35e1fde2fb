#include "interpreter/line_session.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "engine/commands.h"
#include "interpreter/hints.h"
#include "platform/cp1252.h"
#include "platform/design.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;
// In the queue, beside the 256 characters.
constexpr std::uint16_t kQueuedEnter = 0x100;
constexpr std::uint16_t kQueuedBackspace = 0x101;
constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();
// Work between two looks at the clock, and most primitives in it.
constexpr std::int64_t kChunkNs = 100000;
constexpr std::uint64_t kMaxChunk = 4096;
// Keys typed from the queue between two looks at the clock.
constexpr std::size_t kKeysPerLook = 256;
constexpr std::int64_t kNoteDelayNs = std::int64_t(design::kDrawingNoteDelayMs) * 1000000;

// The session's box as the dispatcher's CommandBox.
class BoxView final : public CommandBox {
public:
    explicit BoxView(BoxState& box) : box_(box) {}
    std::string text() const override { return box_.text; }
    void setText(const std::string& text) override {
        box_.text = text;
        box_.selStart = box_.selEnd = int(text.size());
    }
    void focus() override {}

private:
    BoxState& box_;
};

std::int64_t deadlineAfter(std::int64_t now, std::int64_t budget) {
    return budget >= kForever - now ? kForever : now + budget;
}

}  // namespace

std::int64_t SteadyClock::nowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

LineSession::LineSession(Host& host, SessionClock& clock)
    : host_(host), clock_(clock), engine_(std::make_unique<Engine>(host)) {}

LineSession::~LineSession() = default;

void LineSession::start() {
    startUp(*engine_);
    procs_.clear();
    pending_.clear();
    pendingOpen_ = 0;
    started_ = true;
    savedChanges_ = host_.canvas().pixelChanges();
    fx_.frame = true;
}

void LineSession::restart() {
    escape();
    Canvas& c = host_.canvas();
    c.setPenWidth(1);
    c.setMode(DrawMode::Copy);
    c.removePicture();
    c.setBackground(design::kBackground);
    engine_ = std::make_unique<Engine>(host_);
    undo_.clear();
    walk_.forget();
    box_ = BoxState{};
    history_.clear();
    historyHints_.clear();
    historyPos_ = 0;
    draft_.clear();
    started_ = false;
    savedChanges_ = host_.canvas().pixelChanges();
    spent_ = 0;
    limitReached_ = false;
    fx_.boxChanged = fx_.frame = true;
}

std::string LineSession::lessonText() const {
    std::string out;
    for (const std::string& line : history_) out += cp1252::toUtf8(line) + "\n";
    return out;
}

bool LineSession::busy() const { return lineRunning() || queueAt_ < queue_.size(); }

bool LineSession::figureRunning() const { return engine_->figure.running() || (program_ && program_->running()); }

std::uint64_t LineSession::runSome(std::uint64_t n) {
    if (program_) return program_->run(*engine_, n);
    return engine_->figure.run(*engine_, n);
}

// Another primitive would run.
bool LineSession::hasMore() const {
    if (program_) return program_->running();
    return engine_->figure.hasNext();
}

void LineSession::stopRunning() {
    if (program_) program_->stop(*engine_);
    engine_->figure.stop();
}

void LineSession::key(char32_t cp) {
    std::optional<std::uint8_t> code;
    if (cp == U'\r') code = kEnter;
    else if (cp == U'\b') code = kBackspace;
    else if (cp >= 0x20) code = cp1252::fromUnicode(cp);
    if (!code) return;  // not in the character set, or a control: the key does nothing
    fx_.hintCleared = true;
    if (cp == U' ' && waitingStep_) {
        nextStep();
        return;
    }
    const std::uint16_t queued = *code == kEnter ? kQueuedEnter : *code == kBackspace ? kQueuedBackspace : *code;
    if (busy()) queue_.push_back(queued);
    else if (queued == kQueuedEnter) enter();
    else insert(queued);
}

void LineSession::setBox(BoxState box) {
    if (busy()) return;
    const int n = int(box.text.size());
    box.selStart = std::clamp(box.selStart, 0, n);
    box.selEnd = std::clamp(box.selEnd, 0, n);
    if (box.selStart > box.selEnd) std::swap(box.selStart, box.selEnd);
    box_ = std::move(box);
}

void LineSession::paste(std::string_view utf8) {
    const std::string keys = cp1252::fromUtf8(utf8);
    queue_.reserve(queue_.size() + keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto c = std::uint8_t(keys[i]);
        if (c == '\r' || c == '\n') {
            queue_.push_back(kQueuedEnter);
            if (c == '\r' && i + 1 < keys.size() && keys[i + 1] == '\n') ++i;  // CR LF is one break
        } else if (c >= 0x20) {
            queue_.push_back(c);
        }
    }
}

void LineSession::typeLine(std::string_view cp1252) {
    // As a script has always been typed: every byte a key, but NUL, which
    // types nothing, and CR, which cannot end a line in the middle of one.
    queue_.reserve(queue_.size() + cp1252.size() + 1);
    for (char c : cp1252)
        if (c != '\0' && c != '\r') queue_.push_back(std::uint8_t(c));
    queue_.push_back(kQueuedEnter);
}

void LineSession::enterLine(std::string_view cp1252) {
    if (busy() || box_.selStart != box_.selEnd || std::size_t(box_.selEnd) != box_.text.size()) {
        typeLine(cp1252);
        return;
    }
    // As typeQueued types keys at the end of the box, then Enter.
    std::string& t = box_.text;
    const std::size_t at = t.size(), room = design::kMaxLineCharacters - std::min(at, design::kMaxLineCharacters);
    t.resize(at + std::min(cp1252.size(), room));
    std::size_t kept = 0;
    bool typed = false;
    for (char c : cp1252) {
        if (c == '\0' || c == '\r') continue;
        typed = true;
        if (kept == room) {
            boxOverflowed_ = true;
            break;
        }
        t[at + kept++] = char(upperCaseKey(std::uint8_t(c)));
    }
    t.resize(at + kept);
    if (typed) {
        box_.selStart = box_.selEnd = int(t.size());
        fx_.boxChanged = true;
    }
    enter();
}

bool LineSession::escape() {
    const bool waiting = queueAt_ < queue_.size() || continuing();
    queue_.clear();
    queueAt_ = 0;
    if (continuing()) {
        pending_.clear();
        pendingOpen_ = 0;
        fx_.noteChanged = true;
    }
    if (!lineRunning()) return waiting;
    stopRunning();
    walk_.finish(canvasPixels());
    waitingStep_ = false;
    endLine(true);
    return true;
}

bool LineSession::undo() {
    if (lineRunning()) {
        const std::size_t steps = undo_.undoSteps();
        escape();
        // A figure stopped before it changed anything is taken back by the
        // stop itself: the line before it stays.
        if (undo_.undoSteps() == steps) return true;
    }
    if (!undo_.undo(*engine_)) return false;
    walk_.forget();
    fx_.frame = true;
    return true;
}

bool LineSession::redo() {
    escape();
    if (!undo_.redo(*engine_)) return false;
    walk_.forget();
    fx_.frame = true;
    return true;
}

void LineSession::recall(int step) {
    if (busy() || history_.empty()) return;
    const int end = int(history_.size());
    if (historyPos_ == end) draft_ = box_.text;
    historyPos_ = std::clamp(historyPos_ + step, 0, end);
    BoxView(box_).setText(historyPos_ < end ? history_[std::size_t(historyPos_)] : draft_);
    fx_.boxChanged = true;
}

void LineSession::setPrimitiveLimit(std::uint64_t limit) {
    limited_ = true;
    limit_ = limit;
    spent_ = 0;
}

void LineSession::insert(std::uint16_t key) {
    std::string& t = box_.text;
    if (key == kQueuedBackspace) {
        if (box_.selStart == box_.selEnd && box_.selStart > 0) --box_.selStart;
        t.erase(std::size_t(box_.selStart), std::size_t(box_.selEnd - box_.selStart));
    } else {
        if (t.size() - std::size_t(box_.selEnd - box_.selStart) >= design::kMaxLineCharacters) {
            boxOverflowed_ = true;  // the key goes nowhere; said when the line ends
            return;
        }
        t.replace(std::size_t(box_.selStart), std::size_t(box_.selEnd - box_.selStart), 1,
                  char(upperCaseKey(std::uint8_t(key))));
        ++box_.selStart;
    }
    box_.selEnd = box_.selStart;
    fx_.boxChanged = true;
}

void LineSession::enter() {
    if (!started_) return;  // the start-up is not over: the box takes no line
    // The last line's hint is not this one's, typed or queued.
    fx_.hintCleared = true;
    fx_.hint.reset();
    lineWasCut_ = std::exchange(boxOverflowed_, false);
    lineInHistory_ = keeping_.history && !box_.text.empty();
    if (lineInHistory_) {
        history_.push_back(box_.text);
        historyHints_.emplace_back();
    }
    historyPos_ = int(history_.size());
    draft_.clear();
    if (limitSpent()) {
        // Past the limit no line runs, and nothing typed after it either.
        limitReached_ = true;
        queue_.clear();
        queueAt_ = 0;
        if (keeping_.endedLines) {
            EndedLine refused;
            refused.report.line = box_.text;
            refused.refused = true;
            refused.limitReached = true;
            fx_.lines.push_back(std::move(refused));
        }
        return;
    }
    if ((continuing() || isProgramLine(box_.text, procs_)) && enterProgram(box_.text)) return;
    ++spent_;
    if (keeping_.undo) undo_.beforeLine(*engine_);
    if (speed_ != Speed::Fast) walk_.before(*engine_, canvasPixels());
    // What Enter does in the box (KeyPress), without a copy of the line on the way.
    line_.emplace(runLine(*engine_, box_.text));
    linePrimitives_ = 0;
    fx_.boxChanged = true;
    if (figureRunning()) {
        // Every figure starts from one primitive between two looks at the
        // clock: the last figure's cost says nothing about this one's.
        chunk_ = 1;
        figureStart_ = clock_.nowNs();
        fx_.frame = true;
        return;
    }
    if (speed_ != Speed::Fast) {
        // The line ends once it has been walked.
        walk_.after(*engine_, canvasPixels(), clock_.nowNs(), speed_);
        fx_.frame = true;
        return;
    }
    endLine(false);
}

// A line of REPITA, APRENDA, SE or a procedure, or one that goes on with a
// construct still open. False when the line is the command table's after all.
bool LineSession::enterProgram(const std::string& line) {
    const std::size_t open = openBrackets(line, pendingOpen_);
    if (open > 0) {
        // Nothing runs until the construct is whole.
        if (!continuing()) fx_.noteChanged = true;
        else pending_ += '\n';
        pending_ += line;
        pendingOpen_ = open;
        if (keeping_.endedLines) {
            EndedLine open;
            open.report.line = line;
            open.continued = true;
            fx_.lines.push_back(std::move(open));
        }
        BoxView view(box_);
        finishLine(view);
        fx_.boxChanged = true;
        return true;
    }
    std::string whole = line;
    if (continuing()) {
        whole = std::exchange(pending_, std::string()) + "\n" + line;
        pendingOpen_ = 0;
        fx_.noteChanged = true;
    }
    ++spent_;
    if (keeping_.undo) undo_.beforeLine(*engine_);
    program_ = ProgramRun::prepare(whole, procs_);
    LineReport report;
    report.line = std::move(whole);
    report.ran = program_->end() != ProgramRun::End::Refused;
    line_ = std::move(report);
    linePrimitives_ = 0;
    fx_.boxChanged = true;
    if (program_->running()) {
        chunk_ = 1;
        figureStart_ = clock_.nowNs();
        fx_.frame = true;
        return true;
    }
    endLine(false);
    return true;
}

void LineSession::closeInput() {
    if (!continuing() || lineRunning()) return;
    std::string whole = std::exchange(pending_, std::string());
    pendingOpen_ = 0;
    fx_.noteChanged = true;
    if (limitSpent()) return;
    ++spent_;
    if (keeping_.undo) undo_.beforeLine(*engine_);
    program_ = ProgramRun::prepare(whole, procs_);
    LineReport report;
    report.line = std::move(whole);
    line_ = std::move(report);
    linePrimitives_ = 0;
    endLine(false);
}

void LineSession::setSpeed(Speed speed) {
    speed_ = speed;
    if (speed == Speed::Fast) {
        walk_.finish(canvasPixels());
        walk_.forget();  // kept only while every primitive is walked
        waitingStep_ = false;
        fx_.frame = true;
    }
    if (speed != Speed::Step) waitingStep_ = false;
}

bool LineSession::nextStep() {
    if (!waitingStep_) return false;
    waitingStep_ = false;
    return true;
}

std::optional<LineSession::WalkFrame> LineSession::walkFrame() {
    // A walk past its end is ended by advanceLine, which decides what
    // follows it (at «Passo a passo», the wait): until then its last moment
    // is shown.
    if (!walk_.walking()) return std::nullopt;
    if (!walk_.frame(std::min(clock_.nowNs(), walk_.endNs() - 1), canvasPixels())) return std::nullopt;
    return WalkFrame{walk_.shownCanvas(), walk_.shownArrow(), walk_.shownArea()};
}

void LineSession::runFor(std::int64_t budgetNs) {
    const std::int64_t deadline = deadlineAfter(clock_.nowNs(), budgetNs);
    for (;;) {
        if (lineRunning()) advanceLine(deadline);
        if (lineRunning() || queueAt_ >= queue_.size()) break;
        typeQueued(deadline);
        if (!lineRunning() && (queueAt_ >= queue_.size() || clock_.nowNs() >= deadline)) break;
    }
    updateNote();
}

// A running line on, up to the deadline: its figure in chunks, or at a
// slower speed one walked primitive after another.
void LineSession::advanceLine(std::int64_t deadline) {
    for (;;) {
        if (walk_.walking()) {
            if (clock_.nowNs() < walk_.endNs()) {
                fx_.frame = true;
                return;
            }
            walk_.finish(canvasPixels());
            fx_.frame = true;
            if (speed_ == Speed::Step && figureRunning() && hasMore()) waitingStep_ = true;
        }
        if (waitingStep_) return;
        if (!figureRunning()) {
            endLine(false);
            return;
        }
        if (speed_ == Speed::Fast) {
            runFigure(deadline);
            return;
        }
        walkPrimitive();
        if (clock_.nowNs() >= deadline) return;
    }
}

void LineSession::walkPrimitive() {
    walk_.before(*engine_, canvasPixels());
    const std::uint64_t ran = runSome(1);
    spent_ += ran;
    linePrimitives_ += ran;
    if (ran) walk_.after(*engine_, canvasPixels(), clock_.nowNs(), speed_);
}

void LineSession::typeQueued(std::int64_t deadline) {
    std::size_t typed = 0;
    while (queueAt_ < queue_.size() && !lineRunning()) {
        if (queue_[queueAt_] < kQueuedEnter && box_.selStart == box_.selEnd &&
            std::size_t(box_.selEnd) == box_.text.size()) {
            // Characters at the end of the box, as a script's line or most of
            // a paste comes: typed in one go, as many as a look at the clock allows.
            std::size_t end = queueAt_;
            while (end < queue_.size() && queue_[end] < kQueuedEnter && end - queueAt_ < kKeysPerLook) ++end;
            std::string& t = box_.text;
            const std::size_t room = design::kMaxLineCharacters - std::min(t.size(), design::kMaxLineCharacters);
            const std::size_t fit = std::min(end - queueAt_, room);
            for (std::size_t i = 0; i < fit; ++i) t += char(upperCaseKey(std::uint8_t(queue_[queueAt_ + i])));
            if (fit < end - queueAt_) boxOverflowed_ = true;
            box_.selStart = box_.selEnd = int(t.size());
            fx_.boxChanged = true;
            typed += end - queueAt_;
            queueAt_ = end;
            if (typed >= kKeysPerLook) {
                typed = 0;
                if (clock_.nowNs() >= deadline) break;
            }
            continue;
        }
        const std::uint16_t code = queue_[queueAt_++];
        // A line may cost far more than a key (undo keeps the drawing before it).
        if (code == kQueuedEnter) enter();
        else insert(code);
        if ((code == kQueuedEnter || ++typed % kKeysPerLook == 0) && clock_.nowNs() >= deadline) break;
    }
    if (queueAt_ >= queue_.size()) {
        queue_.clear();
        queueAt_ = 0;
    }
}

void LineSession::runFigure(std::int64_t deadline) {
    std::int64_t at = clock_.nowNs();
    do {
        // With no deadline the clock has nothing to say: the figure in one go.
        std::uint64_t n = deadline == kForever ? std::numeric_limits<std::uint64_t>::max() : chunk_;
        if (limited_) n = std::min(n, limit_ - std::min(limit_, spent_));
        const std::uint64_t ran = n ? runSome(n) : 0;
        spent_ += ran;
        linePrimitives_ += ran;
        if (limited_ && spent_ >= limit_ && figureRunning()) {
            // The limit stops a figure with more to run, as Esc would.
            const bool more = hasMore();
            stopRunning();
            if (more) {
                limitReached_ = true;
                queue_.clear();
                queueAt_ = 0;
            }
            endLine(more);
            return;
        }
        // Primitives differ in cost (a wide pen, a long line): keep a chunk
        // between the clock's looks near a tenth of a millisecond, down to a
        // single primitive.
        const std::int64_t now = clock_.nowNs(), took = now - at;
        at = now;
        if (took > kChunkNs * 2 && chunk_ > 1) chunk_ /= 2;
        else if (took < kChunkNs / 2 && chunk_ < kMaxChunk) chunk_ *= 2;
    } while (figureRunning() && at < deadline);
    fx_.frame = true;
    if (!figureRunning()) endLine(false);
}

// The end of every line, once its figure (if any) has ended.
void LineSession::endLine(bool stopped) {
    BoxView(box_).setText(std::string());  // finishLine: no focus to give
    fx_.boxChanged = true;
    fx_.frame = true;
    if (keeping_.undo) undo_.afterLine(*engine_);
    if (line_ && line_->picture == PictureOutcome::Done) savedChanges_ = host_.canvas().pixelChanges();
    std::optional<std::string> said;
    if (keeping_.hints) {
        said = program_ ? program_->hint() : line_ ? hintFor(*line_) : std::nullopt;
        // «REPETE 4 [F 10]» ran the row RE: the word meant is the language's.
        if (!program_ && line_)
            if (auto slip = languageSlipHint(line_->line)) said = std::move(slip);
    }
    program_.reset();
    // What ran is not what was typed: that comes first.
    if (lineWasCut_) said = texts::boxLineCut(design::kMaxLineCharacters);
    if (said) fx_.hint = said;
    if (lineInHistory_ && !historyHints_.empty()) historyHints_.back() = said;
    lineInHistory_ = false;
    if (keeping_.endedLines && line_) {
        EndedLine& ended = fx_.lines.emplace_back();
        ended.report = std::move(*line_);
        ended.hint = std::move(said);
        ended.primitives = linePrimitives_;
        ended.stopped = stopped;
        ended.limitReached = stopped && limitReached_;
    }
    line_.reset();
    updateNote();
}

void LineSession::updateNote() {
    const bool note = figureRunning() && clock_.nowNs() - figureStart_ >= kNoteDelayNs;
    if (note != drawingNote_) fx_.noteChanged = true;
    drawingNote_ = note;
}

SessionEffects LineSession::takeEffects() { return std::exchange(fx_, SessionEffects{}); }

void LineSession::takeEffects(SessionEffects& into) {
    std::vector<EndedLine> spare = std::move(into.lines);
    spare.clear();
    into = std::exchange(fx_, SessionEffects{});
    fx_.lines = std::move(spare);
}

}  // namespace pintaluz
