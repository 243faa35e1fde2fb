#include "shell/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "shell/main_window.h"

namespace pintaluz {
namespace {

// The frame a window manager puts around the window is known only once it is
// on screen: room for a title bar and thin borders, in logical pixels.
constexpr QSize kFrameAllowance(8, 32);

}  // namespace

double fittingPixelRatio(QSize windowLogical, QSize screenDevice, double ratio) {
    const auto fits = [&](double r) {
        return windowLogical.width() * r <= screenDevice.width() && windowLogical.height() * r <= screenDevice.height();
    };
    while (ratio > 1 && !fits(ratio)) ratio = std::max(1.0, ratio - 1);
    return ratio;
}

std::optional<double> scaleFactorToFit() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const double ratio = screen->devicePixelRatio();
    const QSize device = (QSizeF(screen->availableGeometry().size()) * ratio).toSize();
    const double fitting = fittingPixelRatio(MainWindow::designSize() + kFrameAllowance, device, ratio);
    if (fitting >= ratio) return std::nullopt;
    // The ratio is the screen's own factor times QT_SCALE_FACTOR.
    bool given = false;
    double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    if (!given || !(factor > 0)) factor = 1;
    return factor * fitting / ratio;
}

}  // namespace pintaluz
