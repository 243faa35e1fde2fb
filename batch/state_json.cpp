#include "batch/state_json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <cmath>

#include "platform/bit_cast.h"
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

// The numbers between the texts go through a buffer of this size: well
// beyond the longest they can take.
constexpr std::size_t kNumbersRoom = 2048;

template <std::size_t N>
char* put(char* at, const char (&literal)[N]) {
    std::memcpy(at, literal, N - 1);
    return at + N - 1;
}

char* putInt(char* at, int v) { return std::to_chars(at, at + 16, v).ptr; }

char* putRgb(char* at, Rgb c) {
    *at++ = '[';
    at = putInt(at, c.r);
    *at++ = ',';
    at = putInt(at, c.g);
    *at++ = ',';
    at = putInt(at, c.b);
    *at++ = ']';
    return at;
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

char* StateRecords::putFloat(char* at, std::size_t slot, float v) {
    KnownText& k = floats_[slot];
    const auto bits = bitCast<std::uint32_t>(v);
    if (!k.known || k.bits != bits) {
        const std::string text = floatText(v);
        k.size = std::uint8_t(std::min(text.size(), sizeof k.text));
        std::memcpy(k.text, text.data(), k.size);
        k.bits = bits;
        k.known = true;
    }
    std::memcpy(at, k.text, k.size);
    return at + k.size;
}

const std::string& StateRecords::write(const Engine& e, const std::optional<std::string>& line,
                                       const std::optional<std::string>& message) {
    const TurtleState& s = e.state;
    std::string& o = out_;
    o = "{\"line\":";
    if (line) appendString(o, cp1252::toUtf8(*line));
    else o += "null";
    char numbers[kNumbersRoom];
    char* at = put(numbers, ",\"posX\":");
    at = putFloat(at, 0, s.posX);
    at = put(at, ",\"posY\":");
    at = putFloat(at, 1, s.posY);
    at = put(at, ",\"heading\":");
    at = putFloat(at, 2, s.heading);
    at = put(at, ",\"originX\":");
    at = putFloat(at, 3, s.originX);
    at = put(at, ",\"originY\":");
    at = putInt(at, s.originY);
    at = put(at, ",\"penColor\":");
    at = putRgb(at, s.penColor);
    at = put(at, ",\"backgroundColor\":");
    at = putRgb(at, s.backgroundColor);
    at = put(at, ",\"userName\":");
    o.append(numbers, at);
    appendString(o, cp1252::toUtf8(s.userName));
    at = put(numbers, ",\"hintCount\":");
    at = putInt(at, s.hintCount);
    at = put(at, ",\"turtle\":[");
    static_assert(std::tuple_size_v<Sprite> * 4 + 4 <= std::tuple_size_v<decltype(floats_)>);
    const Sprite& turtle = e.turtle();
    for (std::size_t i = 0; i < turtle.size(); ++i) {
        const LineShape& l = turtle[i];
        if (i) *at++ = ',';
        at = put(at, "{\"x1\":");
        at = putFloat(at, 4 + 4 * i, l.x1);
        at = put(at, ",\"y1\":");
        at = putFloat(at, 5 + 4 * i, l.y1);
        at = put(at, ",\"x2\":");
        at = putFloat(at, 6 + 4 * i, l.x2);
        at = put(at, ",\"y2\":");
        at = putFloat(at, 7 + 4 * i, l.y2);
        at = l.visible ? put(at, ",\"visible\":true,\"color\":") : put(at, ",\"visible\":false,\"color\":");
        at = putRgb(at, l.color);
        at = l.style == LineStyle::Dotted ? put(at, ",\"style\":\"dotted\"}") : put(at, ",\"style\":\"solid\"}");
    }
    const Host& host = e.host;  // the state is only read
    const Canvas& c = host.canvas();
    at = put(at, "],\"canvas\":{\"background\":");
    at = putRgb(at, c.background());
    at = put(at, ",\"penWidth\":");
    at = putInt(at, c.penWidth());
    at = put(at, ",\"mode\":\"");
    const std::string_view mode = modeName(c.mode());
    at = std::copy(mode.begin(), mode.end(), at);
    at = c.hasPicture() ? put(at, "\",\"picture\":true}") : put(at, "\",\"picture\":false}");
    at = put(at, ",\"message\":");
    o.append(numbers, at);
    if (message) appendString(o, *message);
    else o += "null";
    o += '}';
    return o;
}

std::string stateJson(const Engine& e, const std::optional<std::string>& line,
                       const std::optional<std::string>& message) {
    StateRecords records;
    return records.write(e, line, message);
}

}  // namespace pintaluz
