#pragma once
// «Aula > Exemplos»: short lessons for a child, each typed into the box line
// by line as a paste is, so the child sees every command. The files are in
// resources/exemplos (installed in share/pintaluz/exemplos); every edition
// carries their text.

#include <span>
#include <string_view>

namespace pintaluz {

struct Example {
    std::string_view name;   // the file's name without .txt
    std::string_view title;  // UTF-8, as the menu shows it
    std::string_view text;   // the lines, UTF-8, each ending in a line break
};

// In the order the menu lists them.
std::span<const Example> examples();

}  // namespace pintaluz
