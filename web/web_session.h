#pragma once
// The running program behind the page: one LineSession on the headless host,
// the files it saved for the page to keep in the browser, and the frames the
// page puts on its two canvases, the drawing's and the arrow's.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interpreter/line_session.h"
#include "platform/arrow_raster.h"
#include "platform/headless/headless_host.h"
#include "web/web_host.h"

namespace pintaluz::web {

class WebSession {
public:
    WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    LineSession& lines() { return lines_; }
    HeadlessHost& host() { return host_; }

    // «Sair»: a new session, the canvas, the state and the arrow as at
    // start-up, no lines and no undo; the name is asked again.
    void restart();
    void setUserName(const std::string& utf8);

    // The files saved since the last call, oldest first: the page keeps each
    // in the browser, one by one, so two pages of the same site never undo
    // each other's drawings.
    std::vector<std::string> takeWritten() { return std::exchange(written_, {}); }
    void noteWritten(std::string path) { written_.push_back(std::move(path)); }

    // The frame: the canvas pixels changed since the last one and the arrow,
    // each as RGBA bytes of the whole canvas, and the rectangles to put.
    struct Frame {
        PixelRect canvas;
        PixelRect arrow;  // where the arrow was or is now
    };
    Frame frame();
    const std::uint8_t* canvasRgba() const { return canvasRgba_.data(); }
    const std::uint8_t* arrowRgba() const { return arrowRgba_.data(); }

private:
    HeadlessHost host_;
    SteadyClock clock_;
    LineSession lines_;
    std::vector<std::string> written_;
    std::vector<std::uint8_t> canvasRgba_;
    std::vector<std::uint8_t> arrowRgba_;
    ArrowOverlay arrow_;
    PixelRect shownArrow_;
    PixelRect walkArea_;  // where the last frame showed the walk's picture
    bool firstFrame_ = true;
};

// The page's one session (binding.cpp), for the other bindings.
WebSession& pageSession();

}  // namespace pintaluz::web
