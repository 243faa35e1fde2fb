#pragma once
// One line of JSON describing the whole state, for scripts and tests. Its keys
// only ever grow.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/turtle_state.h"

namespace pintaluz {

// `line` is Windows-1252 (null before the first line); `message` UTF-8.
std::string stateJson(const Engine& e, const std::optional<std::string>& line,
                       const std::optional<std::string>& message);

// The shortest text that reads back as the same single; "null" when not finite.
std::string floatText(float v);

// stateJson for a record after every line: the same text, written into one
// buffer kept from line to line, and each number's text kept beside the
// number it was worked out for (a line moves the turtle, and most of the
// arrow and the state is what it was).
class StateRecords {
public:
    // Valid until the next call.
    const std::string& write(const Engine& e, const std::optional<std::string>& line,
                             const std::optional<std::string>& message);

private:
    struct KnownText {
        std::uint32_t bits = 0;
        bool known = false;
        std::uint8_t size = 0;
        char text[30];
    };
    char* putFloat(char* at, std::size_t slot, float v);

    std::string out_;
    std::array<KnownText, 24> floats_;
};

}  // namespace pintaluz
