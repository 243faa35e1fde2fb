#pragma once
// A whole line typed into the command box and finished, as the window takes
// it: for the batch renderer, the tests and the benchmarks, which have no box
// of their own.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "interpreter/dispatcher.h"

namespace pintaluz {

// A box that only holds its text.
class TextBox final : public CommandBox {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }
    void focus() override {}

private:
    std::string text_;
};

struct TypedLine {
    LineReport report;             // what the line did; report.line is the line as it ran
    std::uint64_t primitives = 0;  // moves and turns of the figure it started
    bool stopped = false;          // the figure had more to run when its budget ran out
};

inline constexpr std::uint64_t kNoBudget = std::numeric_limits<std::uint64_t>::max();

// Types `keys` (Windows-1252) one by one into the box through KeyPress, then
// Enter; runs the figure the line starts, at most `figureBudget` of its
// primitives (stopped there, as Esc stops it), and ends the line. An Enter
// among the keys types nothing: the line ends at the end of `keys`.
TypedLine typeLine(Engine& e, CommandBox& box, std::string_view keys, std::uint64_t figureBudget = kNoBudget);
// The same into a box of its own.
TypedLine typeLine(Engine& e, std::string_view keys, std::uint64_t figureBudget = kNoBudget);

}  // namespace pintaluz
