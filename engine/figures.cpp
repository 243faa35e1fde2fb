#include "engine/figures.h"

#include "engine/arithmetic.h"
#include "engine/commands.h"

namespace pintaluz {

Figure Figure::arc(bool left, float r, float g) {
    Figure f;
    const float q = f32(double(g) / 5.0);
    if (!(q >= 1)) return f;  // also a quotient that does not fit
    f.kind_ = left ? Kind::ArcoE : Kind::ArcoD;
    f.limit_ = q;
    f.length_ = f32(double(r) * kTwoPi / 72.0);
    return f;
}

Figure Figure::circle(bool left, float r) {
    Figure f;
    f.kind_ = left ? Kind::CirculoE : Kind::CirculoD;
    f.limit_ = 36;
    f.length_ = f32(double(r) * kTwoPi / 36.0);
    return f;
}

Figure Figure::square(bool left, float n) {
    Figure f;
    f.kind_ = left ? Kind::QuadradoE : Kind::QuadradoD;
    f.limit_ = 4;
    f.value_ = n;
    return f;
}

Figure Figure::triangle(bool left, float n) {
    Figure f;
    f.kind_ = left ? Kind::TrianguloE : Kind::TrianguloD;
    f.value_ = n;
    return f;
}

Figure Figure::rectangle(bool left, float n) {
    Figure f;
    f.kind_ = left ? Kind::RetanguloE : Kind::RetanguloD;
    f.value_ = n;
    return f;
}

Figure Figure::spiral(std::int32_t segments, float g) {
    Figure f;
    f.kind_ = segments == 200 ? Kind::Espiral : Kind::Espira;
    f.limit_ = segments;
    f.value_ = g;
    return f;
}

Figure Figure::tree(std::int16_t depth) {
    Figure f;
    if (depth <= 0) return f;  // a negative depth never reaches the base case: treat it as 0
    f.kind_ = Kind::Arvore;
    f.depth_ = depth;
    f.frames_.reserve(std::size_t(depth));
    f.frames_.push_back(0);
    return f;
}

void Figure::stop() {
    kind_ = Kind::None;
    frames_.clear();
    frames_.shrink_to_fit();
}

bool Figure::hasNext() const {
    switch (kind_) {
    case Kind::None: return false;
    case Kind::ArcoE:
    case Kind::ArcoD:
    case Kind::CirculoE:
    case Kind::CirculoD: return double(done_ + 1) <= limit_;
    case Kind::QuadradoD:
    case Kind::QuadradoE: return done_ != 4;
    case Kind::TrianguloD:
    case Kind::TrianguloE: return phase_ != 6;
    case Kind::RetanguloD:
    case Kind::RetanguloE: return phase_ != 8;
    case Kind::Espiral:
    case Kind::Espira: return !(double(done_) >= limit_);
    case Kind::Arvore:
        // A level's every place up to 8 leads to a primitive (a place that
        // starts no subtree falls through to the move after it); past 8 the
        // level ends, and the level above still has its own moves to come.
        return !frames_.empty() && !(frames_.size() == 1 && frames_[0] > 8);
    }
    return false;
}

bool Figure::step(Engine& e) {
    const bool left = kind_ == Kind::ArcoE || kind_ == Kind::CirculoE || kind_ == Kind::QuadradoE ||
                      kind_ == Kind::TrianguloE || kind_ == Kind::RetanguloE;
    auto turn = [&](float g) { left ? Esquerda(e, g) : Direita(e, g); };
    switch (kind_) {
    case Kind::None:
        return false;
    case Kind::ArcoE:
    case Kind::ArcoD:
    case Kind::CirculoE:
    case Kind::CirculoD: {
        const bool arc = kind_ == Kind::ArcoE || kind_ == Kind::ArcoD;
        if (!(double(done_ + 1) <= limit_)) break;
        if (phase_ == 0) {
            Frente(e, length_);
            phase_ = 1;
        } else {
            turn(arc ? 5.0f : 10.0f);
            phase_ = 0;
            ++done_;
        }
        return true;
    }
    case Kind::QuadradoD:
    case Kind::QuadradoE:
        if (done_ == 4) break;
        if (phase_ == 0) {
            Frente(e, value_);
            phase_ = 1;
        } else {
            turn(90);
            phase_ = 0;
            ++done_;
        }
        return true;
    case Kind::TrianguloD:
    case Kind::TrianguloE:
        if (phase_ == 6) break;
        if (phase_ == 0) turn(30);
        else if (phase_ % 2 == 1) Frente(e, value_);
        else turn(120);
        ++phase_;
        return true;
    case Kind::RetanguloD:
    case Kind::RetanguloE:
        if (phase_ == 8) break;
        if (phase_ % 2 == 1) turn(90);
        else if (phase_ % 4 == 0) Frente(e, value_);
        else Frente(e, f32(double(value_) * 1.5));
        ++phase_;
        return true;
    case Kind::Espiral:
    case Kind::Espira:
        if (double(done_) >= limit_) break;
        if (phase_ == 0) {
            Frente(e, float(done_ + 1));
            phase_ = 1;
        } else {
            Direita(e, value_);
            phase_ = 0;
            ++done_;
        }
        return true;
    case Kind::Arvore:
        // The tree's own loop, one primitive long.
        return runTree(e, 1) == 1;
    }
    stop();
    return false;
}

std::uint64_t Figure::run(Engine& e, std::uint64_t budget) {
    if (kind_ == Kind::Arvore) return runTree(e, budget);
    std::uint64_t n = 0;
    while (n < budget && step(e)) ++n;
    return n;
}

namespace {

// The last levels of a tree hold nearly all of its primitives: 15 in 16 lie
// in subtrees of four levels, 105 primitives each.
constexpr std::int32_t kStraightLevels = 4;
constexpr std::uint64_t treePrimitives(std::int32_t level) { return 7 * ((std::uint64_t(1) << level) - 1); }

void treeStraight(Engine& e, std::int32_t level) {
    Esquerda(e, 45);
    Frente(e, 10);
    if (level > 1) treeStraight(e, level - 1);
    Voltar(e, 10);
    Direita(e, 90);
    Frente(e, 10);
    if (level > 1) treeStraight(e, level - 1);
    Voltar(e, 10);
    Esquerda(e, 45);
}

}  // namespace

// The tree's own loop: the most primitives of any figure by far, so no
// dispatch on the kind, and the moves and turns of one level as a table.
std::uint64_t Figure::runTree(Engine& e, std::uint64_t budget) {
    struct Op {
        bool move;
        float amount;  // a move's length, or a turn
        bool left;
    };
    static constexpr Op kLevel[9] = {{false, 45, true}, {true, 10, false}, {}, {true, -10, false},
                                     {false, 90, false}, {true, 10, false}, {}, {true, -10, false},
                                     {false, 45, true}};
    std::uint64_t n = 0;
    while (n < budget) {
        if (frames_.empty()) {
            stop();
            break;
        }
        const std::uint8_t at = frames_.back()++;
        if (at == 2 || at == 6) {
            const std::int32_t level = std::int32_t(depth_) - std::int32_t(frames_.size());
            if (level <= 0) continue;
            // A small subtree that fits the budget runs straight through, as
            // the recursion is written; otherwise it gets a frame of its own.
            if (level <= kStraightLevels && budget - n >= treePrimitives(level)) {
                treeStraight(e, level);
                n += treePrimitives(level);
            } else {
                frames_.push_back(0);
            }
            continue;
        }
        if (at > 8) {
            frames_.pop_back();
            continue;
        }
        const Op& op = kLevel[at];
        if (op.move) Frente(e, op.amount);  // Voltar(10) is Frente(-10)
        else if (op.left) Esquerda(e, op.amount);
        else Direita(e, op.amount);
        ++n;
    }
    return n;
}

void ArcoE(Engine& e, float r, float g) { e.figure = Figure::arc(true, r, g); }
void ArcoD(Engine& e, float r, float g) { e.figure = Figure::arc(false, r, g); }
void CirculoE(Engine& e, float r) { e.figure = Figure::circle(true, r); }
void CirculoD(Engine& e, float r) { e.figure = Figure::circle(false, r); }
void QuadradoD(Engine& e, float n) { e.figure = Figure::square(false, n); }
void QuadradoE(Engine& e, float n) { e.figure = Figure::square(true, n); }
void TrianguloD(Engine& e, float n) { e.figure = Figure::triangle(false, n); }
void TrianguloE(Engine& e, float n) { e.figure = Figure::triangle(true, n); }
void RetanguloD(Engine& e, float n) { e.figure = Figure::rectangle(false, n); }
void RetanguloE(Engine& e, float n) { e.figure = Figure::rectangle(true, n); }
void Espiral(Engine& e, float g) { e.figure = Figure::spiral(200, g); }
void Espira(Engine& e, float g) { e.figure = Figure::spiral(100, g); }
// Beyond 2^40 primitives no log holds them either.
std::uint64_t treeArrowChanges(std::int16_t depth) {
    return depth <= 0 ? 0 : depth <= 40 ? treePrimitives(depth) : ~std::uint64_t(0);
}

void Arvore(Engine& e, std::int16_t n) {
    e.figure = Figure::tree(n);
    e.expectArrowChanges(treeArrowChanges(n));
}

void finishFigure(Engine& e) {
    while (e.figure.running()) e.figure.run(e, ~std::uint64_t(0));
}

}  // namespace pintaluz
