#pragma once
// The window procedure of a class whose windows are each made for one C++
// object, handed to CreateWindowExW as its creation parameter: the object
// learns its handle at the first message, and every message after goes to
// its own handler.

#include <windows.h>

namespace pintaluz::win {

template <class Object, HWND Object::*handleOf, LRESULT (Object::*handler)(UINT, WPARAM, LPARAM)>
LRESULT CALLBACK objectProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* made = static_cast<Object*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        made->*handleOf = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(made));
    }
    auto* self = reinterpret_cast<Object*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    return (self->*handler)(msg, wp, lp);
}

}  // namespace pintaluz::win
