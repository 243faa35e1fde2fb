#include "platform/qt/image_canvas.h"

#include <QPainter>
#include <algorithm>

#include "platform/qt/picture_files.h"

namespace pintaluz {

ImageCanvas::ImageCanvas(int width, int height, Rgb background)
    : image_(width, height, QImage::Format_RGB32), background_(background) {
    clear();
}

void ImageCanvas::syncView() {
    // bits() detaches the image from any copy someone took of it, so the
    // raster never writes into a picture that is no longer ours.
    view_ = PixelView{reinterpret_cast<std::uint32_t*>(image_.bits()), image_.width(), image_.height(),
                      int(image_.bytesPerLine() / 4)};
}

void ImageCanvas::growTo(int width, int height) {
    if (width <= image_.width() && height <= image_.height()) return;
    QImage grown(std::max(width, image_.width()), std::max(height, image_.height()), QImage::Format_RGB32);
    grown.fill(QColor(background_.r, background_.g, background_.b));
    {
        QPainter p(&grown);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, image_);
    }
    image_ = grown;
    syncView();
    dirty_ = PixelRect{0, 0, image_.width(), image_.height()};
}

void ImageCanvas::drawLine(float x1, float y1, float x2, float y2, Rgb color) {
    if (mode_ == DrawMode::Nop) return;
    if (!image_.isDetached()) syncView();
    dirty_.unite(pintaluz::drawLine(view_, x1, y1, x2, y2, color.word(), penWidth_, mode_));
}

void ImageCanvas::clear() {
    image_.fill(QColor(background_.r, background_.g, background_.b));
    syncView();
    if (!picture_.isNull()) {
        QPainter p(&image_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, picture_);
    }
    dirty_ = PixelRect{0, 0, image_.width(), image_.height()};
}

void ImageCanvas::setBackground(Rgb color) {
    background_ = color;
    clear();
}

void ImageCanvas::removePicture() {
    picture_ = QImage();
    clear();
}

void ImageCanvas::setPicture(const QImage& picture) {
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
    clear();
}

Canvas::Result ImageCanvas::loadPicture(const std::string& path) {
    QImage picture;
    Result r = readBmp(path, picture);
    if (r.ok) setPicture(picture);
    return r;
}

Canvas::Result ImageCanvas::save(const std::string& path) const { return writePicture(image_, path); }

PixelRect ImageCanvas::takeDirty() {
    const PixelRect d = dirty_;
    dirty_ = PixelRect{};
    return d;
}

}  // namespace pintaluz
