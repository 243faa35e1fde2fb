#pragma once
// One started program with no window, for running lines in tests and
// comparing what they leave.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "batch/state_json.h"
#include "engine/commands.h"
#include "interpreter/dispatcher.h"
#include "platform/headless/headless_host.h"
#include "tests/support/pixels.h"

namespace pintaluz::testing {

struct Session {
    explicit Session(std::string userName = {}, int outerWidth = 614, int outerHeight = 408)
        : host(outerWidth, outerHeight, "/nonexistent-pintaluz-folder"), e(host) {
        startUp(e);
        e.state.userName = std::move(userName);
    }

    // A line as Enter runs it, a figure included.
    void run(std::string_view line) {
        runLine(e, line);
        finishFigure(e);
    }

    std::string state() const { return stateJson(e, std::nullopt, std::nullopt); }
    const PixelImage& image() const { return host.pixelCanvas().image(); }

    HeadlessHost host;
    Engine e;
};

// The whole observable state: every field, the arrow, the canvas and the
// messages shown.
inline void expectSameSession(Session& a, Session& b) {
    EXPECT_EQ(a.state(), b.state());
    EXPECT_TRUE(samePixels(a.image(), b.image()));
    EXPECT_EQ(a.host.messages(), b.host.messages());
}

}  // namespace pintaluz::testing
