#pragma once
// The WebAssembly vector forms of arrow.h's functions. A module with vector
// instructions does not load at all where the browser has none, so the
// choice is the program's, at link time: each WebAssembly program links
// either pintaluz_arrow_simd128 or pintaluz_arrow_plain (engine/CMakeLists.txt),
// both built from arrow_wasm.cpp.

#include "engine/turtle_state.h"

namespace pintaluz::detail::wasm {

// Whether this program was linked with the vector forms.
bool hasSimd128();
// As placeSse2 and turnSse2; false, untouched, when not small (and always
// false without the vector forms).
bool placeSimd128(Sprite& t, double ox, double oy);
bool turnSimd128(Sprite& t, double c, double s);

}  // namespace pintaluz::detail::wasm
