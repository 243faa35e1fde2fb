#include "windows/dialogs.h"

#include <cstdint>
#include <vector>

#include "platform/texts.h"
#include "windows/wide.h"

namespace pintaluz::win {
namespace {

constexpr int kEditId = 100;
constexpr int kLeaveId = 101;
constexpr int kListId = 102;

// A dialog template built in memory: no resource script to keep in step
// with the texts, which live in one place.
class Template {
public:
    Template(const std::wstring& caption, short cx, short cy) {
        DLGTEMPLATE t{};
        t.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.cx = cx;
        t.cy = cy;
        put(&t, sizeof t);
        word(0);  // no menu
        word(0);  // the dialog class
        text(caption);
        word(9);  // the dialog font's points
        text(L"MS Shell Dlg");
        countAt_ = offsetof(DLGTEMPLATE, cdit);
    }
    void control(DWORD style, short x, short y, short cx, short cy, WORD id, WORD kind, const std::wstring& caption) {
        align();
        DLGITEMTEMPLATE i{};
        i.style = style | WS_CHILD | WS_VISIBLE;
        i.x = x;
        i.y = y;
        i.cx = cx;
        i.cy = cy;
        i.id = id;
        put(&i, sizeof i);
        word(0xFFFF);
        word(kind);  // 0x80 button, 0x81 edit, 0x82 static
        text(caption);
        word(0);  // no creation data
        ++*reinterpret_cast<WORD*>(bytes_.data() + countAt_);
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    void put(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    void word(WORD w) { put(&w, sizeof w); }
    void text(const std::wstring& s) { put(s.c_str(), (s.size() + 1) * sizeof(wchar_t)); }
    void align() {
        while (bytes_.size() % 4) bytes_.push_back(0);
    }
    std::vector<std::uint8_t> bytes_;
    std::size_t countAt_;
};

struct Asked {
    std::optional<std::string> text;
    std::wstring initial;
};

INT_PTR CALLBACK askProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        ::SetWindowLongPtrW(dlg, DWLP_USER, lp);
        ::SetDlgItemTextW(dlg, kEditId, reinterpret_cast<Asked*>(lp)->initial.c_str());
        ::SendDlgItemMessageW(dlg, kEditId, EM_SETSEL, 0, -1);
        ::SetFocus(::GetDlgItem(dlg, kEditId));
        return FALSE;  // the focus is set
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            HWND edit = ::GetDlgItem(dlg, kEditId);
            std::wstring w(std::size_t(::GetWindowTextLengthW(edit)) + 1, L'\0');
            w.resize(std::size_t(::GetWindowTextW(edit, w.data(), int(w.size()))));
            reinterpret_cast<Asked*>(::GetWindowLongPtrW(dlg, DWLP_USER))->text = narrow(w);
            ::EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            ::EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

struct Choice {
    const std::vector<std::string>* items;
    std::optional<std::size_t> chosen;
};

INT_PTR CALLBACK choiceProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        ::SetWindowLongPtrW(dlg, DWLP_USER, lp);
        HWND list = ::GetDlgItem(dlg, kListId);
        for (const std::string& item : *reinterpret_cast<Choice*>(lp)->items)
            ::SendMessageW(list, LB_ADDSTRING, 0, LPARAM(widen(item).c_str()));
        ::SendMessageW(list, LB_SETCURSEL, 0, 0);
        ::SetFocus(list);
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || (LOWORD(wp) == kListId && HIWORD(wp) == LBN_DBLCLK)) {
            const LRESULT i = ::SendDlgItemMessageW(dlg, kListId, LB_GETCURSEL, 0, 0);
            if (i != LB_ERR) reinterpret_cast<Choice*>(::GetWindowLongPtrW(dlg, DWLP_USER))->chosen = std::size_t(i);
            ::EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            ::EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK leaveProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;  // the default button has the focus
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == kLeaveId || LOWORD(wp) == IDCANCEL)) {
        ::EndDialog(dlg, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void showMessage(HWND owner, const std::string& text) {
    ::MessageBoxW(owner, widen(text).c_str(), widen(texts::kCaption).c_str(), MB_OK | MB_SETFOREGROUND);
}

LeaveAnswer askSaveBeforeLeaving(HWND owner) {
    Template t(widen(texts::kCaption), 220, 52);
    t.control(SS_LEFT, 7, 9, 206, 12, 0xFFFF, 0x82, widen(texts::kSaveBeforeLeaving));
    t.control(BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 31, 60, 14, IDOK, 0x80, widen(texts::kSave));
    t.control(BS_PUSHBUTTON | WS_TABSTOP, 73, 31, 72, 14, kLeaveId, 0x80, widen(texts::kLeaveWithoutSaving));
    t.control(BS_PUSHBUTTON | WS_TABSTOP, 151, 31, 62, 14, IDCANCEL, 0x80, widen(texts::kCancel));
    const INT_PTR r = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), t.get(), owner, leaveProc, 0);
    return r == IDOK ? LeaveAnswer::Save : r == kLeaveId ? LeaveAnswer::Leave : LeaveAnswer::Stay;
}

std::optional<std::string> askText(HWND owner, const std::string& prompt, const std::string& initial) {
    // Dialog units, as the system's own input boxes are laid out.
    Template t(widen(texts::kCaption), 240, 64);
    t.control(SS_LEFT, 7, 7, 170, 24, 0xFFFF, 0x82, widen(prompt));
    t.control(BS_DEFPUSHBUTTON | WS_TABSTOP, 183, 6, 50, 14, IDOK, 0x80, widen(texts::kOk));
    t.control(BS_PUSHBUTTON | WS_TABSTOP, 183, 23, 50, 14, IDCANCEL, 0x80, widen(texts::kCancel));
    t.control(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 43, 226, 13, kEditId, 0x81, L"");
    Asked asked;
    asked.initial = widen(initial);
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), t.get(), owner, askProc, LPARAM(&asked));
    return asked.text;
}

std::optional<std::size_t> askChoice(HWND owner, const std::string& title, const std::vector<std::string>& items) {
    Template t(widen(title), 200, 150);
    // Kept in the given order: LBS_SORT would part the titles from their indices.
    t.control(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 186, 116, kListId,
              0x83, L"");
    t.control(BS_DEFPUSHBUTTON | WS_TABSTOP, 83, 129, 50, 14, IDOK, 0x80, widen(texts::kOk));
    t.control(BS_PUSHBUTTON | WS_TABSTOP, 143, 129, 50, 14, IDCANCEL, 0x80, widen(texts::kCancel));
    Choice c{&items, std::nullopt};
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), t.get(), owner, choiceProc, LPARAM(&c));
    return c.chosen;
}

}  // namespace pintaluz::win
