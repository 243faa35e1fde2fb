#pragma once
// The command vocabulary as data: one ordered table, tried from the top, the
// first name a line begins with wins.

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "engine/turtle_state.h"

namespace pintaluz {

enum class ParamKind { None, Number, NumberChecked, Pair, NameText };
enum class Conversion { None, Single, Integer, Double, Text };

using Action = std::variant<void (*)(Engine&),                    // none
                            void (*)(Engine&, float),             // number, single
                            void (*)(Engine&, std::int16_t),      // number, integer
                            void (*)(Engine&, float, float),      // pair, single and single
                            void (*)(Engine&, double, float),     // pair, double and single
                            void (*)(Engine&, std::string_view)>; // name text

struct CommandRow {
    std::string_view name;
    int compared;           // leading characters of the line compared with the name
    ParamKind kind;
    int textStart;          // 1-based; for pairs, where the first number's text begins
    int textLength;         // for pairs, the length of the second number's text
    Conversion first;
    Conversion second;      // pairs only
    Action action;
    std::string_view operation;  // the engine operation's name, for the reference
};

std::span<const CommandRow> CommandTable();

}  // namespace pintaluz
