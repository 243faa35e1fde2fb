#include "windows/side_windows.h"

#include <algorithm>
#include <cmath>

namespace pintaluz::win {

void registerSideClass(const wchar_t* name, WNDPROC proc) {
    HINSTANCE inst = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    wc.hIcon = HICON(::LoadImageW(inst, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    wc.lpszClassName = name;
    ::RegisterClassExW(&wc);
}

HFONT scaledFont(const wchar_t* face, double points, int scale, BYTE pitchAndFamily) {
    return ::CreateFontW(-int(std::lround(points * 96 * scale / 72.0)), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitchAndFamily,
                         face);
}

void placeBeside(HWND owner, HWND window, bool fitScreen) {
    RECT main{}, me{};
    ::GetWindowRect(owner, &main);
    ::GetWindowRect(window, &me);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &mi);
    const RECT free = mi.rcWork;
    int w = me.right - me.left, h = me.bottom - me.top;
    if (fitScreen) {
        w = std::min<int>(w, free.right - free.left - 40);
        h = std::min<int>(h, free.bottom - free.top - 60);
    }
    int x = main.right + 8, y = main.top;
    if (x + w > free.right) x = free.right - w - 20;
    if (fitScreen && y + h > free.bottom) y = free.bottom - h - 40;
    ::SetWindowPos(window, nullptr, std::max<int>(x, free.left), std::max<int>(y, free.top), w, h,
                   SWP_NOZORDER | SWP_NOACTIVATE | (fitScreen ? 0 : SWP_NOSIZE));
}

}  // namespace pintaluz::win
