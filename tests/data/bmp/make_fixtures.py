#!/usr/bin/env python3
"""Writes the small BMP files the picture-file tests read.

Run by hand after changing it (python3 make_fixtures.py, in this folder) and
commit the outputs. The good files all hold the same 5x3 picture (two colours
for 1 bit) in different encodings; the bad ones are each broken in one way.

Beside each good file, <name>.ppm holds the pixels it must decode to. They
were written once from what Qt's BMP reader decoded, which the program used
before it had a decoder of its own; three differ from it on purpose:
good_32bit_10bit (Qt read channels wider than 8 bits as black),
short_colour_table_1bit (Qt read the missing colour 1 as white, where every
other index beyond a short table reads as black) and rle8_into_padding (the
loader of that time refused it; these are Qt's pixels with the check lifted).

RLE614.bmp is not made here: ImageMagick 6.9.11 wrote it, with
  convert -size 614x23 gradient:red-blue -colors 200 -type palette -compress RLE BMP3:RLE614.bmp
and RLE614.ppm is ImageMagick's own reading of it. It runs into the row
padding, as ImageMagick does for widths that are not a multiple of four.
"""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

K, W, R, G, B, Y, C, M = range(8)
PALETTE = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 255, 0),
           (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255)]
# Top row first; the width is odd so that every row needs padding.
PATTERN = [[R, G, B, K, W],
           [W, K, B, G, R],
           [Y, C, M, K, W]]
TWO_COLOURS = [(10, 20, 30), (200, 100, 50)]
TWO_PATTERN = [[1, 0, 1, 0, 1],
               [0, 1, 0, 1, 0],
               [1, 1, 0, 0, 1]]
WIDTH, HEIGHT = 5, 3


def file_header(total, offset):
    return struct.pack('<2sIHHI', b'BM', total, 0, 0, offset)


def info_header(w, h, bpp, comp=0, colours=0, size=40, planes=1, image_size=0):
    head = struct.pack('<IiiHHIIiiII', size, w, h, planes, bpp, comp, image_size, 2835, 2835, colours, 0)
    return head + b'\0' * (size - 40)


def table(colours, entry=4):
    return b''.join(struct.pack('<BBB', b, g, r) + b'\0' * (entry - 3) for (r, g, b) in colours)


def pad(row):
    return row + b'\0' * (-len(row) % 4)


def rows(pattern, top_down, encode):
    order = pattern if top_down else list(reversed(pattern))
    return b''.join(pad(encode(r)) for r in order)


def bmp(info, extra, pixels, offset=None):
    offset = 14 + len(info) + len(extra) if offset is None else offset
    return file_header(14 + len(info) + len(extra) + len(pixels), offset) + info + extra + pixels


def bgr(i):
    r, g, b = PALETTE[i]
    return bytes((b, g, r))


def enc1(row):
    v = 0
    for i, bit in enumerate(row):
        v |= bit << (7 - i)
    return bytes([v])


def enc4(row):
    out = bytearray()
    for i in range(0, len(row), 2):
        hi = row[i]
        lo = row[i + 1] if i + 1 < len(row) else 0
        out.append(hi << 4 | lo)
    return bytes(out)


def enc555(row):
    return b''.join(struct.pack('<H', (PALETTE[i][0] >> 3) << 10 | (PALETTE[i][1] >> 3) << 5 | PALETTE[i][2] >> 3)
                    for i in row)


def enc565(row):
    return b''.join(struct.pack('<H', (PALETTE[i][0] >> 3) << 11 | (PALETTE[i][1] >> 2) << 5 | PALETTE[i][2] >> 3)
                    for i in row)


def indexed(bpp, encode, top_down=False, colours=PALETTE, used=None, size=40):
    h = -HEIGHT if top_down else HEIGHT
    info = info_header(WIDTH, h, bpp, colours=len(colours) if used is None else used, size=size)
    return bmp(info, table(colours), rows(PATTERN, top_down, encode))


# RLE streams for the bottom-up 5x3 pattern: rows bottom first.
RLE8 = bytes([
    0, 3, Y, C, M, 0,        # absolute run of 3, padded to a word
    1, K, 1, W, 0, 0,        # two encoded runs, end of line
    1, W, 1, K, 1, B, 1, G, 1, R, 0, 0,
    0, 5, R, G, B, K, W, 0,  # absolute run of 5
    0, 1,                    # end of bitmap
])
RLE4 = bytes([
    0, 3, Y << 4 | C, M << 4,          # absolute run of 3: two bytes, already a word
    2, K << 4 | W, 0, 0,               # encoded run alternating two colours, end of line
    0, 5, W << 4 | K, B << 4 | G, R << 4, 0, 0, 0,
    0, 5, R << 4 | G, B << 4 | K, W << 4, 0, 0, 1,
])
# Skips two pixels of the bottom row and ends early: what is skipped is colour 0.
RLE8_DELTA = bytes([
    0, 2, 2, 0,              # delta: two pixels right
    1, M, 1, K, 1, W, 0, 0,
    0, 5, W, K, B, G, R, 0,
    0, 1,                    # end before the top row
])

# RLE4, width 5: a delta over two pixels, an encoded run of six that covers
# the padding pixel, and an early end of line.
RLE4_DELTA = bytes([
    0, 2, 2, 0,              # delta: two pixels right, bottom row
    3, M << 4 | K, 0, 0,     # three pixels, end of line
    6, W << 4 | R, 0, 0,     # six pixels: the sixth is padding
    0, 5, R << 4 | G, B << 4 | K, W << 4, 0, 0, 1,
])
# RLE8, width 5, rows padded to 8 pixels: runs up to the padded width.
RLE8_PADDING = bytes([
    0, 3, Y, C, M, 0, 3, K, 0, 0,          # absolute 3, then a run of 3 over the last two and the padding
    1, W, 1, K, 1, B, 1, G, 4, R, 0, 0,    # a run of 4, three of them padding
    0, 8, R, G, B, K, W, K, K, K, 0, 1,    # absolute 8, the whole padded row
])


def rle(comp, bpp, stream, w=WIDTH, h=HEIGHT, colours=PALETTE):
    info = info_header(w, h, bpp, comp=comp, colours=len(colours), image_size=len(stream))
    return bmp(info, table(colours), stream)


def png(w, h):
    raw = b''.join(b'\0' + b'\xff\0\0' * w for _ in range(h))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def with_offset(data, offset):
    return data[:10] + struct.pack('<I', offset) + data[14:]


def header_only(w, h, bpp=24, comp=0, size=40, planes=1, colours=0):
    info = info_header(w, h, bpp, comp=comp, size=size, planes=planes, colours=colours)
    return bmp(info, b'', b'')


def main():
    files = {}
    two = [[t for t in r] for r in TWO_PATTERN]
    files['good_1bit.bmp'] = bmp(info_header(WIDTH, HEIGHT, 1, colours=2), table(TWO_COLOURS),
                                 rows(two, False, enc1))
    files['good_4bit.bmp'] = indexed(4, enc4, colours=PALETTE + [(9, 9, 9)] * 8)
    files['good_8bit.bmp'] = indexed(8, bytes)
    files['good_8bit_topdown.bmp'] = indexed(8, bytes, top_down=True)
    files['good_16bit.bmp'] = bmp(info_header(WIDTH, HEIGHT, 16), b'', rows(PATTERN, False, enc555))
    files['good_16bit_565.bmp'] = bmp(info_header(WIDTH, HEIGHT, 16, comp=3),
                                      struct.pack('<III', 0xF800, 0x07E0, 0x001F), rows(PATTERN, False, enc565))
    enc24 = lambda r: b''.join(bgr(i) for i in r)
    enc32 = lambda r: b''.join(bgr(i) + b'\xff' for i in r)
    files['good_24bit.bmp'] = bmp(info_header(WIDTH, HEIGHT, 24), b'', rows(PATTERN, False, enc24))
    files['good_24bit_topdown.bmp'] = bmp(info_header(WIDTH, -HEIGHT, 24), b'', rows(PATTERN, True, enc24))
    files['good_24bit_os2.bmp'] = bmp(struct.pack('<IhhHH', 12, WIDTH, HEIGHT, 1, 24), b'',
                                      rows(PATTERN, False, enc24))
    v5 = bytearray(info_header(WIDTH, HEIGHT, 24, size=124))
    v5[56:60] = b'BGRs'  # LCS_sRGB
    files['good_24bit_v5.bmp'] = bmp(bytes(v5), b'', rows(PATTERN, False, enc24))
    files['good_32bit.bmp'] = bmp(info_header(WIDTH, HEIGHT, 32), b'', rows(PATTERN, False, enc32))
    files['good_32bit_bitfields.bmp'] = bmp(info_header(WIDTH, HEIGHT, 32, comp=3),
                                            struct.pack('<III', 0xFF0000, 0xFF00, 0xFF), rows(PATTERN, False, enc32))
    files['good_rle8.bmp'] = rle(1, 8, RLE8)
    files['good_rle4.bmp'] = rle(2, 4, RLE4, colours=PALETTE + [(9, 9, 9)] * 8)
    files['good_rle8_delta.bmp'] = rle(1, 8, RLE8_DELTA)
    # Two colours declared, indices up to 7 used: the rest read as black.
    files['short_colour_table.bmp'] = indexed(8, bytes, colours=PALETTE[:2], used=2)

    # Variants of header, masks and layout that viewers meet; their expected
    # pixels are what the picture loader of the first version read.
    files['good_8bit_os2.bmp'] = bmp(struct.pack('<IhhHH', 12, WIDTH, HEIGHT, 1, 8),
                                     table(PALETTE + [(9, 9, 9)] * 248, entry=3), rows(PATTERN, False, bytes))
    files['good_4bit_os2v2.bmp'] = indexed(4, enc4, colours=PALETTE + [(9, 9, 9)] * 8, size=64)
    files['good_24bit_v4.bmp'] = bmp(info_header(WIDTH, HEIGHT, 24, size=108), b'', rows(PATTERN, False, enc24))
    files['good_8bit_v5.bmp'] = indexed(8, bytes, size=124)
    v5_565 = bytearray(info_header(WIDTH, HEIGHT, 16, comp=3, size=124))
    v5_565[40:52] = struct.pack('<III', 0xF800, 0x07E0, 0x001F)
    files['good_16bit_v5_565.bmp'] = bmp(bytes(v5_565), b'', rows(PATTERN, False, enc565))
    # Alpha: a V4 header with an alpha mask, and a fourth byte that only means alpha there.
    alpha = [0xff, 0x80, 0x00, 0x40, 0xc0]
    enc32a = lambda r: b''.join(bgr(i) + bytes([alpha[n]]) for n, i in enumerate(r))
    v4a = bytearray(info_header(WIDTH, HEIGHT, 32, comp=3, size=108))
    v4a[40:56] = struct.pack('<IIII', 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    files['good_32bit_v4_alpha.bmp'] = bmp(bytes(v4a), b'', rows(PATTERN, False, enc32a))
    v5x = bytearray(info_header(WIDTH, HEIGHT, 32, size=124))
    v5x[52:56] = struct.pack('<I', 0xFF000000)
    files['good_32bit_v5_alpha_byte.bmp'] = bmp(bytes(v5x), b'', rows(PATTERN, False, enc32a))
    files['good_32bit_alpha_byte.bmp'] = bmp(info_header(WIDTH, HEIGHT, 32), b'', rows(PATTERN, False, enc32a))
    # Ten bits a channel, wider than a byte.
    enc1010 = lambda r: b''.join(struct.pack('<I', (PALETTE[i][0] * 4) << 20 | (PALETTE[i][1] * 4) << 10
                                             | PALETTE[i][2] * 4) for i in r)
    files['good_32bit_10bit.bmp'] = bmp(info_header(WIDTH, HEIGHT, 32, comp=3),
                                        struct.pack('<III', 0x3FF00000, 0xFFC00, 0x3FF), rows(PATTERN, False, enc1010))
    # Pixels beyond the colour table, where the offset says, not right after it.
    gap = indexed(8, bytes)
    start = 14 + 40 + 4 * len(PALETTE)
    files['good_8bit_offset_gap.bmp'] = with_offset(gap[:start] + b'\x07' * 6 + gap[start:], start + 6)
    files['good_rle8_topdown.bmp'] = rle(1, 8, RLE8, h=-HEIGHT)
    files['good_16bit_topdown.bmp'] = bmp(info_header(WIDTH, -HEIGHT, 16), b'', rows(PATTERN, True, enc555))
    files['good_1bit_topdown.bmp'] = bmp(info_header(WIDTH, -HEIGHT, 1, colours=2), table(TWO_COLOURS),
                                         rows(two, True, enc1))
    # Index 0 is not black here, so that a skipped pixel shows what it reads as.
    shifted = [PALETTE[G]] + PALETTE[1:] + [(9, 9, 9)] * 8
    files['good_rle4_delta.bmp'] = rle(2, 4, RLE4_DELTA, colours=shifted)
    files['good_rle8_early_end.bmp'] = rle(1, 8, RLE8_DELTA, colours=[PALETTE[Y]] + PALETTE[1:])
    # A one-colour table for a 1-bit picture: index 1 is outside it.
    files['short_colour_table_1bit.bmp'] = bmp(info_header(WIDTH, HEIGHT, 1, colours=1), table(TWO_COLOURS[:1]),
                                               rows(two, False, enc1))
    # Runs into the row padding, as ImageMagick writes them: the padding is dropped.
    files['rle8_into_padding.bmp'] = rle(1, 8, RLE8_PADDING)

    good24 = files['good_24bit.bmp']
    files['empty.bmp'] = b''
    files['png_named_bmp.bmp'] = png(WIDTH, HEIGHT)
    files['text.bmp'] = b'SALVAR CASA\r\n'
    files['only_magic.bmp'] = b'BM'
    files['header_cut.bmp'] = good24[:30]
    files['truncated_pixels.bmp'] = good24[:-10]
    files['offset_past_end.bmp'] = with_offset(good24, 100000)
    files['huge_dimensions.bmp'] = header_only(16384, 16384)
    files['huge_width.bmp'] = header_only(20000, 1)
    files['huge_topdown.bmp'] = header_only(1, -20000)
    files['largest_int_dimensions.bmp'] = header_only(0x7FFFFFFF, -0x80000000)
    files['negative_width.bmp'] = header_only(-5, 3)
    files['zero_width.bmp'] = header_only(0, 3)
    files['zero_height.bmp'] = header_only(5, 0)
    files['zero_planes.bmp'] = bmp(info_header(WIDTH, HEIGHT, 24, planes=0), b'', rows(PATTERN, False, enc24))
    files['two_bit.bmp'] = header_only(5, 3, bpp=2)
    files['jpeg_inside.bmp'] = header_only(5, 3, comp=4)
    files['unknown_header_size.bmp'] = header_only(5, 3, size=52)
    full = indexed(8, bytes, colours=[(i, i, i) for i in range(256)])
    files['colour_table_cut.bmp'] = full[:14 + 40 + 100]
    files['too_many_colours.bmp'] = bmp(info_header(WIDTH, HEIGHT, 8, colours=100000), table(PALETTE),
                                        rows(PATTERN, False, bytes))
    files['bitfields_zero_masks.bmp'] = bmp(info_header(WIDTH, HEIGHT, 16, comp=3), struct.pack('<III', 0, 0, 0),
                                            rows(PATTERN, False, enc565))
    files['bitfields_overlapping.bmp'] = bmp(info_header(WIDTH, HEIGHT, 32, comp=3),
                                             struct.pack('<III', 0xFFFF00, 0xFF00, 0xFF), rows(PATTERN, False, enc32))
    files['rle_truncated.bmp'] = rle(1, 8, RLE8[:20])
    files['rle_run_too_long.bmp'] = rle(1, 8, bytes([200, R, 0, 1]))
    # Nine pixels: one more than a row of five holds with its padding.
    files['rle_absolute_too_long.bmp'] = rle(1, 8, bytes([0, 9, R, G, B, K, W, R, G, B, K, 0, 0, 0, 0, 1]))
    files['rle_delta_outside.bmp'] = rle(1, 8, bytes([0, 2, 0, 9, 1, R, 0, 1]))
    files['rle_wrong_depth.bmp'] = rle(1, 24, RLE8)
    files['rle_offset_past_end.bmp'] = with_offset(rle(1, 8, RLE8), 5000)

    for name, data in files.items():
        (HERE / name).write_bytes(data)


if __name__ == '__main__':
    main()
