#pragma once
// Helpers shared by the engine's own files.

#include "engine/turtle_state.h"

namespace pintaluz::detail {

bool finite(const Sprite& s);

struct SinCos {
    double c, s;
};
// cos and sin of DirecaoParaRadianos(g). A figure keeps coming back to a few
// headings, so they are remembered: the same values, without the work.
SinCos direcaoSinCos(float g);

// Moves the arrow, in place, as Pular does; false, with the arrow untouched,
// when a coordinate would leave the single range.
bool moverSeta(Engine& e, float x, float y);

}  // namespace pintaluz::detail
