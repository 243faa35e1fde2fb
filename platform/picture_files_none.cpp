// A build with no picture codec yet: both commands say so.
#include "platform/picture_files.h"
#include "platform/texts.h"

namespace pintaluz {

Canvas::Result readBmp(const std::string&, PixelImage&) { return {false, std::string(texts::kNoPictureCodec)}; }

Canvas::Result writePicture(const PixelImage&, const std::string&) {
    return {false, std::string(texts::kNoPictureCodec)};
}

}  // namespace pintaluz
