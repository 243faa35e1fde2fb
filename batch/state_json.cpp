/*
 * Builds one JSON object by appending text in a fixed key order, with no JSON library. stateJson
 * reads the engine's state, turtle shapes and canvas without changing them, and sends strings
 * through appendString and floats through floatText, so escaping and non-finite numbers are each
 * handled in one place. The result has no line break, which lets callers write one record per
 * line.
 */
#include "batch/state_json.h"

#include <cmath>

#include "platform/cp1252.h"
#include "platform/float_text.h"

namespace pintaluz {
namespace {

void appendString(std::string& out, const std::string& utf8) {
    out += '"';
    for (char c : utf8) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and mistaken for control
        // characters; they are copied as they are.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendRgb(std::string& out, Rgb c) {
    out += '[' + std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b) + ']';
}

const char* modeName(DrawMode m) {
    switch (m) {
    case DrawMode::Copy: return "copy";
    case DrawMode::Nop: return "notrace";
    case DrawMode::Invert: return "invert";
    }
    // Reached only by a value outside the three modes, which reads as copy.
    return "copy";
}

}  // namespace

std::string floatText(float v) {
    // JSON has no NaN or infinity, so these become a bare null.
    if (!std::isfinite(v)) return "null";
    return shortestText(v);
}

std::string stateJson(const Engine& e, const std::optional<std::string>& line,
                       const std::optional<std::string>& message) {
    const TurtleState& s = e.state;
    std::string o = "{\"line\":";
    if (line) appendString(o, cp1252::toUtf8(*line));
    else o += "null";
    o += ",\"posX\":" + floatText(s.posX);
    o += ",\"posY\":" + floatText(s.posY);
    o += ",\"heading\":" + floatText(s.heading);
    o += ",\"originX\":" + floatText(s.originX);
    o += ",\"originY\":" + std::to_string(s.originY);
    o += ",\"penColor\":";
    appendRgb(o, s.penColor);
    o += ",\"backgroundColor\":";
    appendRgb(o, s.backgroundColor);
    o += ",\"userName\":";
    appendString(o, cp1252::toUtf8(s.userName));
    o += ",\"hintCount\":" + std::to_string(s.hintCount);
    o += ",\"turtle\":[";
    for (std::size_t i = 0; i < e.turtle.size(); ++i) {
        const LineShape& l = e.turtle[i];
        // The comma goes before each shape but the first, so an empty turtle gives [].
        if (i) o += ',';
        o += "{\"x1\":" + floatText(l.x1) + ",\"y1\":" + floatText(l.y1) + ",\"x2\":" + floatText(l.x2) +
             ",\"y2\":" + floatText(l.y2) + ",\"visible\":" + (l.visible ? "true" : "false") + ",\"color\":";
        appendRgb(o, l.color);
        o += std::string(",\"style\":") + (l.style == LineStyle::Dotted ? "\"dotted\"" : "\"solid\"") + '}';
    }
    const Host& host = e.host;  // the state is only read
    const Canvas& c = host.canvas();
    o += "],\"canvas\":{\"background\":";
    appendRgb(o, c.background());
    o += ",\"penWidth\":" + std::to_string(c.penWidth());
    o += std::string(",\"mode\":\"") + modeName(c.mode()) + '"';
    o += std::string(",\"picture\":") + (c.hasPicture() ? "true" : "false") + '}';
    o += ",\"message\":";
    // Already UTF-8, unlike the line and the user name, so it is only escaped.
    if (message) appendString(o, *message);
    else o += "null";
    o += '}';
    return o;
}

}  // namespace pintaluz
