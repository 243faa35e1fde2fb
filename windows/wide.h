#pragma once
// Text at the edge of the Win32 calls: UTF-16 there, UTF-8 and Windows-1252
// inside. The system's own ANSI code page is never used.

#include <string>
#include <string_view>

namespace pintaluz::win {

std::wstring widen(std::string_view utf8);           // bad bytes become U+FFFD
std::string narrow(std::wstring_view utf16);         // unpaired surrogates become U+FFFD
std::wstring widenCp1252(std::string_view cp1252);   // one unit per character
std::string narrowCp1252(std::wstring_view utf16);  // characters outside the set are dropped

}  // namespace pintaluz::win
