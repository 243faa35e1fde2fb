#include "windows/lesson_lines.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/texts.h"
#include "windows/object_proc.h"
#include "windows/side_windows.h"
#include "windows/wide.h"

namespace pintaluz::win {
namespace {

constexpr wchar_t kClass[] = L"PintaluzLinhasAula";
constexpr int kListId = 10;

}  // namespace

LessonLinesWindow::LessonLinesWindow(HWND owner, int scale) : owner_(owner), scale_(scale) {}

LessonLinesWindow::~LessonLinesWindow() {
    if (hwnd_) ::DestroyWindow(hwnd_);
    if (font_) ::DeleteObject(font_);
}

void LessonLinesWindow::create() {
    HINSTANCE inst = ::GetModuleHandleW(nullptr);
    registerSideClass(kClass, objectProc<LessonLinesWindow, &LessonLinesWindow::hwnd_, &LessonLinesWindow::handle>);
    font_ = scaledFont(L"MS Shell Dlg 2", 9, scale_);
    RECT r{0, 0, 360 * scale_, 420 * scale_};
    ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    hwnd_ = ::CreateWindowExW(0, kClass, widen(texts::kLessonLinesTitle).c_str(), WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, owner_, nullptr, inst,
                              this);
    if (!hwnd_) return;
    // In the session's order, never sorted; keys come to this window first,
    // for Enter.
    list_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                                  LBS_WANTKEYBOARDINPUT,
                              0, 0, 10, 10, hwnd_, HMENU(INT_PTR(kListId)), inst, nullptr);
    ::SendMessageW(list_, WM_SETFONT, WPARAM(font_), FALSE);
    ::SetWindowSubclass(list_, listProc, 1, DWORD_PTR(this));
    fill(0);
}

void LessonLinesWindow::showLines(const std::vector<std::string>& lines,
                                  const std::vector<std::optional<std::string>>& hints) {
    // Most often nothing new, or one line more: the lines shown stay, so the
    // list does not jump while the child watches it.
    if (lines.size() == lines_.size() && hints.size() == hints_.size() &&
        (lines.empty() || (lines.back() == lines_.back() && hints.back() == hints_.back())))
        return;
    std::size_t keep = 0;
    const std::size_t common = std::min(lines.size(), lines_.size());
    while (keep < common && lines[keep] == lines_[keep] &&
           (keep < hints.size() ? std::optional(hints[keep]) : std::nullopt) ==
               (keep < hints_.size() ? std::optional(hints_[keep]) : std::nullopt))
        ++keep;
    lines_ = lines;
    hints_ = hints;
    if (list_) fill(keep);
}

void LessonLinesWindow::fill(std::size_t from) {
    // Each line an item, its hint an item of its own under it; both carry
    // the line's index.
    ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    int count = int(::SendMessageW(list_, LB_GETCOUNT, 0, 0));
    while (count > 0 && std::size_t(::SendMessageW(list_, LB_GETITEMDATA, WPARAM(count - 1), 0)) >= from)
        ::SendMessageW(list_, LB_DELETESTRING, WPARAM(--count), 0);
    for (std::size_t i = from; i < lines_.size(); ++i) {
        const std::wstring text = std::to_wstring(i + 1) + L"  " + widenCp1252(lines_[i]);
        LRESULT at = ::SendMessageW(list_, LB_ADDSTRING, 0, LPARAM(text.c_str()));
        ::SendMessageW(list_, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
        if (i < hints_.size() && hints_[i]) {
            const std::wstring hint = L"        " + widen(*hints_[i]);
            at = ::SendMessageW(list_, LB_ADDSTRING, 0, LPARAM(hint.c_str()));
            ::SendMessageW(list_, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
        }
    }
    count = int(::SendMessageW(list_, LB_GETCOUNT, 0, 0));
    if (count > 0) ::SendMessageW(list_, LB_SETTOPINDEX, WPARAM(count - 1), 0);
    ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list_, nullptr, TRUE);
}

void LessonLinesWindow::toggle() {
    if (visible()) {
        ::ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    if (!hwnd_) {
        create();
        if (!hwnd_) return;
    }
    placeBeside(owner_, hwnd_, false);
    // Shown without the keyboard: the child goes on typing in the box.
    ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

void LessonLinesWindow::choose() {
    const LRESULT at = ::SendMessageW(list_, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return;
    const std::size_t i = std::size_t(::SendMessageW(list_, LB_GETITEMDATA, WPARAM(at), 0));
    if (i < lines_.size() && onChosen) onChosen(lines_[i]);
}

LRESULT CALLBACK LessonLinesWindow::listProc(HWND list, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(list, listProc, 1);
    const LRESULT r = ::DefSubclassProc(list, msg, wp, lp);
    // A click chooses, even on the line already selected; the arrows only
    // move the selection.
    if (msg == WM_LBUTTONUP) reinterpret_cast<LessonLinesWindow*>(self)->choose();
    return r;
}

LRESULT LessonLinesWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE:
        if (list_) {
            const int pad = 4 * scale_;
            ::MoveWindow(list_, pad, pad, std::max(10, LOWORD(lp) - 2 * pad), std::max(10, HIWORD(lp) - 2 * pad),
                         TRUE);
        }
        return 0;
    case WM_SETFOCUS:
        if (list_) ::SetFocus(list_);
        return 0;
    case WM_VKEYTOITEM:
        if (LOWORD(wp) == VK_RETURN) {
            choose();
            return -2;
        }
        if (LOWORD(wp) == VK_ESCAPE) {
            ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
            return -2;
        }
        return -1;
    case WM_CLOSE:
        ::ShowWindow(hwnd_, SW_HIDE);
        if (::IsWindowEnabled(owner_)) ::SetForegroundWindow(owner_);
        return 0;
    }
    return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace pintaluz::win
