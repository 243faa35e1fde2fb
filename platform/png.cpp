/*
 * Encodes a picture as PNG bytes in memory. encodePng owns the row buffer, the output and libpng's
 * structures; writeRows feeds libpng one row at a time, and libpng passes its output to
 * appendBytes. An error jumps back into writeRows, which returns false, so encodePng still reaches
 * its cleanup and answers with an empty vector.
 */
#include "platform/png.h"

#include <png.h>

#include <csetjmp>

namespace pintaluz {
namespace {

struct Sink {
    std::vector<std::uint8_t>* out = nullptr;
    bool full = false;
};

void appendBytes(png_structp png, png_bytep data, png_size_t count) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    try {
        sink->out->insert(sink->out->end(), data, data + count);
    } catch (...) {
        sink->full = true;
    }
    // Raised only after the catch block has ended: a C++ exception must not cross libpng's C
    // frames, and the jump must not leave a handler midway.
    if (sink->full) png_error(png, "out of memory");
}

// libpng reports an error by jumping back to the setjmp: say nothing on the
// way, the caller tells the user.
[[noreturn]] void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Nothing with a destructor lives in this frame: the jump must skip none.
bool writeRows(png_structp png, png_infop info, const PixelImage& image, std::uint8_t* row) {
    // Must come before the libpng calls below, since an error in them jumps here.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) {
        const std::uint32_t* src = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            // Red, green, blue, with the top byte dropped: 0xff336699 becomes 33 66 99.
            row[3 * x] = std::uint8_t(src[x] >> 16);
            row[3 * x + 1] = std::uint8_t(src[x] >> 8);
            row[3 * x + 2] = std::uint8_t(src[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool canWritePng() { return true; }

std::vector<std::uint8_t> encodePng(const PixelImage& image) {
    if (image.isNull()) return {};
    std::vector<std::uint8_t> out, row;
    try {
        row.resize(std::size_t(image.width()) * 3);
    } catch (...) {
        return {};
    }
    Sink sink{&out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, ignoreWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &sink, appendBytes, nullptr);
        ok = writeRows(png, info, image, row.data());
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // After a failure out may hold the start of a file, so it is discarded.
    if (!ok) return {};
    return out;
}

}  // namespace pintaluz
