#include "windows/about_box.h"

#include <string_view>

#include "platform/design.h"
#include "pintaluz/version.h"
#include "platform/texts.h"
#include "resources/about/flower.h"
#include "windows/side_windows.h"
#include "windows/wide.h"

namespace pintaluz::win {
namespace {

constexpr wchar_t kAboutClass[] = L"PintaluzSobre";
constexpr DWORD kAboutStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

struct AboutBox {
    HWND hwnd = nullptr;
    int scale = 1;
    std::wstring folderLine;
    PixelImage flower;
    bool showing = false;
    bool closed = false;
    HFONT font = nullptr;
};

AboutBox* openBox = nullptr;

bool inside(const design::Rect& r, int x, int y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

RECT scaled(const design::Rect& r, int s) { return RECT{r.x * s, r.y * s, (r.x + r.width) * s, (r.y + r.height) * s}; }

void paintBox(AboutBox& b, HDC dc) {
    const int s = b.scale;
    RECT client{};
    ::GetClientRect(b.hwnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    if (b.showing) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = b.flower.width();
        bi.bmiHeader.biHeight = -b.flower.height();
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        ::StretchDIBits(dc, design::kAboutImage.x * s, design::kAboutImage.y * s, b.flower.width() * s,
                        b.flower.height() * s, 0, 0, b.flower.width(), b.flower.height(), b.flower.bits(), &bi,
                        DIB_RGB_COLORS, SRCCOPY);
    }
    HGDIOBJ old = ::SelectObject(dc, b.font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    const UINT centred = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    const auto line = [&](const std::wstring& text, const design::Rect& where, UINT more = 0) {
        RECT r = scaled(where, s);
        ::DrawTextW(dc, text.c_str(), int(text.size()), &r, centred | more);
    };
    line(widen(texts::kAboutFirstCredit), design::kAboutLabel1);
    line(widen(texts::kAboutSecondCredit), design::kAboutLabel2);
    line(b.folderLine, design::kAboutFolderLine, DT_PATH_ELLIPSIS);
    line(widen(texts::aboutVersion(kVersion)), design::kAboutVersionLine);
    line(widen(texts::kAboutLicence), design::kAboutLicenceLine);
    ::SelectObject(dc, old);
}

LRESULT CALLBACK aboutProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* b = reinterpret_cast<AboutBox*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!b) return ::DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_MOUSEMOVE: {
        const int x = short(LOWORD(lp)) / b->scale, y = short(HIWORD(lp)) / b->scale;
        // Over the second line the picture shows (the line lies in front of
        // the picture box); over the box's own surface it goes; over the
        // first line and the picture box nothing changes.
        bool show = b->showing;
        if (inside(design::kAboutLabel2, x, y)) show = true;
        else if (!inside(design::kAboutLabel1, x, y) && !inside(design::kAboutImage, x, y)) show = false;
        if (show != b->showing) {
            b->showing = show;
            const RECT r = scaled(design::kAboutImage, b->scale);
            ::InvalidateRect(hwnd, &r, FALSE);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        paintBox(*b, dc);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST: {
        // The user cannot move it: the caption is no handle.
        const LRESULT hit = ::DefWindowProcW(hwnd, msg, wp, lp);
        return hit == HTCAPTION ? HTNOWHERE : hit;
    }
    case WM_SYSCOMMAND:
        if ((wp & 0xFFF0) == SC_MOVE) return 0;
        break;
    case WM_COMMAND:
        // OK, Enter or Esc: the box closes as its close box does.
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) ::DestroyWindow(hwnd);
        return 0;
    case WM_CLOSE:
        ::DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        b->closed = true;
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void registerAboutBox(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = aboutProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kAboutClass;
    ::RegisterClassExW(&wc);
}

void runAboutBox(HWND owner, int scale, const std::string& drawingsFolder) {
    if (openBox) return;
    AboutBox b;
    b.scale = scale;
    b.folderLine = widen(texts::drawingsAreIn(drawingsFolder));
    b.flower = aboutFlower();  // built afresh each time, as the box is
    b.font = scaledFont(L"MS Shell Dlg", 8, scale, DEFAULT_PITCH | FF_SWISS);
    RECT r{0, 0, design::kAboutWidth * scale, design::kAboutHeight * scale};
    ::AdjustWindowRectEx(&r, kAboutStyle, FALSE, WS_EX_DLGMODALFRAME);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Centred on the screen each time it opens.
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &mi);
    const int x = (mi.rcMonitor.left + mi.rcMonitor.right - w) / 2, y = (mi.rcMonitor.top + mi.rcMonitor.bottom - h) / 2;
    b.hwnd = ::CreateWindowExW(WS_EX_DLGMODALFRAME, kAboutClass, widen(texts::kAboutTitle).c_str(), kAboutStyle, x, y,
                               w, h, owner, nullptr, ::GetModuleHandleW(nullptr), &b);
    if (!b.hwnd) {
        ::DeleteObject(b.font);
        return;
    }
    if (HMENU sys = ::GetSystemMenu(b.hwnd, FALSE)) ::DeleteMenu(sys, SC_MOVE, MF_BYCOMMAND);
    // An OK button, so that the box closes with no frame to close it by.
    const RECT ok = scaled(design::kAboutOkButton, scale);
    HWND button = ::CreateWindowExW(0, L"BUTTON", widen(texts::kOk).c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, ok.left, ok.top,
                                    ok.right - ok.left, ok.bottom - ok.top, b.hwnd, HMENU(IDOK),
                                    ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(button, WM_SETFONT, WPARAM(b.font), FALSE);
    openBox = &b;
    ::EnableWindow(owner, FALSE);
    ::ShowWindow(b.hwnd, SW_SHOW);
    ::SetFocus(button);
    MSG m;
    while (!b.closed) {
        const BOOL got = ::GetMessageW(&m, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(int(m.wParam));  // for the main loop
            break;
        }
        if (got == -1) break;
        if (::IsDialogMessageW(b.hwnd, &m)) continue;  // Enter, Esc and Tab as in a dialog
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
    // The owner first, so the system hands it the activation.
    ::EnableWindow(owner, TRUE);
    if (!b.closed) ::DestroyWindow(b.hwnd);
    openBox = nullptr;
    ::DeleteObject(b.font);
}

void closeAboutBoxes() {
    if (openBox && !openBox->closed) ::DestroyWindow(openBox->hwnd);
}

}  // namespace pintaluz::win
