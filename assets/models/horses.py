"""The stable's horse, Blaze: a chestnut with a dark mane and tail, a white blaze down the face,
one white sock and dark hooves; a long head on an arched neck, eyes on the sides of the head; a rig
with the part names the game's clips use, and the idle, walk, eat (hay from the floor) and drink
clips. Run: blender -b --python assets/models/horses.py [-- OUT_DIR]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import ctkit  # noqa: E402

X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)

# Facing -y, z up, standing on z = 0, in metres. Core points: hips (the root), chest, neck (at the
# withers' front), poll, muzzle, each (y, z, radius); legs (y, z, radius) from the shoulder or hip
# down to the hoof; ear and tail chains (x, y, z, radius).
BLAZE = {
    "name": "blaze",
    "core": [(0.52, 1.36, 0.4), (-0.42, 1.38, 0.42), (-0.76, 1.86, 0.2), (-0.92, 2.1, 0.14),
             (-1.26, 1.78, 0.1)],
    "tail": [(0, 0.8, 1.44, 0.075), (0, 0.93, 1.2, 0.095), (0, 0.97, 0.88, 0.08), (0, 0.96, 0.62, 0.03)],
    "legx": 0.16,
    "front": [(-0.44, 1.0, 0.15), (-0.46, 0.5, 0.08), (-0.48, 0.05, 0.085)],
    "back": [(0.52, 1.0, 0.18), (0.66, 0.52, 0.085), (0.6, 0.05, 0.085)],
    "ear": [(0.055, -0.9, 2.21, (0.045, 0.018)), (0.068, -0.88, 2.33, (0.007, 0.005))],
    "eye": (0.1, -0.98, 2.04, 0.024),
    "nose": (1.77, 0.045),
    "colors": {"coat": 0x8B4A26, "mane": 0x24160E, "white": 0xF2EEE6, "hoof": 0x1E1612,
               "eye": 0x1A0F08, "dark": 0x050403, "nose": 0x3A2A24},
}


def skeleton(d):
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

    chain(0, d["tail"], ["TailRoot", "Tail", "TailTip", "TailEnd"])
    for side, tag in ((1, "L"), (-1, "R")):
        x = d["legx"] * side
        chain(1, [(x,) + p for p in d["front"]], ["ShoulderF" + tag, "LegF" + tag, "PawF" + tag])
        chain(0, [(x,) + p for p in d["back"]], ["HipB" + tag, "LegB" + tag, "PawB" + tag])
        chain(3, [(x0 * side, y, z, r) for x0, y, z, r in d["ear"]], ["EarBase" + tag, "Ear" + tag])
    return v, edges, names, radii


def coat(d):
    c = d["colors"]
    head_y, head_z, _r = d["core"][3]
    neck_y, neck_z, _nr = d["core"][2]
    chest_y, _cz, _cr = d["core"][1]

    def color_of(co):
        x, y, z = co
        if z < 0.13:
            return c["hoof"]
        if z < 0.42 and x > 0.1 and y < 0:
            return c["white"]           # one white sock, front left
        if y < head_y - 0.02 and abs(x) < 0.035 and z > 1.72:
            return c["white"]           # the blaze down the face
        if y > 0.78 and z > 0.55:
            return c["mane"]            # the tail
        # The mane: a dark crest along the top of the neck, from the poll to the withers.
        if chest_y - 0.05 < y < head_y + 0.1 and abs(x) < 0.07:
            t = (y - head_y) / (chest_y - head_y)   # 0 at the poll, 1 at the withers
            crest = head_z + 0.06 + t * (1.72 - head_z)
            if z > crest - 0.07:
                return c["mane"]
        if head_y - 0.04 < y < head_y + 0.06 and z > head_z + 0.08:
            return c["mane"]            # forelock
        return c["coat"]
    return color_of


def clips(arm):
    c = ctkit.Clip(arm, "Idle", 4.0)                  # resting a hind leg, tail swishing, ears turning
    c.swing("Body", X, 0.8)
    c.swing("Neck", X, 3, bias=-4, phase=0.2)
    c.swing("Head", Z, 8, phase=0.1)
    c.hold("LegBR", [(X, -12)])
    c.hold("PawBR", [(X, 25)])
    c.swing("EarBaseL", Z, 20, phase=0.3, cycles=2)
    c.swing("EarBaseR", Z, -15, phase=0.6)
    c.swing("Tail", Z, 14, cycles=2)
    c.swing("TailTip", Z, 18, phase=0.15, cycles=2)
    c.done()

    c = ctkit.Clip(arm, "Walk", 1.1)                  # the four-beat walk
    for leg, phase in (("LegBL", 0.0), ("LegFL", 0.25), ("LegBR", 0.5), ("LegFR", 0.75)):
        c.swing(leg, X, 18, phase=phase)
    c.swing("Root", X, 0, cycles=2, move=(0, 0, 0.015))
    c.swing("Neck", X, 5, bias=-2, cycles=2)
    c.swing("Tail", Z, 8)
    c.done()

    def floor(name, seconds, nod):
        c = ctkit.Clip(arm, name, seconds)            # head down at the floor
        c.hold("Root", move=(0, 0, -0.06))
        c.hold("Body", [(X, 8)])
        c.swing("Neck", X, nod, bias=78)
        c.swing("Head", X, nod, bias=30, phase=0.25)
        for leg in ("ShoulderFL", "ShoulderFR"):
            c.hold(leg, [(X, -14)])
        c.swing("Tail", Z, 12, cycles=2)
        c.swing("EarBaseL", X, 10, bias=-15)
        c.swing("EarBaseR", X, 10, bias=-15, phase=0.5)
        c.done()

    floor("Eat", 1.0, 5)                              # pulling at the hay, chewing
    floor("Drink", 0.5, 2)


def build(d, out):
    ctkit.reset()
    verts, edges, names, radii = skeleton(d)
    title = d["name"].capitalize()
    body, arm = ctkit.skin_body(title + "Body", verts, edges, radii)
    arm.name = title + "Rig"
    ctkit.name_bones(arm, body, verts, edges, names)
    ctkit.paint(body, coat(d))
    c = d["colors"]
    ex, ey, ez, es = d["eye"]
    for side in (1, -1):
        eye = ctkit.on_surface(body, (side * 1.0, ey, ez), (-side, 0, 0), size=es)
        ctkit.add_part(body, "sphere", eye, (es * 0.7, es, es * 0.8), c["eye"], "Head")
    nz, ns = d["nose"]
    for side in (1, -1):
        nostril = ctkit.on_surface(body, (side * 0.045, -2.0, nz), Y, size=ns * 0.4)
        ctkit.add_part(body, "sphere", nostril, (ns * 0.4, ns * 0.3, ns * 0.5), c["nose"], "Snout")
    # The mane standing along the neck: a flat ridge of parts over the crest, on the neck bone.
    for i in range(7):
        t = i / 6
        y = -0.92 + t * 0.5
        top = ctkit.on_surface(body, (0, y, 3.0), (0, 0, -1), size=0.06)
        ctkit.add_part(body, "sphere", top, (0.028, 0.075, 0.07), c["mane"], "Neck" if t > 0.2 else "Head")
    body.data.materials.clear()
    body.data.materials.append(ctkit.vertex_color_material(d["name"] + "_coat", roughness=0.55))
    ctkit.attach_point(arm, "Mouth", "Snout", (0, -0.3, -0.28))
    clips(arm)
    ctkit.export(os.path.join(out, d["name"] + ".glb"), __file__, d["name"])


build(BLAZE, ctkit.out_dir())
