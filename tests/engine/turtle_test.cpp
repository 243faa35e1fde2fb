#include <gtest/gtest.h>

#include "engine/commands.h"
#include "platform/headless/headless_host.h"

namespace pintaluz {
namespace {

TEST(Startup, ArrowAtTheOriginPointingUp) {
    HeadlessHost host(614, 408, "/tmp");
    Engine e(host);
    Arrancar(e);
    EXPECT_EQ(e.state.originX, 307.0f);
    EXPECT_EQ(e.state.originY, 204);
    EXPECT_EQ(e.turtle[1].x1, 307.0f);
    EXPECT_EQ(e.turtle[1].y1, 194.0f);
    EXPECT_EQ(e.turtle[2].x1, 297.0f);
    EXPECT_EQ(e.turtle[2].y1, 214.0f);
    EXPECT_EQ(e.turtle[4].x1, 317.0f);
    EXPECT_EQ(e.turtle[3].y1, 209.0f);
}

}  // namespace
}  // namespace pintaluz
