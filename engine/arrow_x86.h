#pragma once
// The x86 vector forms of arrow.h's functions (x86-64 only).

#include "engine/turtle_state.h"

namespace pintaluz::detail::x86 {

bool hasAvx2();
bool placeSse2(Sprite& t, double ox, double oy);
bool turnSse2(Sprite& t, double c, double s);
bool placeAvx2(Sprite& t, double ox, double oy);
bool turnAvx2(Sprite& t, double c, double s);

}  // namespace pintaluz::detail::x86
