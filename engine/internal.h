#pragma once
// Helpers shared by the engine's own files.

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/arithmetic.h"
#include "engine/turtle_state.h"
#include "platform/bit_cast.h"

namespace pintaluz::detail {

// Below the largest single in size the plain conversion rounds exactly as
// f32 does, with none of its range tests.
inline constexpr double kSingleMax = double(std::numeric_limits<float>::max());
inline bool fits(double v) { return std::fabs(v) < kSingleMax; }  // false for NaN
inline float toSingle(double v) { return fits(v) ? static_cast<float>(v) : f32(v); }

// f32SubMul where two plain roundings give the same: w = a - b*c in double
// is within err of the exact value, and when w is closer to its single u
// than the nearest point where rounding would change, less err, the exact
// value rounds to u as well. That point is half a spacing of singles away,
// a quarter below a power of two, where the spacing halves. Near such a
// point, at zero, subnormal or huge, the exact form decides.
inline float subMulSingle(float a, float b, double c) {
    const double p = double(b) * c;
    const double w = double(a) - p;
    if (fits(w)) {
        const float u = static_cast<float>(w);
        const auto ub = bitCast<std::uint32_t>(u);
        const std::uint32_t exponent = ub & 0x7f800000u;
        if (exponent != 0) {  // normal; not infinite, as w fits
            // bitCast<float>(exponent) is the power of two at or below |u|.
            const double room = double(bitCast<float>(exponent)) * ((ub & 0x7fffffu) != 0 ? 0x1p-24 : 0x1p-25);
            const double err = (std::fabs(p) + std::fabs(w)) * 0x1p-51;
            if (std::fabs(w - double(u)) + err < room) return u;
        }
    }
    return f32SubMul(a, b, c);
}

bool finite(const Sprite& s);

struct SinCos {
    double c, s;
};
// cos and sin of DirecaoParaRadianos(g). A figure keeps coming back to the
// same headings, so they are remembered: the same values, without the work.
// Two ways in each of 1024 sets: a spiral whose turn is prime to 360 visits
// all 360 whole headings in turn, and a direct-mapped table, even of 2048,
// loses about one in six of them to a shared slot every lap; three headings
// sharing a set are rare. A miss moves way 0 to way 1, so a hit writes nothing.
struct SinCosCache {
    static constexpr int kSets = 1024;
    // The heading's bits with bit 32 set, so that 0 is empty; way 0 is the newer.
    std::uint64_t key[kSets][2];
    SinCos value[kSets][2];
};
inline thread_local SinCosCache sinCosCache;
SinCos headingSinCosMiss(float g, std::uint32_t set, std::uint64_t key);
inline SinCos headingSinCos(float g) {
    const auto bits = bitCast<std::uint32_t>(g);
    const std::uint64_t key = bits | (std::uint64_t(1) << 32);
    const std::uint32_t set = (bits * 2654435769u) >> 22;
    SinCosCache& c = sinCosCache;
    if (c.key[set][0] == key) [[likely]]
        return c.value[set][0];
    if (c.key[set][1] == key) return c.value[set][1];
    return headingSinCosMiss(g, set, key);
}

// What the whole-turn loops of a left or right turn leave: the adjusted
// heading and the heading to face, or, when adding or subtracting 360 stops
// changing the heading before they are done (they would never end),
// finished false and the heading untouched.
struct WholeTurns {
    float heading;
    float target;
    bool finished;
};
WholeTurns wholeTurns(float heading, float turn, bool left);

// The arrow's move and turn while every coordinate is small (arrow.h), for
// this processor, chosen once before main: no dispatch on the way. Until
// then (a call from another file's start-up) they choose at every call.
struct ArrowFns {
    bool (*place)(Sprite& t, double ox, double oy);
    bool (*turn)(Sprite& t, double c, double s);
};
extern ArrowFns arrowFns;

// Below this in size, the pivot's new place and every sum of a move or a
// turn stay far inside the single range (see kSmall in turtle.cpp).
inline constexpr double kNear = 0x1p100;

// The engine's own way to the arrow as it stands, with or without what waits.
struct ArrowAccess {
    // Only when nothing waits (the change that follows is made at once).
    static Sprite& exact(Engine& e) { return e.turtle_; }
    // Flags and colours: a replay writes only coordinates, so they need none.
    static Sprite& style(Engine& e) { return e.turtle_; }
    static ArrowLog& log(const Engine& e) { return e.arrowLog_; }
};

// A place whose both coordinates are below this in size moves an arrow that
// was small when its log began without any chance of refusal (turtle.cpp).
inline constexpr double kDeferredPlace = 0x1p102;

// A turn in the log: its first word, where a place keeps its x, never NaN.
inline constexpr std::uint32_t kTurnMark = 0xffffffffu;
inline std::uint64_t placeEntry(float x, float y) {
    return bitCast<std::uint32_t>(x) | (std::uint64_t(bitCast<std::uint32_t>(y)) << 32);
}
inline std::uint64_t turnEntry(float a) { return kTurnMark | (std::uint64_t(bitCast<std::uint32_t>(a)) << 32); }

bool deferSlow(Engine& e, std::uint64_t entry);
// The change put in the log instead of made: true, or false with nothing
// waiting, when it has to be made now.
inline bool defer(Engine& e, std::uint64_t entry) {
    ArrowLog& log = ArrowAccess::log(e);
    if (log.at != log.end) [[likely]] {
        *log.at++ = entry;
        return true;
    }
    return log.deferring && deferSlow(e, entry);
}

// The exact form of a place, for arrows or places that are not small.
bool placeArrowExact(Sprite& t, float x, float y, double ox, double oy);
// Moves the arrow, in place, as Pular does; false, with the arrow untouched,
// when a coordinate would leave the single range.
inline bool moveArrow(Engine& e, float x, float y) {
    const double ox = double(e.state.originX) + double(x);
    const double oy = double(e.state.originY) - double(y);
    if (std::fabs(ox) < kDeferredPlace && std::fabs(oy) < kDeferredPlace && defer(e, placeEntry(x, y)))
        return true;
    Sprite& t = e.turtle();
    if (std::fabs(ox) <= kNear && std::fabs(oy) <= kNear && arrowFns.place(t, ox, oy)) [[likely]]
        return true;
    return placeArrowExact(t, x, y, ox, oy);
}

}  // namespace pintaluz::detail
