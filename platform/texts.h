#pragma once
// Every text the user sees, in Brazilian Portuguese, in one place: the window,
// the web edition and pintaluz-lote all take their words from here. Each is
// named by what it says; texts with blanks to fill are functions.

#include <string>
#include <string_view>

namespace pintaluz::texts {

// The caption of every message box.
inline constexpr std::string_view kCaption = "Logo";

}  // namespace pintaluz::texts
