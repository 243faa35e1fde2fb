#pragma once
// Windows-1252, the character set of the command language, and UTF-8 at the edges.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pintaluz::cp1252 {

// The Unicode code point of a Windows-1252 byte; the five unassigned bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
char32_t toUnicode(std::uint8_t byte);

// The byte for a code point, or nothing when the character is not in the set.
std::optional<std::uint8_t> fromUnicode(char32_t cp);

std::string toUtf8(std::string_view text);

// Decodes UTF-8 and keeps the characters the set has. `droppedInvalid` counts
// malformed bytes, `droppedUnmapped` valid characters outside the set.
std::string fromUtf8(std::string_view utf8, int* droppedInvalid = nullptr, int* droppedUnmapped = nullptr);

// The set's letters, either case: what a command or procedure name may be
// spelled with. Inline: the program reader asks it of every byte.
constexpr bool isLetter(char ch) {
    const auto c = std::uint8_t(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0 && c != 0xD7 && c != 0xF7) return true;  // not × nor ÷
    return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

}  // namespace pintaluz::cp1252
