#include "shell/window_host.h"

#include <QWidget>

#include "platform/design.h"
#include "platform/qt/dialogs.h"

namespace pintaluz {

WindowHost::WindowHost(QWidget* window, QString appFolder)
    : window_(window),
      appFolder_(std::move(appFolder)),
      canvas_(design::kCanvasWidth, design::kCanvasHeight, design::kBackground) {}

void WindowHost::messageBox(const std::string& textUtf8) {
    showMessage(window_, QString::fromStdString(textUtf8));
}

WindowMetrics WindowHost::metrics() const {
    if (held_) return *held_;
    // Logical pixels at 15 twips each: the frame, caption and menu bar included.
    const QRect outer = window_->frameGeometry();
    constexpr float k = design::kTwipsPerPixel;
    return WindowMetrics{float(outer.width()) * k, float(outer.height()) * k, k, k};
}

std::string WindowHost::appFolder() const { return appFolder_.toStdString(); }

void WindowHost::repaintNow() {
    // Calling an empty std::function would throw.
    if (onRepaint) onRepaint();
}

}  // namespace pintaluz
