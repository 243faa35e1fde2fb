#pragma once
// The program's modal boxes, captioned "Logo": a message with OK only and no
// icon, and the input box of the name prompt. Texts are UTF-8.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "interpreter/leaving.h"

namespace pintaluz::win {

void showMessage(HWND owner, const std::string& text);
// The typed text; nothing on Cancelar or the close box. `initial` stands in
// the field, selected.
std::optional<std::string> askText(HWND owner, const std::string& prompt, const std::string& initial = {});

// A list to pick one line from, the first selected: its index on OK, Enter
// or a double click; nothing on Cancelar, Esc or the close box.
std::optional<std::size_t> askChoice(HWND owner, const std::string& title, const std::vector<std::string>& items);

// "Salvar o desenho antes de sair?": Salvar (Enter, the answer that loses
// nothing), Sair sem salvar, Cancelar (Esc, the close box).
LeaveAnswer askSaveBeforeLeaving(HWND owner);

}  // namespace pintaluz::win
