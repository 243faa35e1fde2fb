#pragma once
// The program's modal boxes, captioned "Logo": a message with OK only and no
// icon, and the input box of the name prompt. Texts are UTF-8.

#include <windows.h>

#include <optional>
#include <string>

namespace pintaluz::win {

void showMessage(HWND owner, const std::string& text);
// The typed text; nothing on Cancelar or the close box.
std::optional<std::string> askText(HWND owner, const std::string& prompt);

}  // namespace pintaluz::win
