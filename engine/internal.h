#pragma once
// Helpers shared by the engine's own files.

#include "engine/turtle_state.h"

namespace pintaluz::detail {

bool finite(const Sprite& s);
// The arrow as Pular would leave it; false when any coordinate leaves the single range.
bool planPular(const Engine& e, float x, float y, Sprite& out);

}  // namespace pintaluz::detail
