#pragma once
// Finding what a child types in a text they read (the command reference):
// letters match whatever their case and accents, so "circulo" finds
// "CÍRCULO" and "voce" finds "você". Texts are UTF-16, as the window's and
// the page's own strings are, so positions need no conversion there.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pintaluz {

// UTF-8 to UTF-16; a byte that does not decode becomes U+FFFD.
std::u16string utf16FromUtf8(std::string_view utf8);

// Where `typed` occurs in `text`: forwards, the first occurrence starting at
// or after `from`; backwards, the last one starting before it. Past the end
// the search goes round from the other end once. Nothing for an empty
// `typed` or no occurrence. The match is `typed.size()` units long.
std::optional<std::size_t> findLoosely(std::u16string_view text, std::u16string_view typed, std::size_t from,
                                       bool backwards);

}  // namespace pintaluz
