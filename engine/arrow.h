#pragma once
// The arrow's move and turn while every coordinate is small (see
// turtle.cpp), several coordinates at a time where the processor has
// vectors (x86's SSE2 and AVX2, WebAssembly's 128-bit vectors): the same
// operations in the same order as the plain loops, so every rounding is the
// same.

#include "engine/turtle_state.h"

namespace pintaluz::detail {

enum class ArrowPath { Plain, Sse2, Avx2, Simd128 };

// The fastest path this processor (or this WebAssembly program) runs; chosen once.
ArrowPath bestArrowPath();
bool arrowPathRuns(ArrowPath p);

// Both end points of every line moved by (ox, oy) minus the pivot's first
// end point; false, with the arrow untouched, when a coordinate is not
// small (the caller takes the exact form).
bool placeArrowSmall(Sprite& t, double ox, double oy, ArrowPath p = bestArrowPath());
// Every line turned about the pivot's first end point by the angle whose
// cosine and sine are c and s; false, untouched, when not small.
bool turnArrowSmall(Sprite& t, double c, double s, ArrowPath p = bestArrowPath());

}  // namespace pintaluz::detail
