#pragma once
// The command box's key handler: upper-cases each key and runs a line on Enter.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/turtle_state.h"

namespace pintaluz {

struct CommandRow;

// The one-line box the lines are typed into. Text is Windows-1252.
class CommandBox {
public:
    virtual ~CommandBox() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void focus() = 0;
};

// Upper case within Windows-1252: a-z, à-þ except ÷, and š œ ž ÿ. ß, µ and ƒ
// have no upper case inside the set and stay.
std::uint8_t MaiusculaDaTecla(std::uint8_t code);

// The row a line runs, or null when no name begins it.
const CommandRow* AcharComando(std::string_view line);

// Runs one line. A figure it starts is left in `e.figure` for the caller.
void ExecutarLinha(Engine& e, std::string_view line);

// The key notification. `code` is replaced by the code the box should insert
// (0: nothing). Returns true when the key was Enter and a line ran; if that
// line left a figure running, the caller finishes it and then calls
// TerminarLinha, otherwise KeyPress has already done so.
bool KeyPress(Engine& e, CommandBox& box, std::uint8_t& code);

// After every line: the box is emptied and has the focus.
void TerminarLinha(CommandBox& box);

}  // namespace pintaluz
