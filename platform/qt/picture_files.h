#pragma once
// Reading and writing picture files safely: hostile or broken files give a
// message, never a crash, a hang or an unbounded allocation; a failed write
// never leaves a half-written file or destroys the one it would replace.

#include <QImage>
#include <string>

#include "platform/host.h"

namespace pintaluz {

// A BMP file as an RGB32 image.
Canvas::Result readBmp(const std::string& path, QImage& out);

// BMP (24-bit) or PNG by the file's extension, written atomically.
Canvas::Result writePicture(const QImage& image, const std::string& path);

}  // namespace pintaluz
