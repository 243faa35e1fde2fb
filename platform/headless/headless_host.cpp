#include "platform/headless/headless_host.h"

namespace pintaluz {

HeadlessHost::HeadlessHost(int outerWidth, int outerHeight, std::string appFolder, std::ostream* messages)
    : canvas_(kCanvasWidth, kCanvasHeight, kDesignBackground),
      outerWidth_(outerWidth),
      outerHeight_(outerHeight),
      appFolder_(std::move(appFolder)),
      stream_(messages) {}

void HeadlessHost::messageBox(const std::string& textUtf8) {
    messages_.push_back(textUtf8);
    if (stream_) *stream_ << textUtf8 << '\n' << std::flush;
}

WindowMetrics HeadlessHost::metrics() const {
    return WindowMetrics{float(outerWidth_) * 15.0f, float(outerHeight_) * 15.0f, 15.0f, 15.0f};
}

}  // namespace pintaluz
