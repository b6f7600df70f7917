"""A small Standard MIDI File writer (format 1) for the game's scores."""
import struct

TICKS = 480  # per beat


def _vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, name, channel, program=None, volume=100, pan=64, reverb=40, chorus=0):
        self.name = name
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        self._add(0, 0, bytes([0xFF, 0x03, len(name)]) + name.encode())
        cc = 0xB0 | channel
        self._add(0, 1, bytes([cc, 7, volume]))
        self._add(0, 1, bytes([cc, 10, pan]))
        self._add(0, 1, bytes([cc, 91, reverb]))
        self._add(0, 1, bytes([cc, 93, chorus]))
        if program is not None:
            self._add(0, 2, bytes([0xC0 | channel, program]))

    def _add(self, tick, order, data):
        self.events.append((int(round(tick)), order, data))

    def note(self, beat, beats, key, vel):
        if not 0 <= key <= 127:
            raise ValueError(f"note {key} out of range on {self.name}")
        t0 = beat * TICKS
        t1 = (beat + beats) * TICKS
        vel = max(1, min(127, int(vel)))
        # Note-offs sort before note-ons on the same tick, so a repeated key restarts cleanly.
        self._add(t0, 4, bytes([0x90 | self.channel, key, vel]))
        self._add(t1 - 1, 3, bytes([0x80 | self.channel, key, 0]))

    def control(self, beat, number, value):
        self._add(beat * TICKS, 1, bytes([0xB0 | self.channel, number, max(0, min(127, int(value)))]))

    def program(self, beat, program):
        self._add(beat * TICKS, 2, bytes([0xC0 | self.channel, program]))

    def chunk(self):
        body = b""
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += _vlq(tick - last) + data
            last = tick
        body += _vlq(0) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + body


def write(path, bpm, tracks, end_beat):
    tempo = Track("tempo", 0)
    tempo.events = [(0, 0, bytes([0xFF, 0x51, 3]) + int(60_000_000 / bpm).to_bytes(3, "big")),
                    (0, 0, bytes([0xFF, 0x58, 4, 4, 2, 24, 8]))]
    # An empty event at the end keeps the file as long as the piece (the tail rings out).
    tempo.events.append((int(end_beat * TICKS), 5, bytes([0xFF, 0x01, 3]) + b"end"))
    chunks = [tempo.chunk()] + [t.chunk() for t in tracks]
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS)
    with open(path, "wb") as f:
        f.write(head + b"".join(chunks))
