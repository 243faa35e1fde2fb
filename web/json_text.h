#pragma once
// The page's calls hand lists and records over as JSON text: a string
// escaped, and a field of a record being built ("{" then fields, then "}").

#include <cstdio>
#include <string>
#include <string_view>

namespace pintaluz::web {

inline void appendJson(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

inline void appendField(std::string& out, std::string_view key, std::string_view value) {
    if (out.size() > 1) out += ',';
    appendJson(out, key);
    out += ':';
    appendJson(out, value);
}

}  // namespace pintaluz::web
