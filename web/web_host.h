#pragma once
// The host of the web edition: the same pixel canvas as everywhere, the
// messages kept for the page to show as modal dialogs, the drawings in a
// folder of emscripten's file system whose files the page keeps in the
// browser (IndexedDB) and puts back when it opens.

#include <string>
#include <utility>
#include <vector>

#include "platform/design.h"
#include "platform/pixel_canvas.h"

namespace pintaluz::web {

// What the page stores: the folder of SALVAR and ABRIR lies inside it.
inline constexpr const char* kStoreFolder = "/pintaluz";
inline constexpr const char* kDrawingsFolder = "/pintaluz/desenhos";

// The canvas as the engine sees it; it notes the files it saves so that the
// page writes them through to the browser.
class StoredCanvas final : public Canvas {
public:
    StoredCanvas() : pixels_(design::kCanvasWidth, design::kCanvasHeight, design::kBackground) {}

    void drawLine(float x1, float y1, float x2, float y2, Rgb color) override { pixels_.drawLine(x1, y1, x2, y2, color); }
    void setPenWidth(int width) override { pixels_.setPenWidth(width); }
    int penWidth() const override { return pixels_.penWidth(); }
    void setMode(DrawMode mode) override { pixels_.setMode(mode); }
    DrawMode mode() const override { return pixels_.mode(); }
    void clear() override { pixels_.clear(); }
    void setBackground(Rgb color) override { pixels_.setBackground(color); }
    Rgb background() const override { return pixels_.background(); }
    void removePicture() override { pixels_.removePicture(); }
    bool hasPicture() const override { return pixels_.hasPicture(); }
    Result loadPicture(const std::string& path) override { return pixels_.loadPicture(path); }
    CanvasSnapshot snapshot() const override { return pixels_.snapshot(); }
    void restore(const CanvasSnapshot& s) override { pixels_.restore(s); }
    const PixelImage* pixelImage() const override { return &pixels_.image(); }
    Result save(const std::string& path) const override {
        Result r = pixels_.save(path);
        if (r.ok) written_.push_back(path);
        return r;
    }

    PixelCanvas& pixelCanvas() { return pixels_; }
    const PixelCanvas& pixelCanvas() const { return pixels_; }
    // The files written since the page last asked, oldest first: the page
    // keeps each in the browser, one by one, so two pages of the same site
    // never undo each other's drawings.
    std::vector<std::string> takeWritten() { return std::exchange(written_, {}); }
    void markWritten(std::string path) { written_.push_back(std::move(path)); }

private:
    PixelCanvas pixels_;
    mutable std::vector<std::string> written_;
};

class WebHost final : public Host {
public:
    Canvas& canvas() override { return canvas_; }
    const Canvas& canvas() const override { return canvas_; }
    void messageBox(const std::string& textUtf8) override { messages_.push_back(textUtf8); }
    // The page is the window at its design size, as pintaluz-lote takes it
    // by default: the same centre, so the same pixels.
    WindowMetrics metrics() const override {
        constexpr float t = design::kTwipsPerPixel;
        return WindowMetrics{float(design::kCanvasWidth) * t, float(design::kCanvasHeight) * t, t, t};
    }
    std::string appFolder() const override { return kDrawingsFolder; }
    void repaintNow() override {}  // the page presents once per animation frame

    StoredCanvas& storedCanvas() { return canvas_; }
    std::vector<std::string>& messages() { return messages_; }

private:
    StoredCanvas canvas_;
    std::vector<std::string> messages_;
};

}  // namespace pintaluz::web
