"""Writes a Windows .ico from PNG files: each image stored as its PNG, which
every Windows since Vista reads inside an icon.

    make_icon.py OUT.ico IN-16.png IN-32.png ...
"""
import struct
import sys


def png_size(blob, path):
    if blob[:8] != b"\x89PNG\r\n\x1a\n" or blob[12:16] != b"IHDR":
        sys.exit("%s: não é PNG" % path)
    return struct.unpack(">II", blob[16:24])


def main():
    out, inputs = sys.argv[1], sys.argv[2:]
    images = []
    for path in inputs:
        with open(path, "rb") as f:
            blob = f.read()
        w, h = png_size(blob, path)
        if w > 256 or h > 256:
            sys.exit("%s: %dx%d passa de 256" % (path, w, h))
        images.append((w, h, blob))
    images.sort(key=lambda i: i[0])
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for w, h, blob in images:
        # 256 is written as 0.
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset + len(data))
        data += blob
    with open(out, "wb") as f:
        f.write(head + entries + data)


main()
