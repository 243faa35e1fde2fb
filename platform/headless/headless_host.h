#pragma once
// The host with no window: the same canvas, the messages recorded. Serves the
// batch renderer and the tests; needs no Qt.

#include <string>
#include <utility>
#include <vector>

#include "platform/design.h"
#include "platform/pixel_canvas.h"

namespace pintaluz {

class HeadlessHost final : public Host {
public:
    // Outer size in pixels; the canvas always has the design client size.
    HeadlessHost(int outerWidth, int outerHeight, std::string appFolder);

    Canvas& canvas() override { return canvas_; }
    const Canvas& canvas() const override { return canvas_; }
    void messageBox(const std::string& textUtf8) override { messages_.push_back(textUtf8); }
    WindowMetrics metrics() const override;
    std::string appFolder() const override { return appFolder_; }
    void repaintNow() override {}
    bool namesFilesInMessages() const override { return namesFiles_; }
    void setNamesFilesInMessages(bool names) { namesFiles_ = names; }

    PixelCanvas& pixelCanvas() { return canvas_; }
    const PixelCanvas& pixelCanvas() const { return canvas_; }
    void setOuterSize(int width, int height) { outerWidth_ = width; outerHeight_ = height; }
    // Every message shown so far, oldest first.
    const std::vector<std::string>& messages() const { return messages_; }
    // The messages shown since the last call, oldest first; then forgotten,
    // so that a long run keeps none.
    std::vector<std::string> takeMessages() { return std::exchange(messages_, {}); }

private:
    PixelCanvas canvas_;
    int outerWidth_;
    int outerHeight_;
    std::string appFolder_;
    std::vector<std::string> messages_;
    bool namesFiles_ = false;
};

}  // namespace pintaluz
