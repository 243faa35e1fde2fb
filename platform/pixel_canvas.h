#pragma once
// The canvas over one persistent pixel image, drawn by our own raster: the
// window shows it, the batch renderer and the tests use it with no window.

#include <functional>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/pixel_image.h"

namespace pintaluz {

class PixelCanvas final : public Canvas {
public:
    PixelCanvas(int width, int height, Rgb background);

    void drawLine(float x1, float y1, float x2, float y2, Rgb color) override;
    void setPenWidth(int width) override { penWidth_ = width < 1 ? 1 : width; }
    int penWidth() const override { return penWidth_; }
    void setMode(DrawMode mode) override { mode_ = mode; }
    DrawMode mode() const override { return mode_; }

    void clear() override;
    void setBackground(Rgb color) override;
    Rgb background() const override { return background_; }
    void removePicture() override;
    bool hasPicture() const override { return picture_ != nullptr; }

    Result loadPicture(const std::string& path) override;
    Result save(const std::string& path) const override;
    CanvasSnapshot snapshot() const override;
    void restore(const CanvasSnapshot& s) override;
    const PixelImage* pixelImage() const override { return &image_; }
    std::uint64_t pixelChanges() const override { return changes_; }
    std::shared_ptr<const PixelImage> picture() const override { return picture_; }
    bool changedSince(std::uint64_t& mark, PixelRect& area) const override;

    // Lays a picture under the drawing, as a successful load does.
    void setPicture(PixelImage picture);
    // Told the path of every file save() has written whole (the web page
    // keeps each in the browser).
    void onSaved(std::function<void(const std::string& path)> observer) { saved_ = std::move(observer); }

    // The persistent image. Its memory moves only when the canvas grows.
    const PixelImage& image() const { return image_; }
    // Enlarges the image (never shrinks it, never beyond kMaxPictureSide a
    // side): what is drawn stays, the new area shows the background colour.
    // When the memory cannot be had the image stays as it was; the result
    // says whether it grew to the size asked (or the limit).
    bool growTo(int width, int height);
    // The pixels changed since the last call, in canvas pixels.
    PixelRect takeDirty();
    // Where nothing shows the canvas as it is drawn (the batch renderer),
    // the lines need not be gathered into a rectangle: off, takeDirty
    // answers the whole image. Switching either way marks it all.
    void watchChanges(bool on) {
        watching_ = on;
        markAll();
    }

private:
    void markAll() {
        dirty_ = PixelRect{0, 0, image_.width(), image_.height()};
        undoAll_ = true;
        ++changes_;
    }

    PixelImage image_;
    std::shared_ptr<const PixelImage> picture_;  // shared with the undo snapshots
    Rgb background_;
    int penWidth_ = 1;
    DrawMode mode_ = DrawMode::Copy;
    PixelRect dirty_;
    bool watching_ = true;
    std::uint64_t changes_ = 0;
    // The undo history's own area, taken by changedSince; nothing is
    // gathered until someone has asked (the batch renderer never does).
    mutable PixelRect undoArea_;
    mutable bool undoAll_ = true;
    mutable std::uint64_t undoMark_ = 0;
    std::function<void(const std::string&)> saved_;
};

}  // namespace pintaluz
