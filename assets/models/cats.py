"""The shelter's cat, Luna: small and black, a round head with a short face, big upright ears,
yellow eyes with slit pupils, a long tail carried up with a hooked tip; a rig with the part names
the game's clips use, and the idle (sitting), walk, eat, carried, bath and play clips.
Run: blender -b --python assets/models/cats.py [-- OUT_DIR]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import ctkit  # noqa: E402

X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)

# Facing -y, z up, standing on z = 0, in metres. Core points: hips (the root), chest, neck, head,
# muzzle, each (y, z, radius); legs (y, z, radius) from shoulder or hip down to the paw; ear and
# tail chains (x, y, z, radius).
LUNA = {
    "name": "luna",
    "core": [(0.13, 0.22, 0.075), (-0.10, 0.235, 0.085), (-0.15, 0.29, 0.058), (-0.19, 0.33, 0.074),
             (-0.262, 0.307, 0.034)],
    "tail": [(0, 0.2, 0.26, 0.024), (0, 0.25, 0.34, 0.021), (0, 0.27, 0.42, 0.019), (0, 0.23, 0.47, 0.013)],
    "legx": 0.048,
    "front": [(-0.10, 0.17, 0.034), (-0.105, 0.09, 0.025), (-0.11, 0.015, 0.024)],
    "back": [(0.13, 0.17, 0.045), (0.17, 0.08, 0.025), (0.15, 0.015, 0.024)],
    "ear": [(0.042, -0.18, 0.385, (0.032, 0.01)), (0.056, -0.182, 0.445, (0.004, 0.003))],
    "eye": (0.032, 0.352, 0.016), "nose": (0.318, 0.011),
    "colors": {"coat": 0x1C1C22, "inner": 0x4A3038, "dark": 0x050506, "eye": 0xC9C23A, "nose": 0x5A3A40},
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

    chain(0, d["tail"], ["TailRoot", "Tail", "TailTip", "TailHook"])
    for side, tag in ((1, "L"), (-1, "R")):
        x = d["legx"] * side
        chain(1, [(x,) + p for p in d["front"]], ["ShoulderF" + tag, "LegF" + tag, "PawF" + tag])
        chain(0, [(x,) + p for p in d["back"]], ["HipB" + tag, "LegB" + tag, "PawB" + tag])
        chain(3, [(x0 * side, y, z, r) for x0, y, z, r in d["ear"]], ["EarBase" + tag, "Ear" + tag])
    return v, edges, names, radii


def coat(d):
    c = d["colors"]
    head_y, head_z, _r = d["core"][3]

    def color_of(co):
        x, y, z = co
        if z > head_z + 0.05 and y < head_y + 0.005 and abs(x) < 0.06:
            return c["inner"]           # the inside of the ears, seen from the front
        return c["coat"]
    return color_of


def clips(arm):
    c = ctkit.Clip(arm, "Idle", 3.0)                  # sitting up, tail round the paws
    c.hold("Root", move=(0, 0, -0.05))
    c.hold("Body", [(X, -32)])                        # chest up off the hips
    for leg in ("ShoulderFL", "ShoulderFR"):
        c.hold(leg, [(X, 30)])                        # front legs straight under the chest
    for leg in ("HipBL", "HipBR"):
        c.hold(leg, [(X, -75)])                       # haunches folded
    for leg in ("LegBL", "LegBR"):
        c.hold(leg, [(X, 80)])
    c.swing("Neck", X, 2, bias=22)
    c.swing("Head", Z, 14, phase=0.1)                 # looking about
    c.hold("TailRoot", [(X, 65), (Z, 35)])
    c.swing("Tail", Z, 10, bias=40)
    c.done()

    c = ctkit.Clip(arm, "Walk", 0.7)
    for leg, phase in (("LegFL", 0), ("LegBR", 0.05), ("LegFR", 0.5), ("LegBL", 0.55)):
        c.swing(leg, X, 24, phase=phase)
    c.swing("Root", X, 0, cycles=2, move=(0, 0, 0.006))
    c.swing("Head", X, 3, phase=0.25, cycles=2)
    c.swing("Tail", Z, 8)
    c.swing("TailTip", Z, 14, phase=0.2)
    c.done()

    c = ctkit.Clip(arm, "Eat", 0.9)                   # crouched at the bowl
    c.hold("Root", move=(0, 0, -0.04))
    c.swing("Neck", X, 6, bias=48)
    c.swing("Head", X, 6, bias=15, phase=0.25)
    for leg in ("HipBL", "HipBR"):
        c.hold(leg, [(X, -30)])
    c.hold("TailRoot", [(X, 55)])
    c.swing("TailTip", Z, 20)
    c.done()

    c = ctkit.Clip(arm, "Carried", 1.8)               # held: legs hanging, tail down
    for leg, phase in (("ShoulderFL", 0), ("ShoulderFR", 0.5), ("HipBL", 0.25), ("HipBR", 0.75)):
        c.swing(leg, X, 8, phase=phase, bias=20 if leg.startswith("Hip") else -20)
    c.swing("Head", Z, 18)
    c.hold("TailRoot", [(X, 80)])
    c.swing("TailTip", Z, 25)
    c.done()

    c = ctkit.Clip(arm, "Bath", 0.35)                 # low in the tub, ears back, shaking
    c.hold("Root", move=(0, 0, -0.05))
    c.swing("Body", Y, 12)
    c.swing("Head", Y, -22, phase=0.1)
    for ear in ("EarBaseL", "EarBaseR"):
        c.hold(ear, [(X, -45)])
    c.hold("TailRoot", [(X, 70)])
    c.done()

    c = ctkit.Clip(arm, "Play", 0.6)                  # crouched, batting with a front paw
    c.hold("Root", move=(0, 0, -0.03))
    c.swing("ShoulderFL", X, 35, bias=-45)
    c.hold("ShoulderFR", [(X, -10)])
    c.swing("Neck", X, 6, bias=-10)
    c.swing("TailRoot", Z, 20)
    c.swing("TailTip", Z, 35, cycles=2)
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
        eye = ctkit.on_surface(body, (ex * side, -1.0, ez), Y, size=es)
        ctkit.add_part(body, "sphere", eye, (es, es * 0.8, es), c["eye"], "Head")
        pupil = ctkit.on_surface(body, (ex * side, -1.0, ez), Y, sink=-0.3, size=es)
        ctkit.add_part(body, "sphere", pupil, (es * 0.22, es * 0.4, es * 0.8), c["dark"], "Head")
    nz, ns = d["nose"]
    nose = ctkit.on_surface(body, (0, -1.0, nz), Y, size=ns)
    ctkit.add_part(body, "sphere", nose, (ns * 1.2, ns, ns * 0.8), c["nose"], "Snout")
    body.data.materials.clear()
    body.data.materials.append(ctkit.vertex_color_material(d["name"] + "_coat", roughness=0.6))
    ctkit.attach_point(arm, "Mouth", "Snout", (0, -0.03, -0.025))
    clips(arm)
    ctkit.export(os.path.join(out, d["name"] + ".glb"), __file__, d["name"])


build(LUNA, ctkit.out_dir())
