// A build without libpng: no PNG output.
#include "platform/png.h"

namespace pintaluz {

bool canWritePng() { return false; }

std::vector<std::uint8_t> encodePng(const PixelImage&) { return {}; }

}  // namespace pintaluz
