#pragma once
// What each fuzz target does with one input. The libFuzzer programs and the
// test that replays saved inputs in the normal build call the same code, so
// an input that once broke a rule is checked in every build. A broken rule
// aborts with a message naming it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pintaluz::fuzz {

// Command lines (split at LF), typed key by key into the command box as the
// window types them, through the headless host, each with the hint the
// window would show. Pictures go to a scratch folder of the process;
// figures stop after a budget of primitives. REPITA, APRENDA, SE and
// procedures (continued over lines) are read whole: one refused changes
// nothing and says why, one that runs stops within the budget.
void runInterpreterInput(const std::uint8_t* data, std::size_t size);

// The BMP decoder; what decodes is encoded and must decode to the same pixels.
void runBmpInput(const std::uint8_t* data, std::size_t size);

// The number reader on the input as a parameter text: reads nothing past it,
// and gives exactly the value MPFR gives for the same number.
void runNumberInput(const std::uint8_t* data, std::size_t size);

// The entry of a target by its name ("interpreter", "bmp", "number"), or null.
using Entry = void (*)(const std::uint8_t*, std::size_t);
Entry entryNamed(std::string_view name);

// Primitives (lines, moves and turns) one interpreter input may run, with
// a pen of one pixel; a wider pen's count for more.
inline constexpr std::uint64_t kPrimitiveBudget = 20000;

}  // namespace pintaluz::fuzz
