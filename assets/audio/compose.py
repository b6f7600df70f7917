#!/usr/bin/env python3
"""The game's music, written as scores: melodies in scale degrees over chord symbols, with the
accompaniment of each section chosen by name. Writes one MIDI file per piece and a table of loop
points for the renderer.

    compose.py OUT_DIR

A looping piece is written twice over so the renderer can cut the second pass: its start then
carries the reverb tail of the piece's own end, and the loop point is seamless.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import midi  # noqa: E402

MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]
ROMAN = {"i": 1, "ii": 2, "iii": 3, "iv": 4, "v": 5, "vi": 6, "vii": 7}


class Key:
    def __init__(self, tonic, scale):
        self.tonic, self.scale = tonic, scale

    def pitch(self, degree, shift=0):
        """Degree 1..7 (any integer: 8 is the octave) to a MIDI key; shift in semitones."""
        d = degree - 1
        return self.tonic + 12 * (d // 7) + self.scale[d % 7] + shift


def parse_degree(tok):
    """'3', "5'" (octave up), '5,' (down), '#4', 'b7' -> (degree, semitone shift)."""
    shift = 0
    while tok and tok[0] in "#b":
        shift += 1 if tok[0] == "#" else -1
        tok = tok[1:]
    octave = tok.count("'") - tok.count(",")
    return int(tok.strip("',")) + 7 * octave, shift


def parse_bar(text):
    """'3:1.5 2:.5 r:1' -> [(degree or None, shift, beats)]."""
    out = []
    for tok in text.split():
        what, beats = tok.split(":")
        if what == "r":
            out.append((None, 0, float(beats)))
        else:
            d, s = parse_degree(what)
            out.append((d, s, float(beats)))
    total = sum(b for _, _, b in out)
    if abs(total - 4) > 0.01:
        raise ValueError(f"bar '{text}' holds {total} beats")
    return out


def chord_degrees(symbol):
    """'vi' -> root degree 6 and its diatonic triad; 'V7' adds the seventh."""
    seventh = symbol.endswith("7")
    name = symbol.rstrip("7")
    root = ROMAN[name.lower()]
    degs = [root, root + 2, root + 4] + ([root + 6] if seventh else [])
    return name, degs


def chord_pitches(key, symbol):
    name, degs = chord_degrees(symbol)
    ps = [key.pitch(d) for d in degs]
    # A major dominant in a minor key: raise its third.
    if key.scale is MINOR and name == "V":
        ps[1] += 1
    return ps


def place(pitches, low):
    """Chord tones folded into the octave from `low`, sorted."""
    return sorted(low + (p - low) % 12 for p in pitches)


def accent(beat):
    if beat % 4 == 0:
        return 14
    if beat % 2 == 0:
        return 8
    if beat % 1 == 0:
        return 4
    return 0


# ---------------------------------------------------------------- accompaniment parts


def part_pad(tr, key, chords, start, vel, low=53):
    n = len(chords)
    for i, c in enumerate(chords):
        b = start + 4 * i / n
        for p in place(chord_pitches(key, c), low):
            tr.note(b, 4 / n, p, vel)


def part_arp(tr, key, chords, start, vel, low=48, pattern=(0, 1, 2, 3, 4, 3, 2, 1)):
    n = len(chords)
    for i, c in enumerate(chords):
        ps = chord_pitches(key, c)
        root = place([ps[0]], low)[0]
        fifth = root + (ps[2] - ps[0]) % 12
        third = root + (ps[1] - ps[0]) % 12
        tones = [root, fifth, root + 12, third + 12, fifth + 12]
        steps = 8 // n
        for k in range(steps):
            b = start + 4 * i / n + 0.5 * k
            tr.note(b, 0.5 if k < steps - 1 else 0.5, tones[pattern[(k + i * steps) % len(pattern)]],
                    vel + accent(b - start) // 2)


def part_bass(tr, key, chords, start, vel, low=36, walk=False):
    n = len(chords)
    for i, c in enumerate(chords):
        ps = chord_pitches(key, c)
        root = place([ps[0]], low)[0]
        fifth = root + (ps[2] - ps[0]) % 12
        b = start + 4 * i / n
        if n == 1 and walk:
            for k, p in enumerate([root, fifth, root + 12, fifth]):
                tr.note(b + k, 1, p, vel + accent(k))
        elif n == 1:
            tr.note(b, 2, root, vel + 10)
            tr.note(b + 2, 2, fifth, vel)
        else:
            tr.note(b, 4 / n, root, vel + 8)


def part_push_bass(tr, key, chords, start, vel, low=36):
    """Syncopated bass: root, the and-of-two, fifth, octave pickup."""
    n = len(chords)
    for i, c in enumerate(chords):
        ps = chord_pitches(key, c)
        root = place([ps[0]], low)[0]
        fifth = root + (ps[2] - ps[0]) % 12
        b = start + 4 * i / n
        figure = [(0, 1.5, root), (1.5, 1, root), (2.5, 1, fifth), (3.5, 0.5, root + 12)] if n == 1 else \
                 [(0, 1.5, root), (1.5, 0.5, fifth)]
        for off, dur, p in figure:
            tr.note(b + off, dur, p, vel + accent(off))


def part_offbeat(tr, key, chords, start, vel, low=58):
    """Short chords on the offbeats, as a keyboard comps."""
    n = len(chords)
    for i, c in enumerate(chords):
        tones = place(chord_pitches(key, c), low)
        for k in range(int(4 / n)):
            b = start + 4 * i / n + k + 0.5
            for p in tones:
                tr.note(b, 0.4, p, vel)


def part_block(tr, key, chords, start, vel, low=55):
    """Held chords struck on beats one and three."""
    n = len(chords)
    for i, c in enumerate(chords):
        tones = place(chord_pitches(key, c), low)
        for k in range(0, int(4 / n), 2) if n == 1 else [0]:
            b = start + 4 * i / n + k
            for p in tones:
                tr.note(b, 2 if n == 1 else 4 / n, p, vel + accent(k))


KICK, STICK, SNARE, HAT, OPEN_HAT, CRASH, RIDE, SHAKER, TAMB = 36, 37, 38, 42, 46, 49, 51, 70, 54


def part_drums(tr, style, start, vel, last_bar):
    hits = []
    if style == "brush":
        hits = [(0, KICK, 0), (2, KICK, -10), (1, STICK, -8), (3, STICK, -8)]
        hits += [(h * 0.5, HAT, -22) for h in range(8)]
    elif style == "shaker":
        hits = [(h * 0.5, SHAKER, -18 + (6 if h % 2 == 0 else 0)) for h in range(8)]
        hits += [(0, KICK, -6)]
    elif style == "pop":
        hits = [(0, KICK, 0), (1.5, KICK, -10), (2, KICK, -4), (1, SNARE, -6), (3, SNARE, -6)]
        hits += [(h * 0.5, HAT, -16 + (4 if h % 2 == 0 else 0)) for h in range(8)]
        if last_bar:
            hits = [h for h in hits if h[0] < 3] + [(3, SNARE, -10), (3.25, SNARE, -14), (3.5, SNARE, -8),
                                                   (3.75, SNARE, -4), (3.5, OPEN_HAT, -14)]
    for off, k, dv in hits:
        tr.note(start + off, 0.25, k, vel + dv + accent(off) // 2)


# ---------------------------------------------------------------- melody


def play_melody(tr, key, bar, start, vel, octave=0, harmony=None):
    """The tune; with `harmony` a track, a diatonic third below on every note of a beat or more."""
    b = start
    for d, s, beats in bar:
        if d is not None:
            p = key.pitch(d, s) + 12 * octave
            tr.note(b, beats * 0.95, p, vel + accent(b - start) // 2)
            if harmony is not None and beats >= 1:
                harmony.note(b, beats * 0.95, key.pitch(d - 2) + 12 * octave, vel - 18)
        b += beats


def counter_line(tr, key, chords, start, vel, low=64):
    """Long notes moving by step against the tune: the chord's third, held for the chord."""
    n = len(chords)
    for i, c in enumerate(chords):
        third = place([chord_pitches(key, c)[1]], low)[0]
        tr.note(start + 4 * i / n, 4 / n * 0.98, third, vel)


# ---------------------------------------------------------------- the pieces

# Each phrase: four bars of chord symbols (two in a bar split it) and four bars of tune.
# Sections name a phrase, where the tune goes (track, octave, harmony) and what accompanies it.


def build(piece):
    key = Key(piece["tonic"], MAJOR if piece["mode"] == "major" else MINOR)
    tracks = {}
    for name, (ch, prog, volume, pan, reverb) in piece["tracks"].items():
        tracks[name] = midi.Track(name, ch, prog, volume, pan, reverb, 20 if ch != 9 else 0)
    bars = []
    for sec in piece["form"]:
        phrase = piece["phrases"][sec["phrase"]]
        for i, (chords, tune) in enumerate(zip(phrase[0], phrase[1])):
            bars.append((sec, chords.split(), parse_bar(tune), i == len(phrase[0]) - 1))
    passes = piece.get("passes", 1)
    beats_per_pass = 4 * len(bars)
    for p in range(passes):
        for n, (sec, chords, tune, last) in enumerate(bars):
            start = p * beats_per_pass + 4 * n
            lead, octave, harm = sec["lead"]
            play_melody(tracks[lead], key, tune, start, sec.get("lead_vel", 92), octave,
                        tracks[harm] if harm else None)
            for part in sec["parts"]:
                kind, track, vel = part[0], tracks[part[1]], part[2]
                if kind == "pad":
                    part_pad(tracks[part[1]], key, chords, start, vel)
                elif kind == "arp":
                    part_arp(track, key, chords, start, vel)
                elif kind == "bass":
                    part_bass(track, key, chords, start, vel)
                elif kind == "walk":
                    part_bass(track, key, chords, start, vel, walk=True)
                elif kind == "push":
                    part_push_bass(track, key, chords, start, vel)
                elif kind == "offbeat":
                    part_offbeat(track, key, chords, start, vel)
                elif kind == "block":
                    part_block(track, key, chords, start, vel)
                elif kind == "counter":
                    counter_line(track, key, chords, start, vel)
                elif kind == "drums":
                    part_drums(track, part[3], start, vel, last)
                elif kind == "crash" and n == 0 or kind == "crash" and sec is not bars[n - 1][0]:
                    track.note(start, 2, CRASH, vel)
    for extra in piece.get("extras", []):
        extra(tracks, key)
    return list(tracks.values()), beats_per_pass, passes


MENU = {
    "tonic": 65, "mode": "major", "bpm": 88, "passes": 2,
    "tracks": {
        "piano": (0, 0, 100, 58, 50), "flute": (1, 73, 92, 70, 60), "strings": (2, 48, 78, 64, 70),
        "bass": (3, 32, 96, 64, 30), "celesta": (4, 8, 80, 80, 60), "harp": (5, 46, 86, 44, 60),
        "horn": (6, 60, 70, 50, 70),
    },
    "phrases": {
        "A1": (["I", "V", "vi", "IV"],
               ["3:1.5 2:.5 1:1 5,:1", "2:1 7,:1 5,:2", "1:1.5 2:.5 3:1 6:1", "4:3 r:1"]),
        "A2": (["I", "IV", "ii", "V"],
               ["5:1.5 4:.5 3:1 1:1", "6:1 4:1 6:1 1':1", "5:1 6:.5 5:.5 4:1 2:1", "3:1 2:1 2:2"]),
        "A1b": (["I", "V", "vi", "iii"],
                ["3:1.5 2:.5 1:1 5,:1", "2:1 7,:.5 1:.5 2:2", "3:1.5 4:.5 5:1 6:1", "5:2 3:2"]),
        "A3": (["IV", "I", "ii V", "I"],
               ["4:1 6:1 1':1.5 6:.5", "5:1.5 3:.5 1:2", "2:1 4:1 7,:1 2:1", "1:3 r:1"]),
        "B1": (["vi", "IV", "I", "V"],
               ["6:2 5:1 3:1", "4:3 6,:1", "5,:1 1:1 3:1 5:1", "5:2 4:1 2:1"]),
        "B2": (["vi", "IV", "ii", "V"],
               ["3:2 6:2", "1':2 6:1 4:1", "4:1.5 5:.5 6:1 4:1", "5:3 r:1"]),
    },
    "form": [
        {"phrase": "A1", "lead": ("piano", 0, None), "parts": [("arp", "harp", 62), ("bass", "bass", 70)]},
        {"phrase": "A2", "lead": ("piano", 0, None), "parts": [("arp", "harp", 62), ("bass", "bass", 70)]},
        {"phrase": "A1b", "lead": ("flute", 0, "piano"),
         "parts": [("arp", "harp", 60), ("bass", "bass", 72), ("pad", "strings", 52)]},
        {"phrase": "A3", "lead": ("flute", 0, "piano"),
         "parts": [("arp", "harp", 60), ("bass", "bass", 72), ("pad", "strings", 56)]},
        {"phrase": "B1", "lead": ("strings", 1, None), "lead_vel": 84,
         "parts": [("block", "piano", 58), ("walk", "bass", 68), ("counter", "horn", 50)]},
        {"phrase": "B2", "lead": ("strings", 1, None), "lead_vel": 88,
         "parts": [("block", "piano", 60), ("walk", "bass", 70), ("counter", "horn", 54)]},
        {"phrase": "A1", "lead": ("celesta", 1, "flute"),
         "parts": [("arp", "piano", 56), ("bass", "bass", 70), ("pad", "strings", 50)]},
        {"phrase": "A2", "lead": ("piano", 0, "flute"),
         "parts": [("arp", "harp", 58), ("bass", "bass", 68), ("pad", "strings", 46)]},
    ],
}

SHELTER = {
    "tonic": 67, "mode": "major", "bpm": 100, "passes": 2,
    "tracks": {
        "flute": (0, 73, 96, 72, 55), "guitar": (1, 24, 104, 52, 40), "cello": (2, 42, 80, 60, 60),
        "bass": (3, 32, 94, 64, 30), "oboe": (4, 68, 86, 78, 55), "strings": (5, 49, 70, 64, 70),
        "clarinet": (6, 71, 80, 40, 50), "drums": (9, None, 70, 64, 30),
    },
    "phrases": {
        "A1": (["I", "IV", "I", "V"],
               ["1:1 2:1 3:1 5:1", "6:1.5 5:.5 4:1 6:1", "5:2 3:1 1:1", "2:3 r:1"]),
        "A2": (["vi", "IV", "I", "V"],
               ["3:1 4:1 5:1 1':1", "6:2 4:1 6:1", "5:1 3:1 2:1 1:1", "2:2 5,:2"]),
        "A1b": (["I", "IV", "I", "V"],
                ["1:1 2:1 3:1 5:1", "6:1.5 5:.5 4:1 6:1", "5:2 3:1 1:1", "2:1 3:1 2:1 7,:1"]),
        "A3": (["vi", "IV", "V", "I"],
               ["3:1 5:1 1':1.5 7:.5", "6:1 4:1 6:1 4:1", "2:1.5 3:.5 4:1 7,:1", "1:3 r:1"]),
        "B1": (["ii", "V", "I", "vi"],
               ["6:1.5 5:.5 4:2", "5:1 4:1 2:2", "3:1.5 4:.5 5:1 3:1", "1:2 6,:2"]),
        "B2": (["IV", "V", "iii", "ii V"],
               ["4:1 5:1 6:1 1':1", "7:2 5:2", "5:1 3:1 7,:1 3:1", "4:2 2:1 7,:1"]),
    },
    "form": [
        {"phrase": "A1", "lead": ("flute", 0, None), "parts": [("arp", "guitar", 64), ("bass", "bass", 66)]},
        {"phrase": "A2", "lead": ("flute", 0, None),
         "parts": [("arp", "guitar", 64), ("bass", "bass", 68), ("drums", "drums", 60, "shaker")]},
        {"phrase": "A1b", "lead": ("oboe", 0, "flute"),
         "parts": [("arp", "guitar", 62), ("bass", "bass", 70), ("drums", "drums", 64, "brush"),
                   ("pad", "strings", 48)]},
        {"phrase": "A3", "lead": ("oboe", 0, "flute"),
         "parts": [("arp", "guitar", 62), ("bass", "bass", 70), ("drums", "drums", 64, "brush"),
                   ("pad", "strings", 52)]},
        {"phrase": "B1", "lead": ("cello", -1, None), "lead_vel": 88,
         "parts": [("block", "guitar", 60), ("walk", "bass", 64), ("counter", "clarinet", 52),
                   ("drums", "drums", 56, "shaker")]},
        {"phrase": "B2", "lead": ("cello", -1, None), "lead_vel": 92,
         "parts": [("block", "guitar", 62), ("walk", "bass", 66), ("counter", "clarinet", 56),
                   ("drums", "drums", 58, "shaker")]},
        {"phrase": "A1", "lead": ("flute", 1, "oboe"),
         "parts": [("arp", "guitar", 62), ("bass", "bass", 70), ("pad", "strings", 50),
                   ("drums", "drums", 64, "brush")]},
        {"phrase": "A2", "lead": ("flute", 0, "clarinet"),
         "parts": [("arp", "guitar", 62), ("bass", "bass", 68), ("drums", "drums", 60, "brush")]},
    ],
}

STORE = {
    "tonic": 60, "mode": "major", "bpm": 116, "passes": 2,
    "tracks": {
        "vibes": (0, 11, 100, 70, 50), "epiano": (1, 4, 86, 50, 40), "bass": (2, 33, 100, 64, 20),
        "drums": (9, None, 84, 64, 30), "marimba": (3, 12, 92, 80, 40), "organ": (4, 16, 58, 64, 50),
        "sax": (5, 65, 84, 56, 50), "brass": (6, 61, 70, 60, 50), "guitar": (7, 27, 72, 40, 40),
    },
    "phrases": {
        "A1": (["I", "vi", "ii", "V"],
               ["5:.5 5:.5 6:.5 5:.5 3:1 1:1", "6:.5 6:.5 1':.5 6:.5 5:2",
                "4:.5 4:.5 6:.5 4:.5 2:1 4:1", "7,:1 2:1 5:2"]),
        "A2": (["I", "vi", "IV", "V"],
               ["3':.5 2':.5 1':.5 5:.5 6:1 5:1", "1':1.5 6:.5 3:2",
                "4:.5 5:.5 6:.5 1':.5 2':1 1':1", "7:1 5:1 2':2"]),
        "A1b": (["I", "vi", "ii", "V"],
                ["5:.5 5:.5 6:.5 5:.5 3:1 1:1", "6:.5 6:.5 1':.5 6:.5 5:2",
                 "4:.5 4:.5 6:.5 4:.5 2:1 4:1", "7,:.5 1:.5 2:.5 4:.5 5:2"]),
        "A3": (["IV V", "iii vi", "ii V", "I"],
               ["6:1 1':1 7:1 5:1", "5:1 7,:1 3:1 1:1", "4:1 6:1 5:1 2:1", "1:1 3:.5 5:.5 1':2"]),
        "B1": (["vi", "iii", "IV", "I"],
               ["3:2 6:1 7:1", "5:3 3:1", "4:1.5 5:.5 6:1 1':1", "5:4"]),
        "B2": (["vi", "iii", "ii", "V"],
               ["3:2 6:1 1':1", "7:2 5:2", "6:1.5 5:.5 4:1 6:1", "5:2 2:1 7,:1"]),
    },
    "form": [
        {"phrase": "A1", "lead": ("vibes", 0, None),
         "parts": [("offbeat", "epiano", 58), ("push", "bass", 72), ("drums", "drums", 70, "pop"),
                   ("crash", "drums", 70)]},
        {"phrase": "A2", "lead": ("vibes", 0, None),
         "parts": [("offbeat", "epiano", 58), ("push", "bass", 72), ("drums", "drums", 70, "pop")]},
        {"phrase": "A1b", "lead": ("marimba", 0, "vibes"),
         "parts": [("offbeat", "guitar", 60), ("push", "bass", 74), ("drums", "drums", 72, "pop"),
                   ("pad", "organ", 50), ("crash", "drums", 70)]},
        {"phrase": "A3", "lead": ("marimba", 0, "vibes"),
         "parts": [("offbeat", "guitar", 60), ("push", "bass", 74), ("drums", "drums", 72, "pop"),
                   ("pad", "organ", 50)]},
        {"phrase": "B1", "lead": ("sax", 0, None), "lead_vel": 90,
         "parts": [("block", "epiano", 56), ("walk", "bass", 70), ("drums", "drums", 62, "brush"),
                   ("counter", "brass", 46), ("crash", "drums", 60)]},
        {"phrase": "B2", "lead": ("sax", 0, None), "lead_vel": 94,
         "parts": [("block", "epiano", 58), ("walk", "bass", 72), ("drums", "drums", 64, "brush"),
                   ("counter", "brass", 50)]},
        {"phrase": "A1", "lead": ("vibes", 1, "marimba"),
         "parts": [("offbeat", "epiano", 58), ("push", "bass", 74), ("drums", "drums", 72, "pop"),
                   ("pad", "organ", 46), ("crash", "drums", 72)]},
        {"phrase": "A2", "lead": ("vibes", 0, "sax"),
         "parts": [("offbeat", "epiano", 58), ("push", "bass", 72), ("drums", "drums", 70, "pop")]},
    ],
}


def timpani_close(tracks, key):
    t = tracks["timpani"]
    root = key.pitch(1) - 24
    for k in range(12):  # a roll into the last chord
        t.note(8 + k * 0.125, 0.125, root + 7 if k < 6 else root, 50 + 4 * k)
    t.note(10, 2, root, 110)
    tracks["drums"].note(10, 3, CRASH, 100)


LEVEL_COMPLETE = {
    "tonic": 60, "mode": "major", "bpm": 120,
    "tracks": {
        "trumpet": (0, 56, 104, 64, 60), "strings": (1, 48, 92, 64, 70), "horn": (2, 60, 88, 50, 60),
        "bass": (3, 58, 90, 64, 50), "glock": (4, 9, 80, 84, 60), "timpani": (5, 47, 100, 64, 50),
        "drums": (9, None, 80, 64, 40),
    },
    "phrases": {
        "fanfare": (["I", "IV V", "I"],
                    ["5,:.5 1:.5 3:.5 5:.5 1':1.5 5:.5", "6:.5 1':.5 4':1 2':.5 7:.5 5':1", "3':4"]),
    },
    "form": [
        {"phrase": "fanfare", "lead": ("trumpet", 0, "horn"),
         "parts": [("block", "strings", 76), ("bass", "bass", 76), ("counter", "glock", 64)]},
    ],
    "extras": [timpani_close],
}


def low_close(tracks, key):
    tracks["bass"].note(8, 4, key.pitch(1) - 24, 70)


LEVEL_FAILED = {
    "tonic": 60, "mode": "minor", "bpm": 92,
    "tracks": {
        "clarinet": (0, 71, 100, 64, 60), "strings": (1, 49, 84, 64, 70), "bassoon": (2, 70, 86, 50, 60),
        "bass": (3, 58, 80, 64, 50), "harp": (4, 46, 80, 80, 60),
    },
    "phrases": {
        "sigh": (["iv", "V", "i"],
                 ["6:1 5:1 4:1 3:1", "2:1.5 #7,:.5 2:2", "1:4"]),
    },
    "form": [
        {"phrase": "sigh", "lead": ("clarinet", 0, "bassoon"),
         "parts": [("pad", "strings", 60), ("bass", "bass", 66), ("arp", "harp", 48)]},
    ],
    "extras": [low_close],
}

PIECES = {
    "menu_theme": MENU,
    "shelter_theme": SHELTER,
    "store_theme": STORE,
    "level_complete": LEVEL_COMPLETE,
    "level_failed": LEVEL_FAILED,
}


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    table = {}
    for name, piece in PIECES.items():
        tracks, beats, passes = build(piece)
        sec_per_beat = 60.0 / piece["bpm"]
        tail = 3.0 if passes > 1 else 2.0  # seconds of ring-out after the last note
        end_beat = beats * passes + tail / sec_per_beat
        midi.write(os.path.join(out_dir, name + ".mid"), piece["bpm"], tracks, end_beat)
        table[name] = {
            "loop": passes > 1,
            # A looping piece is cut from its second pass; a jingle is kept whole with its tail.
            "start": beats * sec_per_beat if passes > 1 else 0.0,
            "length": beats * sec_per_beat if passes > 1 else beats * sec_per_beat + tail,
        }
    with open(os.path.join(out_dir, "pieces.json"), "w") as f:
        json.dump(table, f, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1])
