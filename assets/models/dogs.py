"""The shelter's dogs: a body from a vertex skeleton per dog, coat colours painted by region,
eyes and nose, a rig with the part names the game's clips use, and the idle, walk, eat, drink,
sleep, carried, bath and play clips. Each dog has its own build, head, ears, tail and coat.
Run: blender -b --python assets/models/dogs.py [-- OUT_DIR]"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import ctkit  # noqa: E402

X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)

# Every dog: model facing -y, z up, standing on z = 0, in metres. The core points are the hips
# (the root), chest, neck, head and snout tip, each (y, z, radius); legs hang from the chest and
# hips (shoulder or hip, elbow or hock, paw: (y, z, radius)); ears and tail are chains of
# (x, y, z, radius), a radius pair for a flat part.

# Inky: small, black, with a white muzzle, chest and paws, tan brows, pointed ears.
INKY = {
    "name": "inky",
    "core": [(0.17, 0.36, 0.12), (-0.15, 0.37, 0.15), (-0.21, 0.45, 0.1), (-0.26, 0.52, 0.125),
             (-0.49, 0.47, 0.062)],
    "tail": [(0, 0.25, 0.40, 0.045), (0, 0.33, 0.49, 0.035), (0, 0.37, 0.60, 0.014)],
    "legx": 0.075,
    "front": [(-0.15, 0.30, 0.06), (-0.16, 0.15, 0.048), (-0.19, 0.03, 0.045)],
    "back": [(0.17, 0.29, 0.07), (0.22, 0.15, 0.05), (0.19, 0.03, 0.045)],
    "ear": [(0.065, -0.24, 0.60, (0.038, 0.014)), (0.085, -0.23, 0.685, (0.007, 0.004))],
    "eye": (0.05, 0.565, 0.017), "nose": (0.5, 0.026),
    "colors": {"coat": 0x26262B, "patch": 0xEDEDED, "dark": 0x0B0B0D, "eye": 0x7A4A1C,
               "brow": 0xB07A3A},
}

# Tobby: a tall, lean hound: long legs, a long narrow muzzle, long ears hanging to the jaw, a
# thin tail carried high with a white tip; tan with a black saddle and a white blaze.
TOBBY = {
    "name": "tobby",
    "core": [(0.22, 0.50, 0.115), (-0.19, 0.50, 0.145), (-0.28, 0.61, 0.085), (-0.33, 0.70, 0.098),
             (-0.60, 0.645, 0.052)],
    "tail": [(0, 0.31, 0.55, 0.038), (0, 0.40, 0.68, 0.026), (0, 0.44, 0.82, 0.011)],
    "legx": 0.085,
    "front": [(-0.19, 0.42, 0.058), (-0.20, 0.22, 0.04), (-0.23, 0.03, 0.038)],
    "back": [(0.22, 0.42, 0.068), (0.30, 0.21, 0.042), (0.26, 0.03, 0.038)],
    "ear": [(0.075, -0.32, 0.755, (0.045, 0.016)), (0.115, -0.32, 0.66, (0.05, 0.014)),
            (0.118, -0.33, 0.56, (0.032, 0.012))],
    "eye": (0.043, 0.725, 0.016), "nose": (0.67, 0.024),
    "colors": {"coat": 0xC8873F, "patch": 0xF4EFE6, "dark": 0x141210, "eye": 0x5A3414,
               "saddle": 0x1E1A17, "ear": 0x8A5226},
}

# Daisy: compact and round: a domed head with a short, broad muzzle, wide ears hanging low, a
# feathered tail held level; cream with brown spots, brown ears and a brown patch over one eye.
DAISY = {
    "name": "daisy",
    "core": [(0.17, 0.38, 0.135), (-0.14, 0.40, 0.16), (-0.20, 0.50, 0.105), (-0.25, 0.585, 0.13),
             (-0.415, 0.535, 0.072)],
    "tail": [(0, 0.28, 0.43, 0.042), (0, 0.38, 0.46, 0.038), (0, 0.47, 0.45, 0.02)],
    "legx": 0.082,
    "front": [(-0.14, 0.32, 0.065), (-0.15, 0.17, 0.05), (-0.17, 0.03, 0.05)],
    "back": [(0.17, 0.31, 0.075), (0.22, 0.16, 0.052), (0.19, 0.03, 0.05)],
    "ear": [(0.1, -0.24, 0.655, (0.05, 0.02)), (0.145, -0.25, 0.55, (0.065, 0.022)),
            (0.145, -0.26, 0.45, (0.05, 0.018))],
    "eye": (0.055, 0.62, 0.02), "nose": (0.555, 0.03),
    "colors": {"coat": 0xF2E6CF, "patch": 0x8A5A36, "dark": 0x2A1C12, "eye": 0x3C2412},
}

# Akiro: big and sturdy: a thick ruff, a broad wedge head on a pointed muzzle, small upright ears,
# the tail curled over the back; red-orange with white cheeks, throat, chest, belly and socks.
AKIRO = {
    "name": "akiro",
    "core": [(0.26, 0.58, 0.16), (-0.21, 0.60, 0.19), (-0.30, 0.74, 0.15), (-0.36, 0.84, 0.14),
             (-0.585, 0.765, 0.058)],
    "tail": [(0, 0.36, 0.68, 0.075), (0, 0.38, 0.86, 0.07), (0, 0.26, 0.93, 0.055),
             (0.05, 0.17, 0.85, 0.03)],
    "legx": 0.11,
    "front": [(-0.21, 0.48, 0.08), (-0.22, 0.26, 0.062), (-0.24, 0.04, 0.058)],
    "back": [(0.26, 0.48, 0.09), (0.34, 0.26, 0.064), (0.30, 0.04, 0.058)],
    "ear": [(0.085, -0.345, 0.955, (0.05, 0.02)), (0.1, -0.335, 1.03, (0.008, 0.005))],
    "eye": (0.058, 0.86, 0.019), "nose": (0.79, 0.03),
    "colors": {"coat": 0xD9702E, "patch": 0xF7EEDF, "dark": 0x120C08, "eye": 0x3A2010},
}

DOGS = (INKY, TOBBY, DAISY, AKIRO)


def skeleton(d):
    """Vertex skeleton and the names of the bones its edges become."""
    v = [(0, y, z) for y, z, _r in d["core"]]
    radii = [r for _y, _z, r in d["core"]]
    edges = [(0, 1), (1, 2), (2, 3), (3, 4)]
    names = ["Body", "Neck", "Head", "Snout"]

    def chain(start, pts, bone_names):
        prev = start
        for (x, y, z, r), n in zip(pts, bone_names):
            v.append((x, y, z))
            radii.append(r)
            edges.append((prev, len(v) - 1))
            names.append(n)
            prev = len(v) - 1

    chain(0, d["tail"], ["TailRoot", "Tail", "TailTip", "TailCurl"])
    for side, tag in ((1, "L"), (-1, "R")):
        x = d["legx"] * side
        chain(1, [(x,) + p for p in d["front"]], ["ShoulderF" + tag, "LegF" + tag, "PawF" + tag])
        chain(0, [(x,) + p for p in d["back"]], ["HipB" + tag, "LegB" + tag, "PawB" + tag])
        chain(3, [(x0 * side, y, z, r) for x0, y, z, r in d["ear"]],
              ["EarBase" + tag, "Ear" + tag, "EarTip" + tag])
    return v, edges, names, radii


def near(p, q, r):
    return sum((a - b) ** 2 for a, b in zip(p, q)) < r * r


def spot_hash(i, j, k):
    n = (i * 73856093) ^ (j * 19349663) ^ (k * 83492791)
    return ((n * 2654435761) & 0xFFFFFFFF) / 0xFFFFFFFF


def coat(d):
    c = d["colors"]
    head_y, head_z, _hr = d["core"][3]
    snout_y, snout_z, snout_r = d["core"][4]
    chest_y, chest_z, chest_r = d["core"][1]
    hip_z = d["core"][0][1]
    name = d["name"]

    def muzzle(y, z):
        return y < (head_y + snout_y) / 2 - 0.01 and z < head_z + 0.01

    def inky(x, y, z):
        if y < -0.38 and z < 0.53:
            return c["patch"]           # muzzle
        if -0.36 < y < -0.3 and 0.59 < z < 0.625 and 0.025 < abs(x) < 0.07:
            return c["brow"]            # tan spots over the eyes
        if y < -0.05 and z < 0.42 and abs(x) < 0.07 and z > 0.2:
            return c["patch"]           # chest
        if z < 0.07:
            return c["patch"]           # white paws
        return c["coat"]

    def tobby(x, y, z):
        if y > 0.38 and z > 0.72:
            return c["patch"]           # the white tip of the tail
        if z > head_z + 0.03 and y < head_y - 0.02:
            return c["ear"] if abs(x) > 0.08 else (c["patch"] if abs(x) < 0.018 else c["coat"])
        if abs(x) > 0.085 and z < head_z + 0.06 and z > 0.5 and y < head_y + 0.04:
            return c["ear"]             # the hanging ears, darker
        if muzzle(y, z):
            return c["patch"] if (y < snout_y + 0.1 or abs(x) < 0.025 or z < snout_z - 0.01) else c["coat"]
        if y < head_y - 0.02 and abs(x) < 0.018 and z > snout_z:
            return c["patch"]           # the blaze up the face
        if -0.12 < y < 0.3 and z > hip_z + 0.05:
            return c["saddle"]          # black saddle over the back
        if z < 0.2 or (z < chest_z - 0.05 and y < 0.05) or (y < chest_y + 0.05 and z < chest_z + 0.06 and abs(x) < 0.06):
            return c["patch"]           # legs, belly and chest
        return c["coat"]

    def daisy(x, y, z):
        if abs(x) > 0.1 and z > 0.42 and y < head_y + 0.06 and y > head_y - 0.06:
            return c["patch"]           # brown ears
        if near((x, y, z), (0.06, head_y - 0.1, head_z + 0.04), 0.06):
            return c["patch"]           # the patch over her left eye
        if muzzle(y, z):
            return c["coat"]
        if z < 0.12:
            return c["coat"]
        # Spots on a coarse grid, two in five cells, kept off the face and legs' lower half.
        cell = 0.06
        i, j, k = (math.floor(a / cell) for a in (x, y, z))
        if spot_hash(i, j, k) < 0.4:
            cx, cy, cz = ((n + 0.5) * cell for n in (i, j, k))
            if near((x, y, z), (cx, cy, cz), cell * 0.55):
                return c["patch"]
        return c["coat"]

    def akiro(x, y, z):
        if y < head_y - 0.04 and z < head_z - 0.02:
            return c["patch"]           # white muzzle and cheeks
        if y < head_y and abs(x) > 0.06 and z < head_z and z > head_z - 0.1:
            return c["patch"]
        if y < chest_y + 0.12 and z < chest_z + 0.1 and abs(x) < 0.09 and z > 0.3:
            return c["patch"]           # throat and chest
        if z < chest_z - 0.1 and z > 0.3 and abs(x) < 0.08:
            return c["patch"]           # belly
        if z < 0.14:
            return c["patch"]           # socks
        if y > 0.15 and z > 0.8:
            return c["patch"] if z < 0.88 and abs(x) < 0.02 else c["coat"]
        return c["coat"]

    paint = {"inky": inky, "tobby": tobby, "daisy": daisy, "akiro": akiro}[name]
    return lambda co: paint(*co)


def clips(arm, d):
    # Turns about +x bring the head down and swing a leg back; about z wag sideways. Moves scale
    # with the dog's hip height (Inky's is 0.36 m).
    k = d["core"][0][1] / 0.36
    curl = "TailCurl" in arm.data.bones

    def wag(c, amp, cycles=1):
        if not curl:
            c.swing("Tail", Z, amp, cycles=cycles)
        else:
            c.swing("TailRoot", Y, amp * 0.4, cycles=cycles)  # a curled tail sways on its root

    c = ctkit.Clip(arm, "Idle", 2.4)
    c.swing("Body", X, 1.5)                           # breathing
    c.swing("Head", Z, 12, phase=0.1)                 # looking about
    wag(c, 18, cycles=2)
    c.done()

    c = ctkit.Clip(arm, "Walk", 0.6)
    for leg, phase in (("LegFL", 0), ("LegBR", 0), ("LegFR", 0.5), ("LegBL", 0.5)):
        c.swing(leg, X, 28, phase=phase)
    c.swing("Root", X, 0, cycles=2, move=(0, 0, 0.012 * k))
    c.swing("Head", X, 4, phase=0.25, cycles=2)
    wag(c, 25)
    c.done()

    def bowl(name, seconds, neck, nod):
        c = ctkit.Clip(arm, name, seconds)
        c.swing("Neck", X, nod, bias=neck)            # head down to the bowl, chewing or lapping
        c.swing("Head", X, nod, bias=20, phase=0.25)
        c.hold("ShoulderFL", [(X, -8)])
        c.hold("ShoulderFR", [(X, -8)])
        c.hold("Root", move=(0, 0, -0.03 * k))
        wag(c, 30, cycles=2)
        c.done()

    bowl("Eat", 0.8, 45, 8)
    bowl("Drink", 0.3, 52, 4)

    c = ctkit.Clip(arm, "Sleep", 3.0)
    c.swing("Root", X, 0, move=(0, 0, 0.004 * k))
    c.hold("Root", move=(0, 0, -0.2 * k))
    c.hold("Neck", [(X, 45)])                         # chin on the floor, ears laid back
    c.hold("Head", [(X, 15), (Z, 15)])
    c.hold("EarBaseL", [(X, -40)])
    c.hold("EarBaseR", [(X, -40)])
    for leg in ("ShoulderFL", "ShoulderFR"):
        c.hold(leg, [(X, -80)])
    for leg in ("HipBL", "HipBR"):
        c.hold(leg, [(X, -65)])
    c.hold("TailRoot" if curl else "Tail", [(X, -40), (Z, 50)])
    c.done()

    c = ctkit.Clip(arm, "Carried", 1.6)               # held: legs hanging, head up, tail down
    for leg, phase in (("ShoulderFL", 0), ("ShoulderFR", 0.5), ("HipBL", 0.25), ("HipBR", 0.75)):
        c.swing(leg, X, 10, phase=phase, bias=15 if leg.startswith("Hip") else -15)
    c.swing("Neck", Z, 20, bias=0)
    c.hold("Head", [(X, -15)])
    c.hold("TailRoot" if curl else "Tail", [(X, -50 if not curl else -20)])
    c.done()

    c = ctkit.Clip(arm, "Bath", 0.4)                  # standing in the tub, shaking the water off
    c.swing("Body", Y, 14)
    c.swing("Head", Y, -20, phase=0.1)
    wag(c, 40, cycles=2)
    c.hold("Root", move=(0, 0, -0.06 * k))
    c.done()

    c = ctkit.Clip(arm, "Play", 0.5)                  # a play bow, bouncing, tail going fast
    c.swing("Root", X, 0, move=(0, 0, 0.03 * k), phase=0.25)
    c.hold("Body", [(X, 14)])                         # chest down, rump up
    for leg in ("ShoulderFL", "ShoulderFR"):
        c.swing(leg, X, 10, bias=-50, phase=0.0 if leg.endswith("L") else 0.1)
    c.swing("Neck", X, 8, bias=-30)
    wag(c, 45, cycles=2)
    c.done()


def build(d, out):
    ctkit.reset()
    verts, edges, names, radii = skeleton(d)
    title = d["name"].capitalize()
    body, arm = ctkit.skin_body(title + "Body", verts, edges, radii)
    arm.name = title + "Rig"
    ctkit.name_bones(arm, body, verts, edges, names)
    ctkit.paint(body, coat(d))
    c = d["colors"]
    ex, ez, es = d["eye"]
    for side in (1, -1):
        eye = ctkit.on_surface(body, (ex * side, -1.5, ez), Y, size=es)
        ctkit.add_part(body, "sphere", eye, (es, es, es), c["eye"], "Head")
        pupil = ctkit.on_surface(body, (ex * side, -1.5, ez + 0.002), Y, sink=-0.35, size=es)
        ctkit.add_part(body, "sphere", pupil, (es * 0.47, es * 0.47, es * 0.47), c["dark"], "Head")
    nz, ns = d["nose"]
    nose = ctkit.on_surface(body, (0, -1.5, nz), Y, size=ns * 0.85)
    ctkit.add_part(body, "sphere", nose, (ns, ns * 0.85, ns * 0.77), c["dark"], "Snout")
    body.data.materials.clear()
    body.data.materials.append(ctkit.vertex_color_material(d["name"] + "_coat"))
    k = d["core"][0][1] / 0.36
    ctkit.attach_point(arm, "Mouth", "Snout", (0, -0.06 * k, -0.05 * k))
    clips(arm, d)
    ctkit.export(os.path.join(out, d["name"] + ".glb"), __file__, d["name"])


for dog in DOGS:
    build(dog, ctkit.out_dir())
