#pragma once
// The one state record of the program and the turtle arrow over the canvas.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/figures.h"
#include "platform/host.h"

namespace pintaluz {

struct TurtleState {
    std::string userName;  // Windows-1252, exactly as typed
    float posX = 0;
    float posY = 0;
    float heading = 0;
    Rgb penColor{};
    Rgb backgroundColor{};
    float originX = 0;
    std::int16_t originY = 0;
    std::int16_t hintCount = 0;
};

// turtle[0] is the hidden pivot: its first end point is the turtle's canvas
// position and the centre of every turn. Lines 1 to 4 outline the arrow.
using Sprite = std::array<LineShape, 5>;

struct Engine;

namespace detail {

// Where the log's chunks come from: new[] unless given (pintaluz-lote asks
// the system for large pages).
struct ArrowLogMemory {
    void* (*take)(std::size_t bytes) = nullptr;  // nullptr when there is none
    void (*give)(void* block, std::size_t bytes) = nullptr;
};

// The arrow's moves and turns that wait while nothing looks at the arrow,
// in order (engine/turtle.cpp): a move as the singles of its place, a turn
// as kTurnMark and its heading. In chunks, so that a long log never copies.
struct ArrowLog {
    static constexpr std::size_t kChunk = std::size_t(1) << 18;  // 2 MiB, a large page
    ArrowLog() = default;
    ArrowLog(const ArrowLog&) = delete;
    ArrowLog& operator=(const ArrowLog&) = delete;
    ~ArrowLog() { release(); }
    void release();  // every chunk given back; only when nothing waits
    std::vector<std::uint64_t*> chunks;
    ArrowLogMemory memory;
    // The next entry and the end of the room for it; both null while the
    // log is empty and no room is open (then the next change asks).
    std::uint64_t* at = nullptr;
    std::uint64_t* end = nullptr;
    std::uint64_t* begin = nullptr;  // the first chunk's start, while room is open
    std::size_t chunk = 0;           // the chunk `at` is in
    std::size_t limit = 0;           // entries at most before the arrow is brought up to date
    bool deferring = false;          // nothing looks at the arrow: changes may wait
    bool pending() const { return at != begin || chunk != 0; }
};

void replayArrow(const Engine& e);
struct ArrowAccess;

}  // namespace detail

// Everything a command works on: the state, the arrow, the host's services
// and the figure in progress (if any).
struct Engine {
    explicit Engine(Host& h) : host(h) {}
    TurtleState state;
    Host& host;
    Figure figure;

    // The arrow, with every change that waited applied: the same bits as if
    // each had been made at once.
    Sprite& turtle() {
        if (arrowLog_.pending()) detail::replayArrow(*this);
        return turtle_;
    }
    const Sprite& turtle() const {
        if (arrowLog_.pending()) detail::replayArrow(*this);
        return turtle_;
    }
    // Replaces the whole arrow (undo): what waited is dropped.
    void setTurtle(const Sprite& t);
    // Whether anything looks at the arrow between commands (a window, the
    // page, a record of the state after each line): so by default. When
    // nothing does, the moves and turns that cannot be refused wait in a
    // log of at most `logLimit` entries, and run when the arrow is read;
    // once the log has filled up, every change is made at once again.
    static constexpr std::size_t kArrowLogLimit = std::size_t(1) << 23;
    void watchArrow(bool watched, std::size_t logLimit = kArrowLogLimit, detail::ArrowLogMemory memory = {});
    // A line or a figure is about to make at most `count` moves and turns
    // of the arrow: when the log could not hold them, what waits runs now
    // and every change is made at once from here on.
    void expectArrowChanges(std::uint64_t count);

private:
    friend struct detail::ArrowAccess;
    friend void detail::replayArrow(const Engine& e);
    // Brought up to date by the const reads too: what waited is not part of
    // what the engine shows.
    mutable Sprite turtle_{};
    mutable detail::ArrowLog arrowLog_;
};

}  // namespace pintaluz
