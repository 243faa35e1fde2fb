/*
 * Sets up a canvas of the design size and reports window measures without a window.
 */
#include "platform/headless/headless_host.h"

#include <utility>

namespace pintaluz {

HeadlessHost::HeadlessHost(int outerWidth, int outerHeight, std::string appFolder)
    : canvas_(design::kCanvasWidth, design::kCanvasHeight, design::kBackground),
      outerWidth_(outerWidth),
      outerHeight_(outerHeight),
      appFolder_(std::move(appFolder)) {}

WindowMetrics HeadlessHost::metrics() const {
    // The scale is fixed: 640 pixels give 9600 twips.
    const float t = design::kTwipsPerPixel;
    return WindowMetrics{float(outerWidth_) * t, float(outerHeight_) * t, t, t};
}

}  // namespace pintaluz
