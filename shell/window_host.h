#pragma once
// The host of the window: its canvas, its boxes, its size.

#include <QString>
#include <functional>
#include <optional>

#include "platform/host.h"
#include "platform/pixel_canvas.h"

class QWidget;

namespace pintaluz {

class WindowHost final : public Host {
public:
    WindowHost(QWidget* window, QString appFolder);

    Canvas& canvas() override { return canvas_; }
    const Canvas& canvas() const override { return canvas_; }
    void messageBox(const std::string& textUtf8) override;
    WindowMetrics metrics() const override;
    std::string appFolder() const override;
    void repaintNow() override;

    PixelCanvas& pixelCanvas() { return canvas_; }
    const PixelCanvas& pixelCanvas() const { return canvas_; }
    // While the window is full screen or maximized the origin stays where
    // the window's own size put it: these metrics are told instead.
    void holdMetrics(std::optional<WindowMetrics> held) { held_ = held; }
    // Where repaintNow sends its request (the session's frame clock).
    std::function<void()> onRepaint;

private:
    QWidget* window_;
    QString appFolder_;
    PixelCanvas canvas_;
    std::optional<WindowMetrics> held_;
};

}  // namespace pintaluz
