#!/usr/bin/env python3
"""The game's sound effects, made by synthesis: band-limited oscillators (no partial above the
band), shaped noise through resonant filters, and decaying modes for struck things. Writes one
mono WAV per effect.

    effects.py OUT_DIR

Deterministic: every noise source has its own fixed seed.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 44100
NYQ = RATE / 2
TAU = 2 * math.pi


def buf(seconds):
    return [0.0] * int(seconds * RATE)


def add(dst, src, at=0.0, gain=1.0):
    i0 = int(at * RATE)
    n = min(len(src), len(dst) - i0)
    for k in range(max(0, n)):
        dst[i0 + k] += gain * src[k]
    return dst


# ---------------------------------------------------------------- envelopes


def env_ad(n, attack, decay):
    """Linear attack (s), then an exponential fall with time constant `decay` (s)."""
    a = max(1, int(attack * RATE))
    fall = math.exp(-1.0 / (decay * RATE))
    out, level = [], 1.0
    for k in range(n):
        if k < a:
            out.append(k / a)
        else:
            out.append(level)
            level *= fall
    return out


def env_points(n, points):
    """Piecewise linear through (time s, level) points."""
    out = []
    j = 0
    for k in range(n):
        t = k / RATE
        while j < len(points) - 2 and t > points[j + 1][0]:
            j += 1
        (t0, v0), (t1, v1) = points[j], points[j + 1]
        u = 0.0 if t1 <= t0 else min(1.0, max(0.0, (t - t0) / (t1 - t0)))
        out.append(v0 + (v1 - v0) * u)
    return out


def fade_edges(x, ms=3.0):
    m = min(len(x) // 2, int(ms * RATE / 1000))
    for k in range(m):
        g = k / m
        x[k] *= g
        x[-1 - k] *= g
    return x


# ---------------------------------------------------------------- sources


def noise(n, seed):
    r = random.Random(seed)
    return [r.uniform(-1, 1) for _ in range(n)]


def modes(seconds, partials):
    """Struck object: (frequency, amplitude, decay s) sines, each starting at zero phase."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for f, amp, dec in partials:
        if f >= NYQ * 0.95:
            continue
        w = TAU * f / RATE
        fall = math.exp(-1.0 / (dec * RATE))
        level = amp
        # A rotating phasor instead of sin() per sample.
        c, s = math.cos(w), math.sin(w)
        re, im = 1.0, 0.0
        for k in range(n):
            out[k] += level * im
            re, im = re * c - im * s, re * s + im * c
            level *= fall
            if level < 1e-5:
                break
    return out


def harmonic(f0_curve, tilt=1.0, top=NYQ * 0.9, jitter=0.0, seed=1):
    """A band-limited buzz following the per-sample pitch curve: harmonics 1/k^tilt, each dropped
    once it would pass `top`, so nothing folds back down."""
    r = random.Random(seed)
    n = len(f0_curve)
    out = [0.0] * n
    phase = 0.0
    drift = 0.0
    max_h = int(top / max(20.0, min(f0_curve))) + 1
    weights = [1.0 / (h ** tilt) for h in range(1, max_h + 1)]
    for k in range(n):
        if jitter:
            drift += (r.uniform(-1, 1) * jitter - drift) * 0.01
        f = f0_curve[k] * (1 + drift)
        phase += f / RATE
        p = TAU * (phase - math.floor(phase))
        v = 0.0
        h = 1
        while h <= max_h and h * f < top:
            v += weights[h - 1] * math.sin(h * p)
            h += 1
        out[k] = v
    return out


def glide(n, points):
    """Per-sample frequency along piecewise-linear (time s, Hz) points."""
    return env_points(n, points)


# ---------------------------------------------------------------- filters (RBJ biquads)


class Biquad:
    def __init__(self, kind, f, q, gain_db=0.0):
        self.z1 = self.z2 = 0.0
        self.set(kind, f, q, gain_db)

    def set(self, kind, f, q, gain_db=0.0):
        f = min(f, NYQ * 0.45)
        w = TAU * f / RATE
        cw, sw = math.cos(w), math.sin(w)
        al = sw / (2 * q)
        if kind == "lp":
            b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
            a = [1 + al, -2 * cw, 1 - al]
        elif kind == "hp":
            b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
            a = [1 + al, -2 * cw, 1 - al]
        elif kind == "bp":  # peak gain 1
            b = [al, 0.0, -al]
            a = [1 + al, -2 * cw, 1 - al]
        else:
            raise ValueError(kind)
        self.b0, self.b1, self.b2 = (x / a[0] for x in b)
        self.a1, self.a2 = a[1] / a[0], a[2] / a[0]

    def run(self, x):
        out = []
        b0, b1, b2, a1, a2 = self.b0, self.b1, self.b2, self.a1, self.a2
        z1, z2 = self.z1, self.z2
        for v in x:  # transposed direct form II
            y = b0 * v + z1
            z1 = b1 * v - a1 * y + z2
            z2 = b2 * v - a2 * y
            out.append(y)
        self.z1, self.z2 = z1, z2
        return out


def filt(x, kind, f, q=0.707):
    return Biquad(kind, f, q).run(x)


def formants(x, tracks, block=64):
    """Parallel resonances whose centres move: tracks are (points [(t, Hz)], q, gain)."""
    out = [0.0] * len(x)
    for points, q, gain in tracks:
        curve = env_points(len(x), points)
        bq = Biquad("bp", curve[0], q)
        for i in range(0, len(x), block):
            bq.set("bp", curve[i], q)
            seg = bq.run(x[i:i + block])
            for k, v in enumerate(seg):
                out[i + k] += gain * v
    return out


def mul(x, e):
    return [a * b for a, b in zip(x, e)]


def grains(seconds, count, seed, f_lo, f_hi, length=0.004, density_fall=None):
    """Many tiny filtered ticks at random moments (gravel, bristles, crackle)."""
    r = random.Random(seed)
    out = buf(seconds)
    for g in range(count):
        u = r.random()
        t = (u ** 1.8 if density_fall else u) * (seconds - length * 3)
        n = int(length * RATE * r.uniform(0.6, 1.6))
        tick = mul(noise(n, seed * 1000 + g), env_ad(n, 0.0004, length / 3))
        tick = filt(tick, "bp", r.uniform(f_lo, f_hi), 2.5)
        add(out, tick, t, r.uniform(0.4, 1.0))
    return out


# ---------------------------------------------------------------- the effects


def fx_button_click():
    x = modes(0.05, [(2300, 0.5, 0.006), (3650, 0.3, 0.004), (1200, 0.25, 0.01)])
    n = len(x)
    add(x, mul(filt(noise(n, 1), "hp", 3000), env_ad(n, 0.0003, 0.0015)), 0, 0.4)
    return x


def fx_play_button():
    x = buf(0.6)
    for at, f in [(0.0, 523.25), (0.09, 783.99)]:  # a marimba-like two-note chime
        add(x, modes(0.5, [(f, 0.6, 0.18), (f * 3.93, 0.12, 0.04), (f * 9.2, 0.04, 0.015)]), at)
    return x


def fx_blip(f0, f1):
    n = int(0.11 * RATE)
    tone = harmonic(glide(n, [(0, f0), (0.11, f1)]), tilt=2.2, top=6000)
    return mul(tone, env_points(n, [(0, 0), (0.004, 1), (0.05, 0.5), (0.11, 0)]))


def fx_pickup():
    n = int(0.16 * RATE)
    tone = harmonic(glide(n, [(0, 330), (0.08, 660), (0.16, 700)]), tilt=2.5, top=5000)
    x = mul(tone, env_ad(n, 0.003, 0.05))
    add(x, fx_button_click(), 0, 0.3)
    return x


def fx_star():
    f = 1318.5
    return modes(0.9, [(f, 0.5, 0.35), (f * 2.76, 0.2, 0.12), (f * 5.40, 0.08, 0.05), (f * 1.5, 0.15, 0.25)])


def fx_scan_beep():
    # The till's scanner: a clean tone with a little of its odd harmonics, clicked on and off.
    n = int(0.13 * RATE)
    tone = harmonic([1950.0] * n, tilt=2.0, top=9000)
    x = mul(tone, env_points(n, [(0, 0), (0.003, 1), (0.125, 1), (0.13, 0)]))
    return x


def fx_keypad():
    # A card machine's rubber key: a dull plastic tick, then its confirm beep.
    x = buf(0.11)
    n = len(x)
    add(x, filt(mul(noise(n, 7), env_ad(n, 0.0005, 0.003)), "bp", 2600, 1.5), 0, 0.8)
    m = int(0.07 * RATE)
    beep = harmonic([1046.5] * m, tilt=3.0, top=5000)
    add(x, mul(beep, env_points(m, [(0, 0), (0.004, 1), (0.06, 1), (0.07, 0)])), 0.02, 0.45)
    return x


def thud(seconds, f_body, seed, bright=900):
    n = int(seconds * RATE)
    x = modes(seconds, [(f_body, 0.7, 0.035), (f_body * 2.3, 0.3, 0.02), (f_body * 3.6, 0.12, 0.012)])
    add(x, filt(mul(noise(n, seed), env_ad(n, 0.001, 0.012)), "lp", bright), 0, 0.8)
    return x


def fx_place():
    return thud(0.16, 170, 11, 1400)


def fx_carton():
    # A cardboard box set down: hollow body, then the flaps' rustle.
    x = thud(0.35, 120, 12, 700)
    n = int(0.12 * RATE)
    rustle = mul(filt(noise(n, 13), "bp", 2200, 0.8), env_points(n, [(0, 0), (0.02, 1), (0.12, 0)]))
    add(x, rustle, 0.04, 0.25)
    return x


def fx_trash():
    # A carton dropped into the bin: cardboard thump on a plastic bin that rings a little.
    x = thud(0.5, 95, 21, 600)
    add(x, modes(0.5, [(410, 0.2, 0.08), (690, 0.15, 0.06), (1130, 0.08, 0.04)]), 0.005)
    n = int(0.2 * RATE)
    add(x, mul(filt(noise(n, 22), "bp", 1800, 0.7), env_ad(n, 0.002, 0.05)), 0.02, 0.25)
    return x


def fx_trash_lid():
    # The metal bin's lid: inharmonic ring over a clunk.
    x = modes(0.9, [(523, 0.3, 0.25), (1187, 0.25, 0.18), (1893, 0.18, 0.12), (2741, 0.1, 0.08),
                    (3910, 0.06, 0.05)])
    add(x, thud(0.2, 140, 23, 1200), 0, 0.7)
    return x


def fx_garbage():
    # Rubbish swept away: a filtered rush falling in pitch.
    n = int(0.45 * RATE)
    x = formants(noise(n, 31), [([(0, 2400), (0.45, 350)], 1.5, 1.0)])
    return mul(x, env_points(n, [(0, 0), (0.05, 1), (0.3, 0.6), (0.45, 0)]))


def fx_broom():
    # Two strokes of bristles on a floor.
    x = buf(0.8)
    for k, at in enumerate([0.0, 0.4]):
        n = int(0.32 * RATE)
        hiss = filt(filt(noise(n, 41 + k), "hp", 1500), "lp", 6500)
        hiss = mul(hiss, env_points(n, [(0, 0), (0.08, 0.7), (0.2, 1), (0.32, 0)]))
        add(x, hiss, at, 0.6)
        add(x, grains(0.32, 45, 43 + k, 2500, 6000, 0.003), at, 0.5)
    return x


def water(seconds, seed, flow=1.0, bubbles=40):
    n = int(seconds * RATE)
    x = [0.0] * n
    for f, q, g in [(600, 0.9, 0.5), (1700, 1.2, 0.35), (4200, 1.0, 0.2)]:
        add(x, filt(noise(n, seed + int(f)), "bp", f, q), 0, g * flow)
    r = random.Random(seed)
    for b in range(bubbles):  # a bubble rings upward as it closes
        f0 = r.uniform(500, 1800)
        m = int(r.uniform(0.015, 0.04) * RATE)
        chirp = harmonic(glide(m, [(0, f0), (m / RATE, f0 * 1.6)]), tilt=4, top=6000)
        add(x, mul(chirp, env_ad(m, 0.001, m / RATE / 3)), r.uniform(0, seconds - 0.05), r.uniform(0.1, 0.3))
    return x


def fx_shower():
    # A steady loop: the last half second is blended into the first, so the wrap is seamless.
    body, lap = 2.0, 0.5
    x = water(body + lap, 51)
    m = int(lap * RATE)
    n = int(body * RATE)
    for k in range(m):
        u = k / m
        x[k] = x[k] * u + x[n + k] * (1 - u)
    return x[:n]


def fx_bath():
    # A splash into the tub: the slap, then water settling.
    n = int(0.9 * RATE)
    x = mul(water(0.9, 61, 1.0, 60), env_points(n, [(0, 0), (0.02, 1), (0.25, 0.5), (0.9, 0)]))
    add(x, mul(filt(noise(int(0.08 * RATE), 62), "lp", 900), env_ad(int(0.08 * RATE), 0.001, 0.02)), 0, 0.8)
    return x


def fx_typing():
    x = buf(0.5)
    for i, at in enumerate([0.0, 0.11, 0.19, 0.33, 0.41]):
        click = modes(0.04, [(1800 + 150 * i, 0.3, 0.006), (3100, 0.2, 0.003)])
        add(click, filt(mul(noise(len(click), 71 + i), env_ad(len(click), 0.0003, 0.002)), "hp", 2000), 0, 0.5)
        add(x, click, at)
    return x


def fx_step(surface, seed):
    if surface == "wood":
        # Heel on boards: a low knock and the board's short ring.
        x = modes(0.22, [(92, 0.6, 0.05), (176, 0.4, 0.035), (318, 0.25, 0.025), (615, 0.1, 0.02)])
        n = len(x)
        add(x, filt(mul(noise(n, seed), env_ad(n, 0.001, 0.01)), "lp", 1500), 0, 0.6)
    elif surface == "tiles":
        # Hard heel on tiles: a bright click with a thin ring.
        x = modes(0.15, [(1830, 0.2, 0.02), (2920, 0.15, 0.012), (130, 0.3, 0.02)])
        n = len(x)
        add(x, filt(mul(noise(n, seed), env_ad(n, 0.0003, 0.003)), "hp", 2500), 0, 0.8)
    elif surface == "grass":
        # Blades crushed: a soft crunchy swish, hardly any thump.
        n = int(0.24 * RATE)
        hiss = filt(filt(noise(n, seed), "hp", 1800), "lp", 7000)
        x = mul(hiss, env_points(n, [(0, 0), (0.03, 1), (0.09, 0.5), (0.24, 0)]))
        add(x, grains(0.2, 40, seed + 1, 2500, 7000, 0.002), 0.0, 0.3)
        add(x, filt(mul(noise(n, seed + 2), env_ad(n, 0.004, 0.02)), "lp", 300), 0, 0.4)
    elif surface == "gravel":
        # Stones shifting under the foot: a crowd of small hard ticks over a dull press.
        x = grains(0.26, 90, seed, 900, 4500, 0.004, density_fall=True)
        n = len(x)
        add(x, filt(mul(noise(n, seed + 1), env_ad(n, 0.003, 0.03)), "lp", 400), 0, 0.7)
    else:
        raise ValueError(surface)
    return x


def fx_door_open():
    # The latch, then hinges creaking: a slow, uneven buzz through a wooden body.
    x = buf(0.9)
    add(x, modes(0.06, [(1450, 0.4, 0.008), (2900, 0.2, 0.005)]))
    n = int(0.75 * RATE)
    f0 = glide(n, [(0, 95), (0.3, 140), (0.55, 120), (0.75, 160)])
    creak = harmonic(f0, tilt=0.7, top=6000, jitter=0.3, seed=81)
    creak = formants(creak, [([(0, 900), (0.75, 1300)], 6, 1.0), ([(0, 2300), (0.75, 2600)], 8, 0.5)])
    add(x, mul(creak, env_points(n, [(0, 0), (0.1, 0.8), (0.5, 1), (0.75, 0)])), 0.08, 0.6)
    return x


def fx_door_close():
    # The door meets its frame, then the latch catches.
    x = thud(0.4, 75, 91, 800)
    add(x, modes(0.05, [(1600, 0.35, 0.008), (3100, 0.15, 0.004)]), 0.06)
    return x


def fx_coin():
    # Two small metal discs meeting: inharmonic, bright and quick, then a second touch.
    x = buf(0.45)
    for at, f, a in [(0.0, 2093, 1.0), (0.07, 2637, 0.7)]:
        add(x, modes(0.38, [(f, 0.5, 0.12), (f * 1.52, 0.3, 0.08), (f * 2.26, 0.2, 0.05),
                            (f * 2.91, 0.1, 0.03)]), at, a)
    return x


def vocal(seconds, f0_points, formant_tracks, seed, tilt=1.1, breath=0.25, growl=0.0, amp_points=None,
          jitter=0.0, top=9000):
    """An animal's voice: a buzz at the larynx's pitch (band-limited) plus breath noise, through
    formant resonances that move as the mouth opens and closes."""
    n = int(seconds * RATE)
    src = harmonic(glide(n, f0_points), tilt=tilt, top=top, jitter=jitter, seed=seed)
    add(src, noise(n, seed + 1), 0, breath)
    if growl:  # a rough voice: the folds flutter at a low rate
        r = random.Random(seed + 2)
        ph, f = 0.0, r.uniform(28, 36)
        for k in range(n):
            ph += f / RATE
            src[k] *= 1 - growl * (0.5 + 0.5 * math.sin(TAU * ph))
    x = formants(src, formant_tracks)
    e = env_points(n, amp_points) if amp_points else env_ad(n, 0.008, seconds / 3)
    return mul(x, e)


def fx_bark(size, pitch, seed, growl=0.0, length=0.24):
    """One bark. `size` scales the dog's mouth (formants lower for a bigger dog); `pitch` its voice.
    A bark is a shout: it bursts open at once, is rough and breathy, and falls off quickly."""
    s = 1.0 / size
    t = length
    f0 = [(0, pitch * 0.9), (t * 0.12, pitch * 1.3), (t * 0.45, pitch * 1.0), (t, pitch * 0.6)]
    # The mouth snaps open ("w-"), holds the open vowel, and closes ("-f").
    tracks = [([(0, 380 * s), (t * 0.15, 850 * s), (t * 0.6, 750 * s), (t, 420 * s)], 2.2, 1.0),
              ([(0, 950 * s), (t * 0.15, 1450 * s), (t, 1100 * s)], 3.0, 0.8),
              ([(0, 2400 * s), (t, 2200 * s)], 3.5, 0.45),
              ([(0, 3600 * s), (t, 3400 * s)], 4.0, 0.2)]
    amp = [(0, 0), (0.006, 1), (t * 0.25, 0.8), (t * 0.6, 0.35), (t, 0)]
    n = int(t * RATE)
    x = vocal(t, f0, tracks, seed, tilt=0.8, breath=0.9, growl=growl, amp_points=amp, jitter=0.6)
    # Rough folds: every other cycle weaker, which puts a voice an octave down under it.
    sub = harmonic([p / 2 for p in glide(n, f0)], tilt=1.2, top=3000, seed=seed + 7)
    sub = formants(sub, tracks[:2])
    add(x, mul(sub, env_points(n, amp)), 0, 0.35 + growl)
    # The push of air at its onset.
    m = int(0.04 * RATE)
    add(x, filt(mul(noise(m, seed + 5), env_ad(m, 0.001, 0.012)), "bp", 1300 * s, 0.8), 0, 0.8)
    return x


def fx_meow():
    t = 0.75
    f0 = [(0, 420), (0.2, 700), (0.45, 760), (0.75, 430)]
    # "mi-a-ow": the mouth opens from a narrow vowel to a wide one, then rounds.
    tracks = [([(0, 450), (0.25, 900), (0.55, 800), (0.75, 500)], 4.0, 1.0),
              ([(0, 2300), (0.25, 1600), (0.55, 1300), (0.75, 950)], 5.0, 0.6),
              ([(0, 3300), (0.75, 3000)], 6.0, 0.25)]
    amp = [(0, 0), (0.06, 0.6), (0.25, 1), (0.55, 0.85), (0.75, 0)]
    return vocal(t, f0, tracks, 101, tilt=1.2, breath=0.08, amp_points=amp, jitter=0.05)


def fx_neigh():
    # A whinny: a high voice pulsing quickly as it falls, then the breath out through the nose.
    t = 1.1
    n = int(t * RATE)
    base = glide(n, [(0, 880), (0.15, 1050), (0.7, 760), (1.1, 420)])
    for k in range(n):  # the pulsing of the whinny
        base[k] *= 1 + 0.07 * math.sin(TAU * 13 * k / RATE)
    src = harmonic(base, tilt=1.1, top=9000)
    add(src, noise(n, 112), 0, 0.2)
    tracks = [([(0, 1000), (1.1, 700)], 3.5, 1.0), ([(0, 2100), (1.1, 1700)], 4.5, 0.5),
              ([(0, 3300), (1.1, 3000)], 6.0, 0.2)]
    x = formants(src, tracks)
    trem = [1 - 0.5 * (0.5 + 0.5 * math.cos(TAU * 13 * k / RATE)) for k in range(n)]
    x = mul(mul(x, trem), env_points(n, [(0, 0), (0.05, 1), (0.6, 0.8), (1.0, 0.3), (1.1, 0)]))
    out = buf(1.5)
    add(out, x)
    m = int(0.35 * RATE)
    snort = filt(filt(noise(m, 113), "bp", 450, 1.2), "lp", 1200)
    add(out, mul(snort, env_points(m, [(0, 0), (0.03, 1), (0.35, 0)])), 1.12, 0.8)
    return out


EFFECTS = {
    "ButtonClick": fx_button_click,
    "PlayButton": fx_play_button,
    "Next": lambda: fx_blip(600, 950),
    "Previous": lambda: fx_blip(950, 600),
    "Pickup": fx_pickup,
    "Star": fx_star,
    "ScanBeep": fx_scan_beep,
    "KeypadBeep": fx_keypad,
    "Place": fx_place,
    "Carton": fx_carton,
    "Trash": fx_trash,
    "TrashLid": fx_trash_lid,
    "Garbage": fx_garbage,
    "Broom": fx_broom,
    "Shower": fx_shower,
    "Bath": fx_bath,
    "Typing": fx_typing,
    "Footstep": lambda: fx_step("wood", 201),
    "FootstepWood": lambda: fx_step("wood", 211),
    "FootstepTiles": lambda: fx_step("tiles", 221),
    "FootstepGrass": lambda: fx_step("grass", 231),
    "FootstepGravel": lambda: fx_step("gravel", 241),
    "DoorOpen": fx_door_open,
    "DoorClose": fx_door_close,
    "Coin": fx_coin,
    # Each dog its own voice: Tobby a big deep dog, Inky a bright mid-size one, Daisy small,
    # Akiro large and rough.
    "Bark": lambda: fx_bark(1.3, 260, 301, 0.15, 0.26),
    "BarkTobby": lambda: fx_bark(1.3, 260, 301, 0.15, 0.26),
    "BarkInky": lambda: fx_bark(1.0, 420, 311, 0.0, 0.2),
    "BarkDaisy": lambda: fx_bark(0.7, 720, 321, 0.0, 0.13),
    "BarkAkiro": lambda: fx_bark(1.5, 190, 331, 0.45, 0.3),
    "Meow": fx_meow,
    "Neigh": fx_neigh,
}


def write_wav(path, x, peak=0.9):
    fade_edges(x)
    # A little silence at both ends: the encoder's smear of a sharp onset lands in it, not as a
    # click at the clip's first sample.
    x = [0.0] * 96 + x + [0.0] * 512
    m = max(1e-9, max(abs(v) for v in x))
    g = peak / m
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(v * g * 32767))) for v in x))


def main(out_dir, only=None):
    os.makedirs(out_dir, exist_ok=True)
    for name, make in EFFECTS.items():
        if only and name not in only:
            continue
        write_wav(os.path.join(out_dir, name + ".wav"), make())


if __name__ == "__main__":
    main(sys.argv[1], set(sys.argv[2:]))
