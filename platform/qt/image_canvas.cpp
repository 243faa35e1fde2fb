#include "platform/qt/image_canvas.h"

#include <cstring>

namespace pintaluz {

QImage imageView(const PixelImage& image) {
    if (image.isNull()) return QImage();
    return QImage(reinterpret_cast<const uchar*>(image.bits()), image.width(), image.height(),
                  qsizetype(image.width()) * 4, QImage::Format_RGB32);
}

QImage overlayView(const PixelImage& image) {
    if (image.isNull()) return QImage();
    // 0 and 0xffRRGGBB are both premultiplied already.
    return QImage(reinterpret_cast<const uchar*>(image.bits()), image.width(), image.height(),
                  qsizetype(image.width()) * 4, QImage::Format_ARGB32_Premultiplied);
}

PixelImage fromQImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    PixelImage out(rgb.width(), rgb.height());
    for (int y = 0; y < out.height(); ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        std::uint32_t* dst = out.row(y);
        // Forces the top byte to ff, which PixelImage's word-by-word comparison counts too.
        for (int x = 0; x < out.width(); ++x) dst[x] = src[x] | 0xff000000u;
    }
    return out;
}

}  // namespace pintaluz
