#include "resources/about/flower.h"

#include <string_view>

#include "interpreter/typing.h"
#include "platform/design.h"
#include "platform/headless/headless_host.h"
#include "resources/about/flor.h"

namespace pintaluz {

PixelImage aboutFlower() {
    HeadlessHost host(design::kCanvasWidth, design::kCanvasHeight, ".");
    Engine e(host);
    startUp(e);
    std::string_view rest = kFlowerLines;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        typeLine(e, line);
    }
    constexpr design::Rect cut = design::kAboutFlowerCut;
    const PixelImage& canvas = host.pixelCanvas().image();
    PixelImage out(cut.width, cut.height);
    for (int y = 0; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x) out.setPixel(x, y, canvas.pixel(cut.x + x, cut.y + y));
    return out;
}

}  // namespace pintaluz
