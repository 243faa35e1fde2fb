#include "platform/pixel_canvas.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/picture_files.h"

namespace pintaluz {

PixelCanvas::PixelCanvas(int width, int height, Rgb background)
    : image_(std::clamp(width, 1, kMaxPictureSide), std::clamp(height, 1, kMaxPictureSide), background.word()),
      background_(background) {
    markAll();
}

bool PixelCanvas::growTo(int width, int height) {
    width = std::min(width, kMaxPictureSide);
    height = std::min(height, kMaxPictureSide);
    if (width <= image_.width() && height <= image_.height()) return true;
    const std::size_t words = std::size_t(std::max(width, image_.width())) * std::size_t(std::max(height, image_.height()));
    if (!memoryAvailable(words * 4)) return false;  // a window too large for the memory shows what it has
    try {
        PixelImage grown(std::max(width, image_.width()), std::max(height, image_.height()), background_.word());
        grown.paste(image_);
        image_ = std::move(grown);
    } catch (const std::bad_alloc&) {
        return false;  // a window too large for the memory shows what it has
    } catch (const std::length_error&) {
        return false;
    }
    markAll();
    return true;
}

void PixelCanvas::drawLine(float x1, float y1, float x2, float y2, Rgb color) {
    if (mode_ == DrawMode::Nop) return;
    const PixelRect r = pintaluz::drawLine(image_.view(), x1, y1, x2, y2, color.word(), penWidth_, mode_);
    if (!r.empty()) ++changes_;
    if (watching_) dirty_.unite(r);
    if (undoMark_ != 0) undoArea_.unite(r);
}

void PixelCanvas::clear() {
    image_.fill(background_.word());
    if (picture_) image_.paste(*picture_);
    markAll();
}

void PixelCanvas::setBackground(Rgb color) {
    background_ = color;
    clear();
}

void PixelCanvas::removePicture() {
    picture_.reset();
    clear();
}

void PixelCanvas::setPicture(PixelImage picture) {
    if (picture.isNull()) picture_.reset();
    else picture_ = std::make_shared<const PixelImage>(std::move(picture));
    clear();
}

Canvas::Result PixelCanvas::loadPicture(const std::string& path) {
    PixelImage picture;
    Result r = readBmp(path, picture);
    // A failed read keeps both the old picture and the drawing; a successful one wipes the drawn
    // lines, since setPicture clears.
    if (r.ok) setPicture(std::move(picture));
    return r;
}

Canvas::Result PixelCanvas::save(const std::string& path) const {
    Result r = writePicture(image_, path);
    if (r.ok && saved_) saved_(path);
    return r;
}

CanvasSnapshot PixelCanvas::snapshot() const {
    return CanvasSnapshot{image_, background_, penWidth_, mode_, picture_};
}

void PixelCanvas::restore(const CanvasSnapshot& s) {
    // Set before the image is rebuilt, because the fill of any extra area below uses the
    // snapshot's background.
    background_ = s.background;
    penWidth_ = s.penWidth < 1 ? 1 : s.penWidth;
    mode_ = s.mode;
    picture_ = s.picture;
    if (s.image.width() >= image_.width() && s.image.height() >= image_.height()) {
        image_ = s.image;
    } else {
        // The window grew since: the size stays, the new area as growing left it.
        PixelImage grown(std::max(image_.width(), s.image.width()), std::max(image_.height(), s.image.height()),
                         background_.word());
        grown.paste(s.image);
        image_ = std::move(grown);
    }
    markAll();
}

bool PixelCanvas::changedSince(std::uint64_t& mark, PixelRect& area) const {
    // Marks are unique across canvases, so a mark from another canvas, or
    // one taken since by another reader, never passes for this one's.
    static std::atomic<std::uint64_t> marks{0};
    const bool known = !undoAll_ && mark != 0 && mark == undoMark_;
    area = known ? undoArea_ : PixelRect{0, 0, image_.width(), image_.height()};
    undoArea_ = PixelRect{};
    undoAll_ = false;
    undoMark_ = mark = ++marks;
    return known;
}

PixelRect PixelCanvas::takeDirty() {
    if (!watching_) return PixelRect{0, 0, image_.width(), image_.height()};
    // Leaves an empty rectangle behind, so the next call reports only what changed in between.
    return std::exchange(dirty_, PixelRect{});
}

}  // namespace pintaluz
