#pragma once
// The about box's picture: the flower of resources/about/flor.txt, drawn by
// the program itself on a canvas of the design size and cut where the
// window's picture is (design::kAboutFlowerCut). The same pixels in every
// shell that draws it rather than reading logotavo.jpg.

#include "platform/pixel_image.h"

namespace pintaluz {

PixelImage aboutFlower();

}  // namespace pintaluz
