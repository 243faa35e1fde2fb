#pragma once
// The window's design values, which every shell and the batch renderer share.

#include "platform/host.h"

namespace pintaluz::design {

// The drawing surface at the design size, in pixels.
inline constexpr int kCanvasWidth = 614;
inline constexpr int kCanvasHeight = 408;
inline constexpr Rgb kBackground{192, 255, 255};
// Design positions are in twips; at the design resolution a pixel is 15 of them.
inline constexpr float kTwipsPerPixel = 15.0f;

}  // namespace pintaluz::design
