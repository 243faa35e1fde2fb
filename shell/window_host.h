#pragma once
// The host of the window: its canvas, its boxes, its size.

#include <QString>
#include <functional>

#include "platform/host.h"
#include "platform/qt/image_canvas.h"

class QWidget;

namespace pintaluz {

class WindowHost final : public Host {
public:
    WindowHost(QWidget* window, QString appFolder);

    Canvas& canvas() override { return canvas_; }
    void messageBox(const std::string& textUtf8) override;
    WindowMetrics metrics() const override;
    std::string appFolder() const override;
    void repaintNow() override;

    ImageCanvas& imageCanvas() { return canvas_; }
    // Where repaintNow sends its request (the session's frame clock).
    std::function<void()> onRepaint;

private:
    QWidget* window_;
    QString appFolder_;
    ImageCanvas canvas_;
};

}  // namespace pintaluz
