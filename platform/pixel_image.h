#pragma once
// A picture in memory as plain 32-bit words: the canvas's persistent image,
// a background picture, a decoded file. The same words on every platform.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/raster.h"

namespace pintaluz {

// The largest picture we hold: enough for any screen, small enough that a tiny
// hostile file or a huge window cannot make us allocate much.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr long long kMaxPictureBytes = 64LL << 20;  // decoded, 4 bytes a pixel

// Whether `bytes` can be had now. Where the library has no exceptions
// (WebAssembly's build), a failed allocation aborts rather than throwing, so
// an image that may not fit is asked for first; elsewhere the allocation's
// own std::bad_alloc says so too.
inline bool memoryAvailable(std::size_t bytes) {
    // Volatile: a compiler may drop an allocation nobody uses, answering yes.
    void* volatile p = std::malloc(bytes);
    const bool had = p != nullptr;
    std::free(p);
    return had;
}

// Pixels are 0xffRRGGBB words (QImage::Format_RGB32 has the same layout),
// rows packed `width` words apart, top row first.
class PixelImage {
public:
    PixelImage() = default;
    // Throws std::bad_alloc when the memory cannot be had. Sides below 1 make
    // the null image.
    PixelImage(int width, int height, std::uint32_t fill = 0xff000000u)
        : width_(width > 0 && height > 0 ? width : 0),
          height_(width > 0 && height > 0 ? height : 0),
          words_(std::size_t(width_) * std::size_t(height_), fill) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool isNull() const { return words_.empty(); }

    std::uint32_t pixel(int x, int y) const { return words_[index(x, y)]; }
    void setPixel(int x, int y, std::uint32_t word) { words_[index(x, y)] = word; }
    std::uint32_t* row(int y) { return words_.data() + index(0, y); }
    const std::uint32_t* row(int y) const { return words_.data() + index(0, y); }
    std::uint32_t* bits() { return words_.data(); }
    const std::uint32_t* bits() const { return words_.data(); }
    std::size_t byteCount() const { return words_.size() * sizeof(std::uint32_t); }

    void fill(std::uint32_t word) { words_.assign(words_.size(), word); }
    // `from` with its top-left corner on ours, cut at our edges.
    void paste(const PixelImage& from) {
        const int w = from.width_ < width_ ? from.width_ : width_;
        const int h = from.height_ < height_ ? from.height_ : height_;
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* src = from.row(y);
            std::uint32_t* dst = row(y);
            for (int x = 0; x < w; ++x) dst[x] = src[x];
        }
    }
    PixelView view() { return PixelView{words_.data(), width_, height_, width_}; }

    friend bool operator==(const PixelImage&, const PixelImage&) = default;

private:
    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> words_;
};

}  // namespace pintaluz
