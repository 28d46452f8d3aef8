#!/usr/bin/env python3
"""Draws voxling164's own art: the skin bitmap (114), the two icons (106, 107) and ringin.wav.

The files are kept in the tree; run this only to change them. The skin's cell layout is the one
voxling/win/skin.cpp reads (kept in step by hand). Colour index 1 is the dark scheme's
background (80, 100, 155), which the light scheme swaps in the colour table.
"""
import math
import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))

PALETTE = [
    (0, 0, 0),        # 0 black
    (80, 100, 155),   # 1 background (swapped by the light scheme)
    (40, 50, 90),     # 2 dark edge
    (150, 170, 230),  # 3 light edge
    (128, 192, 255),  # 4 glyph
    (230, 40, 40),    # 5 lit red
    (40, 220, 80),    # 6 lit green
    (60, 60, 70),     # 7 unlit
    (255, 180, 40),   # 8 amber
    (255, 255, 255),  # 9 white
    (100, 120, 220),  # 10 slider edge
]
W, H = 132, 70


def skin():
    px = [[1] * W for _ in range(H)]

    def rect(x, y, w, h, c):
        for j in range(y, y + h):
            for i in range(x, x + w):
                px[j][i] = c

    def bevel(x, y, w, h, pressed, fill=1):
        rect(x, y, w, h, fill)
        top, bottom = (2, 3) if pressed else (3, 2)
        rect(x, y, w, 1, top)
        rect(x, y, 1, h, top)
        rect(x, y + h - 1, w, 1, bottom)
        rect(x + w - 1, y, 1, h, bottom)

    # Row 0: big button face normal, pressed, lit.
    bevel(0, 0, 44, 18, False)
    bevel(44, 0, 44, 18, True)
    bevel(88, 0, 44, 18, False, fill=8)
    # Row 1: small buttons 14 x 14: history, exit, hide (normal, pressed).
    for n, glyph in enumerate(("down", "cross", "bar")):
        for pressed in (0, 1):
            x = (n * 2 + pressed) * 14
            bevel(x, 18, 14, 14, bool(pressed))
            o = pressed
            if glyph == "down":
                for k in range(4):
                    rect(x + 3 + k + o, 23 + k + o, 8 - 2 * k, 1, 4)
            elif glyph == "cross":
                for k in range(7):
                    px[21 + k + o][x + 3 + k + o] = 4
                    px[21 + k + o][x + 9 - k + o] = 4
            else:
                rect(x + 3 + o, 27 + o, 8, 2, 4)
    # Row 2: mute buttons 24 x 14: speaker on, speaker muted, microphone on, microphone muted.
    for n in range(4):
        x = n * 24
        muted = n % 2 == 1
        bevel(x, 32, 24, 14, muted)
        colour = 5 if muted else 6
        if n < 2:  # a speaker: box and cone
            rect(x + 6, 37, 3, 4, colour)
            for k in range(4):
                rect(x + 9 + k, 36 - k + 1, 1, 4 + 2 * k - 1, colour)
        else:  # a microphone: capsule on a stand
            rect(x + 10, 35, 4, 6, colour)
            rect(x + 11, 41, 2, 2, colour)
            rect(x + 8, 43, 8, 1, colour)
        if muted:
            for k in range(10):
                px[35 + k][x + 7 + k] = 9
    # Row 3: lights 12 x 12 (TX off/on, SV off/on), meter segments 5 x 5 (off, on).
    for n, colour in enumerate((7, 5, 7, 6)):
        cx, cy = n * 12 + 6, 52
        for j in range(46, 58):
            for i in range(n * 12, n * 12 + 12):
                d = math.hypot(i + 0.5 - cx, j + 0.5 - cy)
                if d <= 4.5:
                    px[j][i] = colour
                elif d <= 5.5:
                    px[j][i] = 2
    rect(48, 46, 5, 5, 7)
    rect(53, 46, 5, 5, 6)
    # Row 4: the slider thumb, 30 x 12.
    bevel(0, 58, 30, 12, False, fill=3)
    rect(4, 63, 22, 2, 10)

    rows = []
    for j in reversed(range(H)):  # bottom-up
        row = bytes(px[j])
        rows.append(row + b"\0" * ((4 - len(row) % 4) % 4))
    bits = b"".join(rows)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colours += b"\0" * (4 * (256 - len(PALETTE)))
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(bits), 2835, 2835, 256, 0)
    offset = 14 + len(info) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    with open(os.path.join(HERE, "skin.bmp"), "wb") as f:
        f.write(header + info + colours + bits)


def icon_image(size, badge):
    """A blue handset-in-a-circle; `badge` adds an amber dot for a new log entry."""
    pixels = []
    c = (size - 1) / 2
    for j in range(size):
        row = []
        for i in range(size):
            d = math.hypot(i - c, j - c)
            if d > size / 2 - 0.5:
                row.append((0, 0, 0, 0))
                continue
            colour = (80, 100, 155, 255)
            if d > size / 2 - 1.8:
                colour = (30, 40, 80, 255)
            # The handset: a thick arc with two ear pieces.
            a = math.atan2(j - c, i - c)
            if size * 0.22 < d < size * 0.34 and math.sin(a) > 0.1:
                colour = (128, 192, 255, 255)
            if badge and math.hypot(i - size * 0.75, j - size * 0.25) < size * 0.2:
                colour = (255, 180, 40, 255)
            row.append(colour)
        pixels.append(row)
    xor = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(pixels)
                   for (r, g, b, a) in row)
    mask_row = (size + 31) // 32 * 4
    and_mask = b""
    for row in reversed(pixels):
        bits = 0
        out = bytearray(mask_row)
        for i, (_, _, _, a) in enumerate(row):
            if a == 0:
                out[i // 8] |= 0x80 >> (i % 8)
        and_mask += bytes(out)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask),
                       0, 0, 0, 0)
    return info + xor + and_mask


def icon(name, badge):
    images = [icon_image(32, badge), icon_image(16, badge)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((32, 16), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(out)


def ring():
    """Two soft bell tones, 0.6 s of 8 kHz 8-bit mono: small enough to keep in the tree."""
    rate = 8000
    frames = bytearray()
    for tone, start in ((880.0, 0.0), (660.0, 0.3)):
        for n in range(int(0.3 * rate)):
            t = n / rate
            envelope = math.exp(-6 * t)
            v = 0.6 * envelope * (math.sin(2 * math.pi * tone * t) +
                                  0.3 * math.sin(2 * math.pi * 2 * tone * t))
            frames.append(max(0, min(255, int(128 + 100 * v))))
    with wave.open(os.path.join(HERE, "ringin.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    skin()
    icon("voxling.ico", False)
    icon("newlog.ico", True)
    ring()
