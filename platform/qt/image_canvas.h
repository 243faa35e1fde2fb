#pragma once
// The canvas over one persistent QImage, drawn by our own raster. The window
// shows it; the headless host and the tests use it with no window at all.

#include <QImage>

#include "platform/host.h"

namespace pintaluz {

class ImageCanvas final : public Canvas {
public:
    ImageCanvas(int width, int height, Rgb background);

    void drawLine(float x1, float y1, float x2, float y2, Rgb color) override;
    void setPenWidth(int width) override { penWidth_ = width < 1 ? 1 : width; }
    int penWidth() const override { return penWidth_; }
    void setMode(DrawMode mode) override { mode_ = mode; }
    DrawMode mode() const override { return mode_; }

    void clear() override;
    void setBackground(Rgb color) override;
    Rgb background() const override { return background_; }
    void removePicture() override;
    bool hasPicture() const override { return !picture_.isNull(); }

    Result loadPicture(const std::string& path) override;
    Result save(const std::string& path) const override;

    // Lays a picture under the drawing, as a successful load does.
    void setPicture(const QImage& picture);

    const QImage& image() const { return image_; }
    // Enlarges the image (never shrinks it): what is drawn stays, the new
    // area shows the background colour.
    void growTo(int width, int height);
    // The pixels changed since the last call, in canvas pixels.
    PixelRect takeDirty();

private:
    void syncView();

    QImage image_;
    QImage picture_;
    Rgb background_;
    int penWidth_ = 1;
    DrawMode mode_ = DrawMode::Copy;
    PixelView view_;
    PixelRect dirty_;
};

}  // namespace pintaluz
