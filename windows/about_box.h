#pragma once
// "Informações sobre o projeto": two credit lines, the folder of the drawings,
// and the flower, which shows while the pointer is over the second line. The
// flower is drawn by the engine itself, from the lines the web page draws.

#include <windows.h>

#include <string>

namespace pintaluz::win {

void registerAboutBox(HINSTANCE instance);
// Modal: returns when the box is closed, or the program is ending.
void runAboutBox(HWND owner, int scale, const std::string& drawingsFolder);
// The program is ending: an open box goes at once.
void closeAboutBoxes();

}  // namespace pintaluz::win
