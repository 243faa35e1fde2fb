#pragma once
// Reading and writing picture files safely: hostile or broken files give a
// message, never a crash, a hang or an unbounded allocation; a failed write
// never leaves a half-written file or destroys the one it would replace.

#include <QImage>
#include <string>

#include "platform/bmp.h"
#include "platform/host.h"
#include "platform/pixel_image.h"

namespace pintaluz {

// A BMP file as an RGB32 image. On failure `out` is untouched and the result
// holds the message for the user, naming the file.
Canvas::Result readBmp(const std::string& path, QImage& out);

// BMP (24-bit) or PNG by the file's extension, written atomically: the file
// at `path` is either the whole new picture or exactly what it was before.
Canvas::Result writePicture(const QImage& image, const std::string& path);

}  // namespace pintaluz
