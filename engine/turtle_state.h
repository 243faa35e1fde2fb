#pragma once
// The one state record of the program and the turtle arrow over the canvas.

#include <array>
#include <cstdint>
#include <string>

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

// Everything a command works on: the state, the arrow, the host's services
// and the figure in progress (if any).
struct Engine {
    explicit Engine(Host& h) : host(h) {}
    TurtleState state;
    Sprite turtle{};
    Host& host;
    Figure figure;
};

}  // namespace pintaluz
