#pragma once
// Undo and redo of whole lines: the window and the web edition keep one
// UndoHistory beside their Engine.
//
//     history.beforeLine(e);   // before every line runs (no figure running); with
//                              // KeyPress: when the key is Enter, before the call
//     runLine(e, line); ...    // the line, its figure to the end or to Esc
//     history.afterLine(e);    // when the line is over: settles now what beforeLine would
//                              // settle next time (canUndo exact; a window enlarged
//                              // between two lines then makes no empty step)
//     history.undo(e);         // Ctrl+Z: back to before the last line that changed something
//     history.redo(e);         // Ctrl+Shift+Z, Ctrl+Y
//
// A step is the turtle (TurtleState but the name and the help-hint counter,
// which no line changes and undo must not bring back), the arrow and the
// whole canvas (pixels, background colour, pen width, mode, picture), so
// undo and redo give back exactly the state and pixels of that moment,
// whether the line drew a figure to the end, was stopped by Esc or cleared
// the screen. A line that changed nothing (a typo, «COR 20», «SALVAR CASA»)
// leaves no step. Running a line that changes something after an undo drops
// what could be redone.
//
// Memory is bounded: the pixels are kept run-length packed as their
// difference from the bare background and picture, a picture is kept once
// however many steps share it, and when the total passes the limit the
// oldest steps go first.
//
// Time follows what a line changed, not the canvas: the canvas tells the
// history the rectangle its lines touched since it last looked
// (Canvas::changedSince), and only that is read and packed again, the rest
// copied from the last capture's runs; a line that drew nothing shares them.
// A clear, a picture, a new background, a resize or an undo make the next
// capture read the whole canvas, as every capture once did.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/turtle_state.h"

namespace pintaluz {

class UndoHistory {
public:
    static constexpr std::size_t kDefaultLimitBytes = std::size_t(64) << 20;

    explicit UndoHistory(std::size_t limitBytes = kDefaultLimitBytes);
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Remembers the state before a line. Call it with no figure running.
    void beforeLine(const Engine& e);
    // The line (and its figure) is over: if it changed nothing, it leaves
    // no step. Optional; beforeLine, undo and redo do the same first.
    void afterLine(const Engine& e);

    // Back to the state before the last line that changed something; false
    // (nothing changes) when there is none, or while a figure is running
    // (stop it first, as Esc does). Repaints through the host.
    bool undo(Engine& e);
    // Forward again to the state an undo left; false when there is none or
    // while a figure is running.
    bool redo(Engine& e);

    // Whether undo or redo would do something (exact after afterLine).
    bool canUndo() const;
    bool canRedo() const { return !redo_.empty(); }

    // Forgets every step.
    void clear();

    // Bytes held for the steps, pictures counted once; never above the limit
    // after a call returns (a single step larger than the limit is not kept).
    std::size_t bytes() const { return bytes_; }
    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }

    // One moment of the engine, packed, and its packed pixels.
    struct Step;
    struct Pixels;

private:
    struct Tracked;
    std::unique_ptr<Step> capture(const Engine& e);
    std::shared_ptr<const Pixels> difference(const std::shared_ptr<const Pixels>& older,
                                             const std::shared_ptr<const Pixels>& newer, std::size_t n) const;
    void settle(const Engine& e);
    void settle(const Step& now);
    void push(std::deque<std::unique_ptr<Step>>& stack, std::unique_ptr<Step> s);
    void account(const Step& s, int sign);
    void trim();
    std::unique_ptr<Step> take(std::deque<std::unique_ptr<Step>>& stack);
    void apply(Engine& e, const Step& s);
    // Undo and redo: the newest step of `from` back on the engine, the state
    // it replaces onto `to`.
    bool travel(Engine& e, std::deque<std::unique_ptr<Step>>& from, std::deque<std::unique_ptr<Step>>& to);

    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::unique_ptr<Step> pending_;  // the state before the line now running, not yet known to change
    std::deque<std::unique_ptr<Step>> undo_;  // oldest first
    std::deque<std::unique_ptr<Step>> redo_;  // oldest first: back() is the next redo
    std::map<const PixelImage*, int> pictures_;  // steps holding each picture
    std::unique_ptr<Tracked> tracked_;
};

}  // namespace pintaluz
