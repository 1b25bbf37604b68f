#!/usr/bin/env python3
"""Synthesises Siteloom's event sounds (standard library only).

    python3 tools/make_sounds.py [DATA_DIR]     (default: data/ beside tools/)

Writes upload.wav, ready.wav, startup.wav, exit.wav, about.wav and error.wav:
16-bit mono PCM at 22050 Hz, each under a second and a half.  The notes are
soft bell tones (a few partials with an exponential decay), so the sounds are
short, quiet and the same on every build.
"""

import math
import os
import struct
import sys
import wave

RATE = 22050


def note(freq):
    """Frequency of a note name such as 'C5' or 'F#4' (A4 = 440 Hz)."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3,
             "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    name, octave = freq[:-1], int(freq[-1])
    return 440.0 * 2 ** ((names[name] + 12 * (octave - 4)) / 12.0)


def bell(buf, start, freq, length, volume, decay=6.0, partials=((1, 1.0), (2, 0.35), (3, 0.12))):
    """Adds a struck tone: a short attack, then the partials fade exponentially."""
    first = int(start * RATE)
    count = int(length * RATE)
    attack = int(0.006 * RATE)
    for i in range(count):
        if first + i >= len(buf):
            break
        t = i / RATE
        env = (i / attack if i < attack else 1.0) * math.exp(-decay * t)
        s = sum(a * math.sin(2 * math.pi * freq * m * t) for m, a in partials)
        buf[first + i] += volume * env * s


def sweep(buf, start, f0, f1, length, volume):
    """A rising glide with a smooth rise and fall of loudness."""
    first = int(start * RATE)
    count = int(length * RATE)
    phase = 0.0
    for i in range(count):
        t = i / count
        freq = f0 + (f1 - f0) * t * t
        phase += 2 * math.pi * freq / RATE
        env = math.sin(math.pi * t) ** 2
        buf[first + i] += volume * env * (math.sin(phase) + 0.25 * math.sin(2 * phase))


def render(seconds, parts):
    buf = [0.0] * int(seconds * RATE)
    for part in parts:
        part(buf)
    # Fade the last 20 ms so no sound ends in a click.
    tail = int(0.02 * RATE)
    for i in range(tail):
        buf[-1 - i] *= i / tail
    return buf


def save(path, buf, peak=0.7):
    top = max(abs(s) for s in buf) or 1.0
    scale = peak * 32767 / top
    frames = b"".join(struct.pack("<h", int(round(s * scale))) for s in buf)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


SOUNDS = {
    # A rising major arpeggio: the program is ready to work.
    "startup.wav": (1.1, [lambda b, i=i, n=n: bell(b, 0.11 * i, note(n), 1.0 - 0.11 * i, 0.5)
                          for i, n in enumerate(["C5", "E5", "G5", "C6"])]),
    # The same notes falling: goodbye.
    "exit.wav": (1.0, [lambda b, i=i, n=n: bell(b, 0.10 * i, note(n), 0.9 - 0.10 * i, 0.5)
                       for i, n in enumerate(["C6", "G5", "E5", "C5"])]),
    # A soft two-tone chime for the About box.
    "about.wav": (1.2, [lambda b: bell(b, 0.0, note("A5"), 1.2, 0.5, decay=4.0),
                        lambda b: bell(b, 0.16, note("E6"), 1.0, 0.35, decay=4.5)]),
    # Two quick notes: a refresh, an import or a connection is done.
    "ready.wav": (0.7, [lambda b: bell(b, 0.0, note("G5"), 0.7, 0.5, decay=8.0),
                        lambda b: bell(b, 0.12, note("C6"), 0.58, 0.5, decay=7.0)]),
    # A glide upwards, then a bright ding: the files went up to the server.
    "upload.wav": (1.0, [lambda b: sweep(b, 0.0, 350.0, 1400.0, 0.35, 0.35),
                         lambda b: bell(b, 0.33, note("E6"), 0.67, 0.55, decay=6.0),
                         lambda b: bell(b, 0.33, note("C6"), 0.67, 0.3, decay=6.0)]),
    # Two low, short tones with a reedy edge: something needs attention.
    "error.wav": (0.5, [lambda b, s=s: bell(b, s, note("A3"), 0.2, 0.6, decay=12.0,
                                            partials=((1, 1.0), (2, 0.5), (3, 0.4), (5, 0.2)))
                        for s in (0.0, 0.24)]),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    os.makedirs(data, exist_ok=True)
    for name, (seconds, parts) in SOUNDS.items():
        save(os.path.join(data, name), render(seconds, parts))


if __name__ == "__main__":
    main()
