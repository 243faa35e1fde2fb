#pragma once
// The floor a move can cost: the same float arithmetic as the engine's
// moves and turns, and one-pixel lines into a bare 614 x 408 buffer, with
// nothing else (no arrow, no host, no modes, no clipping but a bounds test
// per pixel). What the engine does beyond this is its overhead.
//
// With a wider pen each line is a capsule (the pixels whose centre lies
// within width/2 of the segment) filled the plain way: per row the span of
// the segment's band and of the two round ends, one fill per row, clipped to
// the buffer.

#include <cstdint>
#include <vector>

namespace pintaluz::reference {

class Turtle {
public:
    static constexpr int kWidth = 614, kHeight = 408;
    explicit Turtle(int penWidth = 1);

    void home();
    void forward(float n);
    void turnRight(float g);
    void turnLeft(float g) { turnRight(-g); }

    // Figures as fixed sequences of moves and turns.
    void tree(int depth);
    void spiral(int segments, float g);
    void circle(float r);

    std::uint64_t moves() const { return moves_; }
    // Something of every pixel, so that nothing is optimised away.
    std::uint32_t checksum() const;

private:
    void line(int x0, int y0, int x1, int y1);
    void capsule(int x0, int y0, int x1, int y1);

    std::vector<std::uint32_t> pixels_;
    int penWidth_ = 1;
    float x_ = 0, y_ = 0, heading_ = 0;
    std::uint64_t moves_ = 0;
};

}  // namespace pintaluz::reference
