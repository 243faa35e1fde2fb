#include "platform/text_search.h"

namespace pintaluz {
namespace {

// One unit as the search compares it: lower case, without its accent. Only
// Latin-1's letters carry accents in the texts a child reads here.
char16_t folded(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c == 0x178) return u'y';  // Ÿ
    if (c < 0xC0 || c > 0xFF || c == 0xD7 || c == 0xF7) return c;
    // 0xC0 to 0xFF, the capitals' row and the small letters' row alike.
    static constexpr char16_t kBase[32] = {
        u'a', u'a', u'a', u'a', u'a', u'a', 0xE6, u'c', u'e', u'e', u'e', u'e', u'i', u'i', u'i', u'i',
        0xF0, u'n', u'o', u'o', u'o', u'o', u'o', 0,    0xF8, u'u', u'u', u'u', u'u', u'y', 0xFE, 0xDF,
    };
    if (c == 0xDF || c == 0xFF) return c == 0xFF ? u'y' : c;
    return kBase[(c - 0xC0) & 31];
}

bool matchesAt(std::u16string_view text, std::u16string_view typed, std::size_t at) {
    for (std::size_t i = 0; i < typed.size(); ++i)
        if (folded(text[at + i]) != folded(typed[i])) return false;
    return true;
}

}  // namespace

std::u16string utf16FromUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : b >= 0xC2 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xF0 && b < 0xF5 ? 3 : -1;
        char32_t cp = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        bool ok = extra >= 0 && std::size_t(extra) < s.size() - i;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode do not decode.
        if (ok && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += std::size_t(extra) + 1;
    }
    return out;
}

std::optional<std::size_t> findLoosely(std::u16string_view text, std::u16string_view typed, std::size_t from,
                                       bool backwards) {
    if (typed.empty() || typed.size() > text.size()) return std::nullopt;
    const std::size_t last = text.size() - typed.size();  // the last place a match can start
    if (!backwards) {
        for (std::size_t pass = 0; pass < 2; ++pass)
            for (std::size_t at = pass == 0 ? from : 0; at <= last; ++at)
                if (matchesAt(text, typed, at)) return at;
        return std::nullopt;
    }
    const std::size_t before = from > last + 1 ? last + 1 : from;
    for (std::size_t at = before; at-- > 0;)
        if (matchesAt(text, typed, at)) return at;
    for (std::size_t at = last + 1; at-- > before;)
        if (matchesAt(text, typed, at)) return at;
    return std::nullopt;
}

}  // namespace pintaluz
