#pragma once
// What the windows beside the main one (the reference, the lesson's lines)
// share: a class of their own with the program's icon, their fonts at the
// window's scale, and their place on the screen.

#include <windows.h>

namespace pintaluz::win {

// Once a process; a second call finds the class made.
void registerSideClass(const wchar_t* name, WNDPROC proc);

// `points` at 96 dots an inch times `scale`, as the rest of the window grows
// (the about box's too).
HFONT scaledFont(const wchar_t* face, double points, int scale, BYTE pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE);

// To the right of `owner` when there is room, always on its screen, level
// with its top. `fitScreen` also shrinks `window` to the screen's work area
// and lifts it off the bottom.
void placeBeside(HWND owner, HWND window, bool fitScreen);

}  // namespace pintaluz::win
