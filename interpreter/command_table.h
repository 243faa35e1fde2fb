#pragma once
// The command vocabulary as data: one ordered table, tried from the top, the
// first name a line begins with wins.

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "engine/commands.h"

namespace pintaluz {

enum class ParamKind { None, Number, NumberChecked, Pair, NameText };
enum class Conversion { None, Single, Integer, Double, Text };

// What the hints know of a row beyond how it reads its line: what its number
// means, where the command takes fewer values than its conversion allows.
enum class RowHint {
    None,
    Colour,        // a palette number, 0 to 15
    FdIsFundo,     // a colour too, although "FD" walks forward in other Logos
    PenWidth,      // 1 and up
    SavesPicture,  // a saved picture is confirmed by its file's name
};

// The action's type says how its numbers are converted: a float parameter
// is single, std::int16_t integer, double double, a text passed as typed.
using Action = std::variant<void (*)(Engine&),                               // none
                            void (*)(Engine&, float),                        // number, single
                            void (*)(Engine&, std::int16_t),                 // number, integer
                            void (*)(Engine&, float, float),                 // pair, single and single
                            void (*)(Engine&, double, float),                // pair, double and single
                            PictureOutcome (*)(Engine&, std::string_view)>;  // name text

struct CommandRow {
    std::string_view name;
    ParamKind kind;
    int textLength;  // for pairs, the length of the second number's text
    Action action;
    std::string_view operation;  // the engine operation's name, for the reference and the examples
    RowHint hint = RowHint::None;

    // Leading characters of the line compared with the name: all of it.
    int compared() const { return int(name.size()); }
    // 1-based: the parameter text begins right after the name (for pairs the
    // first number's, every pair name having five letters).
    int textStart() const { return int(name.size()) + 1; }
};

std::span<const CommandRow> commandTable();

// How the row converts its first and second number (None where it has none),
// read from the action's type.
Conversion firstConversion(const CommandRow& row);
Conversion secondConversion(const CommandRow& row);

}  // namespace pintaluz
