#pragma once
// The pixel canvas as Qt paints it. The window draws nothing of its own into
// the image: it only shows the canvas's words.

#include <QImage>

#include "platform/pixel_image.h"

namespace pintaluz {

// A read-only QImage over the image's own memory: no copy. It sees later
// drawing, and is valid until the image is replaced (the canvas grows), so
// take a fresh one for each paint.
QImage imageView(const PixelImage& image);
// The same over an overlay (the arrow's): words 0 are transparent.
QImage overlayView(const PixelImage& image);

// A copy of a Qt picture as our words (a test's picture, a loaded one).
PixelImage fromQImage(const QImage& image);

}  // namespace pintaluz
