#!/usr/bin/env python3
"""Writes click.wav, the "CLICK" resource: 45 ms of a fast-decaying 2 kHz tone, PCM, mono,
22050 samples per second, 8 bits. The file is kept in the tree; run this only to change it."""
import math
import os
import struct

RATE = 22050
SAMPLES = RATE * 45 // 1000
data = bytes(
    128 + round(100 * math.exp(-i / 120) * math.sin(2 * math.pi * 2000 * i / RATE))
    for i in range(SAMPLES)
)
fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE, 1, 8)  # PCM, mono, rate, bytes/s, align, bits
wave = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt +
        b"data" + struct.pack("<I", len(data)) + data)
path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "click.wav")
with open(path, "wb") as out:
    out.write(b"RIFF" + struct.pack("<I", len(wave)) + wave)
