#pragma once
// The host with no window: the same canvas, messages recorded and sent to a
// stream. Serves the batch renderer and the tests.

#include <ostream>
#include <string>
#include <vector>

#include "platform/qt/image_canvas.h"

namespace pintaluz {

class HeadlessHost final : public Host {
public:
    // Outer size in pixels; the canvas always has the design client size.
    HeadlessHost(int outerWidth, int outerHeight, std::string appFolder, std::ostream* messages = nullptr);

    Canvas& canvas() override { return canvas_; }
    void messageBox(const std::string& textUtf8) override;
    WindowMetrics metrics() const override;
    std::string appFolder() const override { return appFolder_; }
    void repaintNow() override {}

    ImageCanvas& imageCanvas() { return canvas_; }
    void setOuterSize(int width, int height) { outerWidth_ = width; outerHeight_ = height; }
    // Every message shown so far, oldest first.
    const std::vector<std::string>& messages() const { return messages_; }

    static constexpr int kCanvasWidth = 614;
    static constexpr int kCanvasHeight = 408;
    static constexpr Rgb kDesignBackground{192, 255, 255};

private:
    ImageCanvas canvas_;
    int outerWidth_;
    int outerHeight_;
    std::string appFolder_;
    std::ostream* stream_;
    std::vector<std::string> messages_;
};

}  // namespace pintaluz
