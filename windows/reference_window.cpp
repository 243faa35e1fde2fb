#include "windows/reference_window.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/texts.h"
#include "platform/text_search.h"
#include "resources/help/referencia.h"
#include "windows/object_proc.h"
#include "windows/side_windows.h"
#include "windows/wide.h"

namespace pintaluz::win {
namespace {

constexpr wchar_t kClass[] = L"PintaluzReferencia";
enum : int { kSearchId = 10, kPreviousId, kNextId, kTextId };
constexpr COLORREF kNotFoundColour = RGB(255, 210, 210);

}  // namespace

ReferenceWindow::ReferenceWindow(HWND owner, int scale) : owner_(owner), scale_(scale) {}

ReferenceWindow::~ReferenceWindow() {
    if (hwnd_) ::DestroyWindow(hwnd_);
    for (HGDIOBJ o : {HGDIOBJ(uiFont_), HGDIOBJ(textFont_), HGDIOBJ(notFound_)})
        if (o) ::DeleteObject(o);
}

void ReferenceWindow::create() {
    HINSTANCE inst = ::GetModuleHandleW(nullptr);
    registerSideClass(kClass, objectProc<ReferenceWindow, &ReferenceWindow::hwnd_, &ReferenceWindow::handle>);
    uiFont_ = scaledFont(L"MS Shell Dlg 2", 9, scale_);
    // The reference lines its tables up in columns: a fixed-pitch face.
    textFont_ = scaledFont(L"Courier New", 11, scale_, FIXED_PITCH | FF_DONTCARE);
    notFound_ = ::CreateSolidBrush(kNotFoundColour);

    // Wide enough for the reference's longest lines, tall enough for a page.
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, textFont_);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    RECT r{0, 0, tm.tmAveCharWidth * 80 + 40 * scale_, tm.tmHeight * 32 + 60 * scale_};
    ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    hwnd_ = ::CreateWindowExW(0, kClass, widen(texts::kReferenceTitle).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, owner_, nullptr, inst, this);
    const auto child = [&](const wchar_t* cls, const std::wstring& text, DWORD style, int id, DWORD ex = 0) {
        HWND h = ::CreateWindowExW(ex, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, hwnd_,
                                   HMENU(INT_PTR(id)), inst, nullptr);
        ::SendMessageW(h, WM_SETFONT, WPARAM(id == kTextId ? textFont_ : uiFont_), FALSE);
        return h;
    };
    label_ = child(L"STATIC", widen(texts::kSearchLabel), SS_LEFT | SS_CENTERIMAGE, 0);
    search_ = child(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kSearchId, WS_EX_CLIENTEDGE);
    ::SendMessageW(search_, EM_SETCUEBANNER, TRUE, LPARAM(widen(texts::kSearchPlaceholder).c_str()));
    ::SetWindowSubclass(search_, searchProc, 1, DWORD_PTR(this));
    previous_ = child(L"BUTTON", widen(texts::kSearchPrevious), WS_TABSTOP | BS_PUSHBUTTON, kPreviousId);
    next_ = child(L"BUTTON", widen(texts::kSearchNext), WS_TABSTOP | BS_PUSHBUTTON, kNextId);
    result_ = child(L"STATIC", L"", SS_LEFT | SS_CENTERIMAGE, 0);
    // Selectable and searchable, never editable.
    text_ = child(L"EDIT", L"",
                  WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL |
                      ES_NOHIDESEL,
                  kTextId, WS_EX_CLIENTEDGE);
    std::string text = commandReference();
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 30);
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const std::wstring w = widen(crlf);
    body_.assign(w.begin(), w.end());
    ::SendMessageW(text_, EM_SETLIMITTEXT, 0, 0);
    ::SetWindowTextW(text_, w.c_str());
    layOut();
}

void ReferenceWindow::layOut() {
    RECT c{};
    ::GetClientRect(hwnd_, &c);
    const int s = scale_, pad = 8 * s, row = 24 * s, button = 80 * s, label = 64 * s, result = 110 * s;
    int x = pad;
    ::MoveWindow(label_, x, pad, label, row, TRUE);
    x += label;
    const int searchWidth = std::max(60 * s, int(c.right) - x - 2 * button - result - 4 * pad);
    ::MoveWindow(search_, x, pad, searchWidth, row, TRUE);
    x += searchWidth + pad;
    ::MoveWindow(previous_, x, pad, button, row, TRUE);
    x += button + pad;
    ::MoveWindow(next_, x, pad, button, row, TRUE);
    x += button + pad;
    ::MoveWindow(result_, x, pad, result, row, TRUE);
    const int top = pad + row + pad;
    ::MoveWindow(text_, pad, top, std::max(10, int(c.right) - 2 * pad), std::max(10, int(c.bottom) - top - pad), TRUE);
}

void ReferenceWindow::present() {
    if (!hwnd_) {
        create();
        if (!hwnd_) return;
        placeBeside(owner_, hwnd_, true);
    }
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(search_);
    ::SendMessageW(search_, EM_SETSEL, 0, -1);
}

bool ReferenceWindow::dialogMessage(MSG& m) {
    if (!hwnd_ || !::IsWindowVisible(hwnd_) || (m.hwnd != hwnd_ && !::IsChild(hwnd_, m.hwnd))) return false;
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
        ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
        return true;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_F3) {
        findNext(::GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    return ::IsDialogMessageW(hwnd_, &m);
}

bool ReferenceWindow::findNext(bool backwards, bool fromSelectionStart) {
    const int n = ::GetWindowTextLengthW(search_);
    std::wstring typed(std::size_t(n) + 1, L'\0');
    typed.resize(std::size_t(::GetWindowTextW(search_, typed.data(), n + 1)));
    if (typed.empty()) {
        showFound(true);
        return false;
    }
    DWORD start = 0, end = 0;
    ::SendMessageW(text_, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    const std::size_t from = backwards || fromSelectionStart ? start : end;
    const std::u16string_view body(body_);
    const std::u16string t(typed.begin(), typed.end());
    const auto at = findLoosely(body, t, from, backwards);
    showFound(at.has_value());
    if (!at) return false;
    ::SendMessageW(text_, EM_SETSEL, WPARAM(*at), LPARAM(*at + t.size()));
    ::SendMessageW(text_, EM_SCROLLCARET, 0, 0);
    return true;
}

void ReferenceWindow::showFound(bool found) {
    found_ = found;
    ::SetWindowTextW(result_, found ? L"" : widen(texts::kSearchNotFound).c_str());
    ::InvalidateRect(search_, nullptr, TRUE);
}

LRESULT CALLBACK ReferenceWindow::searchProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    auto* r = reinterpret_cast<ReferenceWindow*>(self);
    if (msg == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_UP || wp == VK_DOWN)) {
        // Enter finds the next one, Shift+Enter and Up the one before.
        r->findNext(wp == VK_UP || (wp == VK_RETURN && ::GetKeyState(VK_SHIFT) < 0));
        return 0;
    }
    if (msg == WM_CHAR && (wp == L'\r' || wp == L'\n')) return 0;  // no beep
    if (msg == WM_GETDLGCODE && lp && reinterpret_cast<MSG*>(lp)->wParam == VK_RETURN) return DLGC_WANTALLKEYS;
    if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(h, searchProc, 1);
    return ::DefSubclassProc(h, msg, wp, lp);
}

LRESULT ReferenceWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE:
        if (text_) layOut();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == kSearchId && HIWORD(wp) == EN_CHANGE) {
            // As the child types, the match grows from where the last one began.
            findNext(false, true);
        } else if (LOWORD(wp) == kNextId || LOWORD(wp) == kPreviousId) {
            findNext(LOWORD(wp) == kPreviousId);
        }
        return 0;
    case WM_CTLCOLOREDIT:
        if (HWND(lp) == search_ && !found_) {
            ::SetBkColor(HDC(wp), kNotFoundColour);
            return LRESULT(notFound_);
        }
        break;
    case WM_CLOSE:
        // Closed, it hands the keyboard back to the command box.
        ::ShowWindow(hwnd_, SW_HIDE);
        if (::IsWindowEnabled(owner_)) ::SetForegroundWindow(owner_);
        return 0;
    }
    return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace pintaluz::win
