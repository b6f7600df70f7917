#!/usr/bin/env python3
"""Cuts, measures and levels one rendered file with sox, then encodes it to Ogg Vorbis.

    master.py IN.wav OUT.ogg --target LUFS [--start S --length S] [--mono] [--peak DBFS]

Loudness is BS.1770's K-weighted level (the two filters run by sox's biquad effect, the mean
square read from sox's stats), without the gate: the pieces and clips have no long silences.
The gain is the one that reaches the target, lowered if the peak would pass --peak.
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile


def k_weighting(rate):
    """Coefficients of the head shelf and the low cut, for this sample rate."""
    out = []
    # High shelf: +4 dB above about 1.7 kHz.
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    a = 10 ** (gain_db / 40)
    w = 2 * math.pi * f0 / rate
    al = math.sin(w) / (2 * q)
    cw = math.cos(w)
    sa = 2 * math.sqrt(a) * al
    out.append([a * ((a + 1) + (a - 1) * cw + sa), -2 * a * ((a - 1) + (a + 1) * cw),
                a * ((a + 1) + (a - 1) * cw - sa), (a + 1) - (a - 1) * cw + sa,
                2 * ((a - 1) - (a + 1) * cw), (a + 1) - (a - 1) * cw - sa])
    # High pass at about 38 Hz.
    f0, q = 38.13547087602444, 0.5003270373238773
    w = 2 * math.pi * f0 / rate
    al = math.sin(w) / (2 * q)
    cw = math.cos(w)
    out.append([(1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + al, -2 * cw, 1 - al])
    return out


def sox_stats(path, effects=()):
    r = subprocess.run(["sox", path, "-n", *effects, "stats"], capture_output=True, text=True, check=True)
    rows = {}
    for line in r.stderr.splitlines():
        m = re.match(r"^(.+?)\s{2,}(.*)$", line)
        if m:
            rows[m.group(1).strip()] = m.group(2).split()
    return rows


def loudness(path, rate):
    eff = []
    for c in k_weighting(rate):
        eff += ["biquad"] + [f"{v:.12g}" for v in c]
    rows = sox_stats(path, eff)
    levels = rows["RMS lev dB"]
    per_channel = levels[1:] if len(levels) > 1 else levels
    power = sum(10 ** (float(v) / 10) for v in per_channel if v != "-inf")
    return -0.691 + 10 * math.log10(max(power, 1e-12))


def peak_db(path):
    return float(sox_stats(path)["Pk lev dB"][0])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("src")
    p.add_argument("dst")
    p.add_argument("--target", type=float, required=True)
    p.add_argument("--peak", type=float, default=-3.0)
    p.add_argument("--start", type=float)
    p.add_argument("--length", type=float)
    p.add_argument("--mono", action="store_true")
    p.add_argument("--quality", default="3")
    p.add_argument("--rate", type=int, default=44100)
    a = p.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        cut = os.path.join(tmp, "cut.wav")
        eff = []
        if a.start is not None:
            # Whole samples, so a loop's length is exact.
            start = round(a.start * a.rate)
            length = round(a.length * a.rate)
            eff = ["trim", f"{start}s", f"{length}s"]
        elif a.length is not None:
            eff = ["trim", "0", f"{round(a.length * a.rate)}s"]
        chans = ["-c", "1"] if a.mono else []
        subprocess.run(["sox", "-D", a.src, "-b", "16", *chans, cut, "rate", str(a.rate), *eff]
                       if a.mono else ["sox", "-D", a.src, "-b", "16", cut, *eff], check=True)
        measured = loudness(cut, a.rate)
        pk = peak_db(cut)
        gain = min(a.target - measured, a.peak - pk)
        level = os.path.join(tmp, "level.wav")
        subprocess.run(["sox", "-D", cut, level, "gain", f"{gain:.3f}"], check=True)
        # A fixed stream serial keeps the file the same on every run.
        subprocess.run(["oggenc", "-Q", "-q", a.quality, "-s", "20270104", "-o", a.dst, level], check=True)
        print(f"{os.path.basename(a.dst)}: {measured:.1f} LUFS, peak {pk:.1f} dBFS, gain {gain:+.1f} dB -> "
              f"{loudness(level, a.rate):.1f} LUFS, peak {peak_db(level):.1f} dBFS")


if __name__ == "__main__":
    sys.exit(main())
