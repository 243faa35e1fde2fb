#include "platform/cp1252.h"

#include <array>

namespace pintaluz::cp1252 {
namespace {

// 0x80..0x9F; the rest of the set is Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Leading byte first, then six bits in each following byte: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char32_t toUnicode(std::uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

std::optional<std::uint8_t> fromUnicode(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return std::uint8_t(cp);
    // The table is searched backwards from value to position. U+0081 is found there and keeps its
    // byte, but U+0080 is not, because byte 0x80 stands for U+20AC.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return std::uint8_t(0x80 + i);
    return std::nullopt;
}

std::string toUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, toUnicode(std::uint8_t(c)));
    return out;
}

std::string fromUtf8(std::string_view s, int* droppedInvalid, int* droppedUnmapped) {
    std::string out;
    out.reserve(s.size());
    int invalid = 0, unmapped = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        // A run of ASCII, as nearly every script line is: copied as it is.
        std::size_t ascii = i;
        while (ascii < s.size() && std::uint8_t(s[ascii]) < 0x80) ++ascii;
        if (ascii > i) {
            out.append(s.data() + i, ascii - i);
            i = ascii;
            continue;
        }
        const auto b0 = std::uint8_t(s[i]);
        int len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
        char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto b = std::uint8_t(s[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            ok = false;
        if (!ok) {
            ++invalid;
            ++i;
            continue;
        }
        if (auto byte = fromUnicode(cp)) out += char(*byte);
        else ++unmapped;
        i += len;
    }
    if (droppedInvalid) *droppedInvalid = invalid;
    if (droppedUnmapped) *droppedUnmapped = unmapped;
    return out;
}

}  // namespace pintaluz::cp1252
