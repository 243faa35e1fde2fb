#pragma once
// The command box's key handler: upper-cases each key and runs a line on Enter.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/commands.h"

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
std::uint8_t upperCaseKey(std::uint8_t code);

// An upper-case letter without its accent («Á» gives «A», «Ç» «C»); any
// other code as it is.
std::uint8_t plainLetter(std::uint8_t code);
// The word with each letter as plainLetter gives it.
std::string plainLetters(std::string_view word);

// The row a line runs: the first name the line begins with, or else the name
// its first word spells with accents (ÁRVORE is ARVORE); null when neither.
const CommandRow* findCommand(std::string_view line);

// What a line did, as the dispatcher read it: all the hints look at, so that
// nothing reads a line a second time. Texts are Windows-1252.
struct LineReport {
    std::string line;                 // the whole line, as run
    const CommandRow* row = nullptr;  // the row that matched; null when no name begins the line
    std::string text;                 // the parameter text as cut (pairs: the first number's)
    std::string secondText;           // pairs: the second number's text
    bool comma = false;               // pairs: the line holds a comma
    double first = 0, second = 0;     // what LerNumero read from the texts, before conversion
    // The action was called. False with a row: «F» alone (missingParameter),
    // or a number that does not fit its conversion.
    bool ran = false;
    bool missingParameter = false;
    std::optional<PictureOutcome> picture;  // SALVAR and ABRIR: how it went
};

// Runs one line. A figure it starts is left in `e.figure` for the caller.
LineReport runLine(Engine& e, std::string_view line);

// The key notification. `code` is replaced by the code the box should insert
// (0: nothing). Returns true when the key was Enter and the box's line ran;
// the caller then finishes the figure it may have left running and ends the
// line with finishLine (typeLine does both). When a line ran and `report` is
// given, it receives what the line did.
bool KeyPress(Engine& e, CommandBox& box, std::uint8_t& code, LineReport* report = nullptr);

// After every line, once its figure has ended: the box is emptied and has the focus.
void finishLine(CommandBox& box);

}  // namespace pintaluz
