#pragma once
// The menu bar as data, shared by the window and the web page: a reference
// card of the commands, in the user's words. Only the help entries and
// "&Sair" act; each shell wires those by name.

#include <span>
#include <string_view>

namespace pintaluz {

struct MenuEntry {
    std::string_view name;     // objectName of the entry
    std::string_view caption;  // UTF-8, "&" marks the access key
};

struct MenuDesign {
    std::string_view name;
    std::string_view caption;
    std::span<const MenuEntry> entries;  // none: the caption itself is the item
};

// Left to right.
std::span<const MenuDesign> menuBarDesign();

}  // namespace pintaluz
