// The plain picture-file functions through Qt's reader and writer, for as
// long as those still decode and encode for us.
#include "platform/picture_files.h"
#include "platform/qt/image_canvas.h"
#include "platform/qt/picture_files.h"

namespace pintaluz {

Canvas::Result readBmp(const std::string& path, PixelImage& out) {
    QImage image;
    Canvas::Result r = readBmp(path, image);
    if (r.ok) out = fromQImage(image);
    return r;
}

Canvas::Result writePicture(const PixelImage& image, const std::string& path) {
    return writePicture(imageView(image), path);
}

}  // namespace pintaluz
