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

}  // namespace pintaluz::cp1252
