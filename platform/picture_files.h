#pragma once
// Reading and writing picture files safely: hostile or broken files give a
// message, never a crash, a hang or an unbounded allocation; a failed write
// never leaves a half-written file or destroys the one it would replace.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/os/files.h"
#include "platform/pixel_image.h"

namespace pintaluz {

// The picture files the program writes, one row each: the window, the
// batch's --saida and the page all read this table.
struct PictureFormat {
    std::string_view extension;  // with its dot, lower case; a name ends so in any case
    std::string_view mediaType;  // for the page's downloads
    bool (*canWrite)();          // PNG only where libpng was built in
    std::vector<std::uint8_t> (*encode)(const PixelImage&);  // empty when memory ran out
};
std::span<const PictureFormat> pictureFormats();  // the first is what a name of no known kind gets
// The format a file name asks for by its end, or nothing.
const PictureFormat* pictureFormatOf(std::string_view path);

// A BMP file as our pixels. On failure `out` is untouched and the result
// holds the message for the user, naming the file.
Canvas::Result readBmp(const std::string& path, PixelImage& out);

// In the format of the file's extension (BMP, 24-bit, for any other name),
// written atomically: the file at `path` is either the whole new picture or
// exactly what it was before.
Canvas::Result writePicture(const PixelImage& image, const std::string& path);

// Why a file could not be written, in the words the user is told (a
// picture's or a lesson's).
std::string_view writeFailureText(os::FileError e);

}  // namespace pintaluz
