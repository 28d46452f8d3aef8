#!/usr/bin/env python3
"""Writes the messenger's two sounds as short 8-bit mono 11025 Hz waves:
echo.wav, two quick rising blips (an echo came back), and inpop.wav, a soft falling chime
(a message arrived). Made from plain sine tones, the same bytes on every build.

    make_sounds.py OUTPUT_FOLDER
"""
import math
import os
import struct
import sys
import wave

RATE = 11025


def tone(start_hz, end_hz, seconds, volume):
    """A sine sweep with a short fade in and a longer fade out, as 8-bit unsigned samples."""
    count = int(RATE * seconds)
    fade_in = max(1, int(RATE * 0.005))
    samples = bytearray()
    phase = 0.0
    for i in range(count):
        hz = start_hz + (end_hz - start_hz) * i / count
        phase += 2 * math.pi * hz / RATE
        envelope = min(1.0, i / fade_in) * (1.0 - i / count) ** 1.5
        samples.append(128 + int(round(127 * volume * envelope * math.sin(phase))))
    return bytes(samples)


def silence(seconds):
    return bytes([128]) * int(RATE * seconds)


def write_wave(path, data):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(RATE)
        out.writeframes(data)


if __name__ == "__main__":
    folder = sys.argv[1]
    write_wave(os.path.join(folder, "echo.wav"),
               tone(880, 990, 0.07, 0.6) + silence(0.03) + tone(1320, 1480, 0.09, 0.6))
    write_wave(os.path.join(folder, "inpop.wav"),
               tone(1568, 1568, 0.12, 0.7) + tone(1175, 1175, 0.25, 0.7))
