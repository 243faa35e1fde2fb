#include "shell/window_host.h"

#include <QWidget>

#include "platform/qt/dialogs.h"

namespace pintaluz {

WindowHost::WindowHost(QWidget* window, QString appFolder)
    : window_(window), appFolder_(std::move(appFolder)), canvas_(614, 408, Rgb{192, 255, 255}) {}

void WindowHost::messageBox(const std::string& textUtf8) {
    ShowMessage(window_, QString::fromStdString(textUtf8));
}

WindowMetrics WindowHost::metrics() const {
    // Logical pixels at 15 twips each: the frame, caption and menu bar included.
    const QRect outer = window_->frameGeometry();
    return WindowMetrics{float(outer.width()) * 15.0f, float(outer.height()) * 15.0f, 15.0f, 15.0f};
}

std::string WindowHost::appFolder() const { return appFolder_.toStdString(); }

void WindowHost::repaintNow() {
    if (onRepaint) onRepaint();
}

}  // namespace pintaluz
