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
    int textStart;   // 1-based; for pairs, where the first number's text begins
    int textLength;  // for pairs, the length of the second number's text
    Action action;
    std::string_view operation;  // the engine operation's name, for the reference and the hints

    // Leading characters of the line compared with the name: all of it.
    int compared() const { return int(name.size()); }
};

std::span<const CommandRow> commandTable();

// How the row converts its first and second number (None where it has none),
// read from the action's type.
Conversion firstConversion(const CommandRow& row);
Conversion secondConversion(const CommandRow& row);

}  // namespace pintaluz
