#pragma once
// A figure in progress: the figure's fixed sequence of movement primitives,
// resumable between any two of them, so that the window can run it in
// slices and stop it, and the batch renderer can run it in one go. Either
// way the primitives and their order are the same.

#include <cstdint>
#include <vector>

namespace pintaluz {

struct Engine;

// The moves and turns of the arrow ARVORE `depth` makes; the largest count
// when no log could hold them.
std::uint64_t treeArrowChanges(std::int16_t depth);

class Figure {
public:
    enum class Kind : std::uint8_t { None, ArcoE, ArcoD, CirculoE, CirculoD, QuadradoD, QuadradoE,
                                     TrianguloD, TrianguloE, RetanguloD, RetanguloE, Espiral, Espira, Arvore };

    Figure() = default;
    static Figure arc(bool left, float r, float g);
    static Figure circle(bool left, float r);
    static Figure square(bool left, float n);
    static Figure triangle(bool left, float n);
    static Figure rectangle(bool left, float n);
    static Figure spiral(std::int32_t segments, float g);
    static Figure tree(std::int16_t depth);

    bool running() const { return kind_ != Kind::None; }
    Kind kind() const { return kind_; }
    // Runs the next primitive. False when the figure had nothing left to run;
    // it is then finished.
    bool step(Engine& e);
    // Runs up to `budget` primitives, as many calls of step would; returns
    // how many ran. Fewer means the figure has finished.
    std::uint64_t run(Engine& e, std::uint64_t budget);
    // Ends the figure where it is: after the last primitive that ran.
    void stop();
    // Whether another step would run a primitive (a figure may still be
    // running with nothing left, until a step finds so).
    bool hasNext() const;

private:
    std::uint64_t runTree(Engine& e, std::uint64_t budget);

    Kind kind_ = Kind::None;
    float value_ = 0;      // length or angle given to the figure
    float length_ = 0;     // step length worked out when the figure starts
    double limit_ = 0;     // loop count (for arcs the quotient itself)
    std::uint64_t done_ = 0;  // whole loop turns completed
    int phase_ = 0;        // position inside the loop body
    std::int16_t depth_ = 0;
    std::vector<std::uint8_t> frames_;  // tree: one resume point per level
};

}  // namespace pintaluz
