#pragma once
// "Referência dos comandos": the text of Logo.txt in a window of the program,
// with a search that finds what a child types whatever its accents (F1, and
// the help object's double click).

#include <windows.h>

#include <string>

namespace pintaluz::win {

class ReferenceWindow {
public:
    ReferenceWindow(HWND owner, int scale);
    ~ReferenceWindow();
    ReferenceWindow(const ReferenceWindow&) = delete;
    ReferenceWindow& operator=(const ReferenceWindow&) = delete;

    // Shows it beside its owner (made the first time), the search box focused.
    void present();
    // For the message loop: its keys as in a dialog (Tab, Enter, Esc).
    bool dialogMessage(MSG& m);
    HWND handle() const { return hwnd_; }

private:
    static LRESULT CALLBACK searchProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void create();
    void layOut();
    bool findNext(bool backwards, bool fromSelectionStart = false);
    void showFound(bool found);

    HWND owner_;
    int scale_;
    HWND hwnd_ = nullptr, label_ = nullptr, search_ = nullptr, previous_ = nullptr, next_ = nullptr,
         result_ = nullptr, text_ = nullptr;
    HFONT uiFont_ = nullptr, textFont_ = nullptr;
    HBRUSH notFound_ = nullptr;
    bool found_ = true;
    std::u16string body_;  // the text as the control holds it (CR LF)
};

}  // namespace pintaluz::win
