"""Grabs what a window shows on the screen (xwd) as an RGB image, and writes
images as PNG for the README picture and for failed cases."""

import struct
import subprocess
import time
import zlib

_HEADER_FIELDS = 25  # CARD32 fields of an XWD file header, most significant byte first


class Image:
    """8-bit RGB pixels, rows from the top."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # bytes, 3 per pixel

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def rows(self, top, bottom):
        """The raw bytes of rows top..bottom-1, for comparing two frames."""
        return self.rgb[3 * top * self.width:3 * bottom * self.width]

    def write_png(self, path):
        raw = b"".join(b"\0" + self.rgb[3 * y * self.width:3 * (y + 1) * self.width]
                       for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def _shift_of(mask):
    return (mask & -mask).bit_length() - 1


def parse_xwd(data):
    fields = struct.unpack(">%dI" % _HEADER_FIELDS, data[:4 * _HEADER_FIELDS])
    (header_size, _version, pixmap_format, _depth, width, height, _xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual_class,
     red_mask, green_mask, blue_mask, _bits_per_rgb, _entries, ncolors) = fields[:20]
    if pixmap_format != 2 or bits_per_pixel != 32:
        raise ValueError(f"unexpected xwd image: format {pixmap_format}, {bits_per_pixel} bpp")
    pixels = data[header_size + 12 * ncolors:]
    order = "<" if byte_order == 0 else ">"
    rgb = bytearray(3 * width * height)
    shifts = [(_shift_of(m), m) for m in (red_mask, green_mask, blue_mask)]
    standard = byte_order == 0 and (red_mask, green_mask, blue_mask) == (0xFF0000, 0xFF00, 0xFF)
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + 4 * width]
        out = 3 * y * width
        if standard:
            # Pixels are B, G, R, unused in memory: slice the channels at once.
            rgb[out:out + 3 * width:3] = line[2::4]
            rgb[out + 1:out + 3 * width:3] = line[1::4]
            rgb[out + 2:out + 3 * width:3] = line[0::4]
        else:
            for x, (value,) in enumerate(struct.iter_unpack(order + "I", line)):
                for c, (shift, mask) in enumerate(shifts):
                    rgb[out + 3 * x + c] = (value & mask) >> shift
    return Image(width, height, bytes(rgb))


def grab(session, window, timeout=3):
    """The window's contents as they stand on the screen now. While the
    window manager moves a frame, the window may lie partly off the screen
    for a moment, which xwd refuses; it is asked again then."""
    deadline = time.monotonic() + timeout
    while True:
        result = subprocess.run(["xwd", "-silent", "-id", str(window)], env=session.env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        if result.returncode == 0:
            return parse_xwd(result.stdout)
        if b"BadMatch" not in result.stderr or time.monotonic() >= deadline:
            raise AssertionError(f"xwd failed: {result.stderr.decode().strip()}")
        time.sleep(0.05)
