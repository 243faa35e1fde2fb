#include "windows/wide.h"

#include <windows.h>

#include "platform/cp1252.h"

namespace pintaluz::win {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring w(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), w.data(), n);
    return w;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string s(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring widenCp1252(std::string_view cp1252) {
    std::wstring w;
    w.reserve(cp1252.size());
    // Every character of the set lies in the Basic Multilingual Plane.
    for (char c : cp1252) w += wchar_t(cp1252::toUnicode(std::uint8_t(c)));
    return w;
}

std::string narrowCp1252(std::wstring_view utf16) {
    std::string s;
    s.reserve(utf16.size());
    for (wchar_t c : utf16)
        if (const auto b = cp1252::fromUnicode(char32_t(c))) s += char(*b);
    return s;
}

}  // namespace pintaluz::win
