/*
 * Takes the arguments from the wide command line as UTF-8 and sets the console's output to UTF-8.
 */
#include "platform/os/arguments.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

namespace pintaluz::os {
namespace {

// Unpaired surrogates become U+FFFD.
std::string toUtf8(const wchar_t* w) {
    // With length -1 the count includes the terminating NUL: an empty string gives 1 and a failure
    // 0, and both return an empty text.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string s(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.pop_back();  // the terminating NUL
    return s;
}

}  // namespace

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide) return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
    std::vector<std::string> out;
    for (int i = 1; i < n; ++i) out.push_back(toUtf8(wide[i]));
    // The pointers and the strings are one block, so a single call frees them, after the last
    // conversion.
    LocalFree(wide);
    return out;
}

void useUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
}

}  // namespace pintaluz::os
