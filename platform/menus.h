#pragma once
// The menu bar as data, shared by the window and the web page: reference
// cards of the commands, in the user's words, whose entries do nothing; the
// help entries, «Aula» (the teacher's) and "&Sair" act, each shell wiring
// them by name.

#include <span>
#include <string_view>

namespace pintaluz {

struct MenuEntry {
    std::string_view name;      // objectName of the entry
    std::string_view caption;   // UTF-8, "&" marks the access key
    std::string_view shortcut = {};  // "Ctrl+P", "F11"; none for most
    // Entries of one group are choices, one of them checked (the speeds).
    std::string_view group = {};
};

struct MenuDesign {
    std::string_view name;
    std::string_view caption;
    std::span<const MenuEntry> entries;  // none: the caption itself is the item
};

// Left to right.
std::span<const MenuDesign> menuBarDesign();

}  // namespace pintaluz
