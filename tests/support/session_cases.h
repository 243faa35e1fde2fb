#pragma once
// The table of a typed line's life (tests/data/session/cases.txt), read for
// the session's own tests and the window's: events in, what must hold out.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pintaluz::testing {

struct SessionEvent {
    enum class Kind { Key, Enter, Esc, Undo, Redo, Slice, Paste };
    Kind kind;
    char32_t key = 0;   // Key
    std::string text;   // Paste, UTF-8
};

struct SessionCase {
    std::string name;
    std::vector<SessionEvent> events;
    std::vector<std::string> lines;    // UTF-8
    std::vector<std::string> history;  // UTF-8
    std::string box;                   // UTF-8
    bool hasHint = false;
    std::string hint;
};

namespace detail {

inline std::vector<std::string> splitBars(const std::string& s) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t bar = s.find(" | ", at);
        out.push_back(s.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) return out;
        at = bar + 3;
    }
}

// One UTF-8 character from s at i; i moves past it.
inline char32_t nextCodePoint(const std::string& s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t cp = b & (0x3F >> more);
    for (int k = 0; k < more && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

inline std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline std::vector<SessionEvent> parseKeys(const std::string& keys) {
    using K = SessionEvent::Kind;
    std::vector<SessionEvent> out;
    auto event = [](K kind, char32_t key = 0, std::string text = {}) { return SessionEvent{kind, key, std::move(text)}; };
    for (std::size_t i = 0; i < keys.size();) {
        if (keys[i] == '{') {
            const std::size_t close = keys.find('}', i);
            if (close == std::string::npos) throw std::runtime_error("unclosed { in: " + keys);
            const std::string word = keys.substr(i + 1, close - i - 1);
            i = close + 1;
            if (word == "enter") out.push_back(event(K::Enter));
            else if (word == "esc") out.push_back(event(K::Esc));
            else if (word == "undo") out.push_back(event(K::Undo));
            else if (word == "redo") out.push_back(event(K::Redo));
            else if (word == "slice") out.push_back(event(K::Slice));
            else if (word.rfind("paste:", 0) == 0) out.push_back(event(K::Paste, 0, unescape(word.substr(6))));
            else throw std::runtime_error("unknown event {" + word + "}");
            continue;
        }
        out.push_back(event(K::Key, nextCodePoint(keys, i)));
    }
    return out;
}

}  // namespace detail

inline std::vector<SessionCase> readSessionCases(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<SessionCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) throw std::runtime_error("no field in: " + line);
        const std::string field = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        if (field == "case") {
            cases.emplace_back();
            cases.back().name = value;
            continue;
        }
        if (cases.empty()) throw std::runtime_error("a field before the first case: " + line);
        SessionCase& c = cases.back();
        if (field == "keys") c.events = detail::parseKeys(value);
        else if (field == "lines") c.lines = detail::splitBars(value);
        else if (field == "history") c.history = detail::splitBars(value);
        else if (field == "box") c.box = value;
        else if (field == "hint") {
            c.hasHint = true;
            c.hint = value;
        } else throw std::runtime_error("unknown field: " + field);
    }
    return cases;
}

}  // namespace pintaluz::testing
