#pragma once
// One line of JSON describing the whole state, for scripts and tests. Its keys
// only ever grow.

#include <optional>
#include <string>

#include "engine/turtle_state.h"

namespace pintaluz {

// `line` is Windows-1252 (null before the first line); `message` UTF-8.
std::string stateJson(const Engine& e, const std::optional<std::string>& line,
                       const std::optional<std::string>& message);

// The shortest text that reads back as the same single; "null" when not finite.
std::string floatText(float v);

}  // namespace pintaluz
