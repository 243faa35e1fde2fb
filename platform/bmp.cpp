#include "platform/bmp.h"

#include <array>
#include <bit>
#include <new>

#include "platform/design.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

enum class Verdict { Ok, Empty, NotBmp, Unsupported, Damaged, TooLarge };

// The generic damaged message doubles as the fallback after the switch. Ok is listed only to
// complete the cases; callers pass a verdict that failed.
BmpResult refused(Verdict v) {
    switch (v) {
        case Verdict::Empty:
            return {std::nullopt, std::string(texts::kFileEmpty)};
        case Verdict::NotBmp:
            return {std::nullopt, std::string(texts::kNotABmp)};
        case Verdict::Unsupported:
            return {std::nullopt, std::string(texts::kBmpKindUnknown)};
        case Verdict::TooLarge:
            return {std::nullopt, texts::pictureTooLarge(kMaxPictureSide, int(kMaxPictureBytes >> 20))};
        case Verdict::Damaged:
        case Verdict::Ok:
            break;
    }
    return {std::nullopt, std::string(texts::kFileDamaged)};
}

constexpr int kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;
constexpr std::int64_t kFileHeader = 14;
constexpr std::uint32_t kBlack = 0xff000000u;

// A colour channel of a 16- or 32-bit pixel, by its mask. Channels of up to
// eight bits are scaled as the first version's loader did (five bits of 31
// read as 248); wider ones keep their top eight bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t scale = 1;
    int down = 0;

    // The mask must not be 0: countr_zero would give 32, and shifting a 32-bit value by that is
    // undefined. masksValid rejects zero masks from a file before they get here.
    static Channel of(std::uint32_t mask) {
        Channel c;
        c.mask = mask;
        c.shift = std::countr_zero(mask);
        // The mask moved down to bit 0 is also the largest value of the channel. Six bits give top
        // 63 and scale 4, so full green reads as 252; ten bits give top 1023 and down 2, so 1023
        // reads as 255. Because scale is at most 256 / (top + 1), the product stays below 256 and
        // cannot spill into the next channel.
        const std::uint32_t top = mask >> c.shift;
        if (top <= 0xff)
            c.scale = 256 / (top + 1);
        else
            c.down = std::bit_width(top) - 8;
        return c;
    }
    std::uint32_t operator()(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask) >> shift;
        return down ? v >> down : v * scale;
    }
};

// What the header says, checked against the limits and the bytes present.
struct Layout {
    int width = 0, height = 0;  // height as a positive count of rows
    bool topDown = false;
    int bpp = 0;
    int compression = kRgb;
    std::int64_t pixelStart = 0;
    std::int64_t rowBytes = 0;             // a stored row, padded to four bytes
    std::array<std::uint32_t, 256> lut{};  // colour of each index, black beyond the table
    Channel red, green, blue;
};

// Reads little-endian fields byte by byte, so neither alignment nor the byte order of the machine
// matters. The reads do not check their offset; the caller must compare it with size() first.
// Offsets are 64-bit so that sums with sizes taken from the file do not wrap.
class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> b) : b_(b) {}
    std::int64_t size() const { return std::int64_t(b_.size()); }
    const std::uint8_t* at(std::int64_t i) const { return b_.data() + i; }
    std::uint32_t u8(std::int64_t i) const { return b_[std::size_t(i)]; }
    std::uint32_t u16(std::int64_t i) const { return u8(i) | u8(i + 1) << 8; }
    std::uint32_t u32(std::int64_t i) const { return u16(i) | u16(i + 2) << 16; }
    std::int64_t i16(std::int64_t i) const { return std::int16_t(u16(i)); }
    std::int64_t i32(std::int64_t i) const { return std::int32_t(u32(i)); }

private:
    std::span<const std::uint8_t> b_;
};

// Every mask must have a bit, no two may share one, and for 16-bit pixels none may reach above bit
// 15.
bool masksValid(std::uint32_t r, std::uint32_t g, std::uint32_t b, int bpp) {
    const std::uint64_t all = bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    return r && g && b && !(r & g) && !(r & b) && !(g & b) && ((r | g | b) & ~all) == 0;
}

// Fills l step by step, so l is complete only when the result is Ok. The checks go from cheap to
// dependent: each length test comes before the reads it covers, and the picture size is bounded
// before row and table sizes are computed from it.
Verdict parseHeader(const Bytes& d, Layout& l) {
    const std::int64_t have = d.size();
    if (have == 0) return Verdict::Empty;
    if (have < 2 || d.u8(0) != 'B' || d.u8(1) != 'M') return Verdict::NotBmp;
    // The four bytes after the file header hold the size of the next header, which must be
    // readable before its kind is known.
    if (have < kFileHeader + 4) return Verdict::Damaged;
    const std::int64_t offBits = d.u32(10);
    const std::int64_t hs = d.u32(14);
    // OS/2 1.x, Windows 3, OS/2 2.x, Windows 4 and 5.
    if (hs != 12 && hs != 40 && hs != 64 && hs != 108 && hs != 124) return Verdict::Unsupported;
    if (have < kFileHeader + hs) return Verdict::Damaged;

    std::int64_t w, h, planes, colours = 0;
    // The 12-byte header has 16-bit sizes and no compression or colour count, so colours stays 0
    // and the full table is assumed below.
    if (hs == 12) {
        w = d.i16(18);
        h = d.i16(20);
        planes = d.u16(22);
        l.bpp = int(d.u16(24));
        l.compression = kRgb;
    } else {
        w = d.i32(18);
        h = d.i32(22);
        planes = d.u16(26);
        l.bpp = int(d.u16(28));
        const std::uint32_t comp = d.u32(30);
        if (comp > kBitfields) return Verdict::Unsupported;  // JPEG, PNG, CMYK inside a BMP
        l.compression = int(comp);
        colours = d.u32(46);
    }
    const int bpp = l.bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return Verdict::Unsupported;
    if (planes != 1) return Verdict::Damaged;
    const int comp = l.compression;
    if (!(comp == kRgb || (comp == kRle8 && bpp == 8) || (comp == kRle4 && bpp == 4) ||
          (comp == kBitfields && (bpp == 16 || bpp == 32))))
        return Verdict::Damaged;
    if (w <= 0 || h == 0) return Verdict::Damaged;
    l.topDown = h < 0;
    // Negated in 64 bits, so even the lowest 32-bit height has a positive counterpart.
    h = h < 0 ? -h : h;
    // Each side is tested before the product, so the multiplication runs only on bounded numbers.
    if (w > kMaxPictureSide || h > kMaxPictureSide || w * h * 4 > kMaxPictureBytes) return Verdict::TooLarge;
    l.width = int(w);
    l.height = int(h);
    // Bits are rounded up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, giving 3 words
    // or 12 bytes.
    l.rowBytes = (w * bpp + 31) / 32 * 4;

    std::int64_t headerEnd = kFileHeader + hs;
    if (comp == kBitfields) {
        // After a Windows 3 header the masks follow it; later headers hold them.
        if (hs == 40) headerEnd += 12;
        if (hs == 64) return Verdict::Unsupported;  // OS/2's compression 3 is Huffman coding
        // The masks start at byte 54 in both cases, directly after a 40-byte header or inside a
        // longer one. This test matters for the 40-byte header, whose own length check did not
        // cover them.
        if (have < kFileHeader + 40 + 12) return Verdict::Damaged;
        const std::uint32_t r = d.u32(54), g = d.u32(58), b = d.u32(62);
        if (!masksValid(r, g, b, bpp)) return Verdict::Damaged;
        l.red = Channel::of(r);
        l.green = Channel::of(g);
        l.blue = Channel::of(b);
    } else if (bpp == 16) {
        l.red = Channel::of(0x7C00);
        l.green = Channel::of(0x03E0);
        l.blue = Channel::of(0x001F);
    } else if (bpp == 32) {
        l.red = Channel::of(0xFF0000);
        l.green = Channel::of(0xFF00);
        l.blue = Channel::of(0xFF);
    }
    l.lut.fill(kBlack);
    if (bpp <= 8) {
        // A count of 0 means a full table: 2, 16 or 256 entries for 1, 4 or 8 bits.
        if (colours == 0) colours = std::int64_t(1) << bpp;
        if (colours > 256) return Verdict::Damaged;
        const std::int64_t entry = hs == 12 ? 3 : 4;
        if (headerEnd + colours * entry > have) return Verdict::Damaged;
        for (std::int64_t i = 0; i < colours; ++i) {
            const std::int64_t at = headerEnd + i * entry;
            // Entries are stored blue, green, red; a fourth byte, where there is one, is skipped
            // by the step between entries.
            l.lut[std::size_t(i)] = kBlack | d.u8(at + 2) << 16 | d.u8(at + 1) << 8 | d.u8(at);
        }
        headerEnd += colours * entry;
    }
    if (headerEnd > have || offBits > have) return Verdict::Damaged;
    // An offset inside the headers or the colour table means right after them.
    l.pixelStart = offBits > headerEnd ? offBits : headerEnd;

    // The length of a compressed stream is not known from the header, so only its start is checked
    // here and decodeRle tests every read.
    if (comp == kRle8 || comp == kRle4) return l.pixelStart < have ? Verdict::Ok : Verdict::Damaged;
    // This one comparison covers all the reads of decodeRows, which has no bounds checks of its
    // own.
    return l.pixelStart + l.rowBytes * h <= have ? Verdict::Ok : Verdict::Damaged;
}

// Maps a row in file order to its image row. In a bottom-up picture of height 10, stored row 0 is
// image row 9.
std::uint32_t* rowOf(PixelImage& img, const Layout& l, std::int64_t storedRow) {
    return img.row(int(l.topDown ? storedRow : l.height - 1 - storedRow));
}

void decodeRows(const Bytes& d, const Layout& l, PixelImage& img) {
    const int w = l.width;
    for (std::int64_t r = 0; r < l.height; ++r) {
        const std::uint8_t* s = d.at(l.pixelStart + r * l.rowBytes);
        std::uint32_t* out = rowOf(img, l, r);
        switch (l.bpp) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted down by 5.
                for (int x = 0; x < w; ++x) out[x] = l.lut[(s[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                // Even pixels take the high half of the byte, odd ones the low half.
                for (int x = 0; x < w; ++x) out[x] = l.lut[(s[x >> 1] >> (x & 1 ? 0 : 4)) & 0xF];
                break;
            case 8:
                for (int x = 0; x < w; ++x) out[x] = l.lut[s[x]];
                break;
            case 16:
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t c = std::uint32_t(s[2 * x]) | std::uint32_t(s[2 * x + 1]) << 8;
                    out[x] = kBlack | l.red(c) << 16 | l.green(c) << 8 | l.blue(c);
                }
                break;
            case 24:
                for (int x = 0; x < w; ++x)
                    out[x] = kBlack | std::uint32_t(s[3 * x + 2]) << 16 | std::uint32_t(s[3 * x + 1]) << 8 | s[3 * x];
                break;
            default:  // 32
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t* p = s + 4 * x;
                    const std::uint32_t c = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                            std::uint32_t(p[3]) << 24;
                    out[x] = kBlack | l.red(c) << 16 | l.green(c) << 8 | l.blue(c);
                }
                break;
        }
    }
}

// A run-length stream must be whole and stay inside the stored rows: a run
// may reach into a row's padding (ImageMagick writes such runs for widths that
// are not a multiple of four), and the padding pixels are dropped. Skipped
// pixels (a delta, an early end of line or of picture) keep colour 0.
Verdict decodeRle(const Bytes& d, const Layout& l, PixelImage& img) {
    const bool four = l.compression == kRle4;
    const std::int64_t end = d.size();
    // Pixels a stored row can hold with its padding: 5 pixels of 4 bits occupy 4 bytes, so runs
    // may reach pixel 8.
    const std::int64_t padded = l.rowBytes * 8 / l.bpp;
    const int w = l.width;
    std::int64_t p = l.pixelStart, x = 0, y = 0;
    std::uint32_t* row = rowOf(img, l, 0);
    // Advances x even when the pixel falls in the padding, so that the limits below count dropped
    // pixels too.
    auto put = [&](std::uint32_t index) {
        if (x < w) row[x] = l.lut[index];
        ++x;
    };
    while (y < l.height) {
        if (p + 2 > end) return Verdict::Damaged;
        const std::uint32_t n = d.u8(p), c = d.u8(p + 1);
        p += 2;
        if (n > 0) {  // a run of n pixels
            if (x + n > padded) return Verdict::Damaged;
            // In 4-bit mode a run alternates the two halves of c, high first: n = 3 with c = 0x12
            // gives 1, 2, 1.
            for (std::uint32_t i = 0; i < n; ++i) put(four ? (i & 1 ? c & 0xF : c >> 4) : c);
        } else if (c == 0) {  // end of line
            x = 0;
            // Once y reaches the height there is no row to point at; the loop ends there, without
            // needing an end-of-picture mark.
            if (++y < l.height) row = rowOf(img, l, y);
        } else if (c == 1) {  // end of picture
            break;
        } else if (c == 2) {  // delta
            if (p + 2 > end) return Verdict::Damaged;
            x += d.u8(p);
            y += d.u8(p + 1);
            p += 2;
            // Landing exactly on either limit is allowed: y equal to the height ends the picture,
            // and x equal to padded leaves no room for further pixels in that row.
            if (x > padded || y > l.height) return Verdict::Damaged;
            if (y < l.height) row = rowOf(img, l, y);
        } else {  // c literal pixels, padded to a word
            const std::int64_t bytes = four ? (c + 1) / 2 : c;
            if (x + c > padded || p + bytes > end) return Verdict::Damaged;
            for (std::uint32_t i = 0; i < c; ++i) {
                const std::uint32_t b = d.u8(p + (four ? i / 2 : i));
                put(four ? (i & 1 ? b & 0xF : b >> 4) : b);
            }
            // Rounds up to an even count: 5 literal pixels of 4 bits fill 3 bytes, and p moves on
            // by 4.
            p += (bytes + 1) & ~std::int64_t(1);
        }
    }
    return Verdict::Ok;
}

void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

}  // namespace

BmpResult decodeBmp(std::span<const std::uint8_t> bytes) {
    const Bytes d(bytes);
    Layout l;
    if (const Verdict v = parseHeader(d, l); v != Verdict::Ok) return refused(v);
    const bool rle = l.compression == kRle8 || l.compression == kRle4;
    PixelImage img;
    if (!memoryAvailable(std::size_t(l.width) * std::size_t(l.height) * 4)) return refused(Verdict::TooLarge);
    try {
        // What a run-length stream skips is colour 0; every other pixel is written.
        img = PixelImage(l.width, l.height, rle ? l.lut[0] : 0);
    } catch (const std::bad_alloc&) {
        return refused(Verdict::TooLarge);
    }
    if (rle) {
        if (const Verdict v = decodeRle(d, l, img); v != Verdict::Ok) return refused(v);
    } else {
        decodeRows(d, l, img);
    }
    return {std::move(img), {}};
}

std::vector<std::uint8_t> encodeBmp24(int width, int height, const std::uint32_t* pixels, std::ptrdiff_t stride) {
    constexpr std::int64_t kHeaders = 14 + 40;
    // The design resolution, 1440 twips an inch: 96 dots an inch, 3780 a metre.
    constexpr std::uint32_t kPixelsPerMetre = std::uint32_t(1440.0 / double(design::kTwipsPerPixel) / 0.0254 + 0.5);
    static_assert(kPixelsPerMetre == 3780);
    if (width <= 0 || height <= 0 || !pixels) return {};
    // Rows are padded to four bytes: 5 pixels take 15 bytes and are stored in 16.
    const std::int64_t rowBytes = (std::int64_t(width) * 3 + 3) & ~std::int64_t(3);
    const std::int64_t imageBytes = rowBytes * height;
    const std::int64_t total = kHeaders + imageBytes;
    // The file size field has 32 bits, so a larger total cannot be written.
    if (total > 0xFFFFFFFFLL) return {};
    // The zero fill supplies the row padding and the header fields not set below, among them the
    // compression, where 0 means uncompressed.
    std::vector<std::uint8_t> out(std::size_t(total), 0);
    std::uint8_t* h = out.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, std::uint32_t(total));
    put32(h + 10, std::uint32_t(kHeaders));
    put32(h + 14, 40);
    put32(h + 18, std::uint32_t(width));
    put32(h + 22, std::uint32_t(height));  // positive: bottom row first
    put16(h + 26, 1);
    put16(h + 28, 24);
    put32(h + 34, std::uint32_t(imageBytes));
    put32(h + 38, kPixelsPerMetre);
    put32(h + 42, kPixelsPerMetre);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = pixels + std::ptrdiff_t(y) * stride;
        // Image row 0 goes to the last stored row, matching the positive height in the header.
        std::uint8_t* o = out.data() + kHeaders + std::int64_t(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = in[x];
            // Written blue, green, red; the top byte of the pixel is dropped.
            o[3 * x] = std::uint8_t(c);
            o[3 * x + 1] = std::uint8_t(c >> 8);
            o[3 * x + 2] = std::uint8_t(c >> 16);
        }
    }
    return out;
}

}  // namespace pintaluz
