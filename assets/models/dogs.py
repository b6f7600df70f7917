"""The shelter's dogs: a body from a vertex skeleton per dog, coat colours painted by region,
eyes and nose, a rig with the part names the game's clips use, and the idle, walk, eat and
sleep clips (and drink, carried and bath). Run: blender -b --python assets/models/dogs.py [-- OUT_DIR]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import ctkit  # noqa: E402

X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)

# Inky: small, black, with a white muzzle, chest and paws, pointed ears. Model facing -y, z up,
# standing on z = 0, about 0.75 m from nose to rump.
INKY = {
    "name": "inky",
    "coat": 0x26262B, "patch": 0xEDEDED, "dark": 0x0B0B0D, "eye": 0x7A4A1C, "brow": 0xB07A3A,
    "scale": 1.0,
}


def skeleton(d):
    # Vertex skeleton: index, position; edges named for the bones they become.
    v = [
        (0, 0.17, 0.36),     # 0 hips (root)
        (0, -0.15, 0.37),    # 1 chest
        (0, -0.21, 0.45),    # 2 neck
        (0, -0.26, 0.52),    # 3 head
        (0, -0.49, 0.47),    # 4 snout tip
        (0, 0.25, 0.40),     # 5 tail base
        (0, 0.33, 0.49),     # 6 tail mid
        (0, 0.37, 0.60),     # 7 tail tip
    ]
    edges, names, radii = [], [], [0.12, 0.15, 0.1, 0.125, 0.062, 0.045, 0.035, 0.014]
    def chain(start, pts, bone_names, rad):
        prev = start
        for p, n, r in zip(pts, bone_names, rad):
            v.append(p)
            edges.append((prev, len(v) - 1))
            names.append(n)
            radii.append(r)
            prev = len(v) - 1
    edges += [(0, 1), (1, 2), (2, 3), (3, 4), (0, 5), (5, 6), (6, 7)]
    names += ["Body", "Neck", "Head", "Snout", "TailRoot", "Tail", "TailTip"]
    for side, tag in ((1, "L"), (-1, "R")):
        x = 0.075 * side
        chain(1, [(x, -0.15, 0.30), (x, -0.16, 0.15), (x, -0.19, 0.03)],
              ["ShoulderF" + tag, "LegF" + tag, "PawF" + tag], [0.06, 0.048, 0.045])
        chain(0, [(x, 0.17, 0.29), (x, 0.22, 0.15), (x, 0.19, 0.03)],
              ["HipB" + tag, "LegB" + tag, "PawB" + tag], [0.07, 0.05, 0.045])
        chain(3, [(0.065 * side, -0.24, 0.60), (0.085 * side, -0.23, 0.685)],
              ["EarBase" + tag, "Ear" + tag], [(0.038, 0.014), (0.007, 0.004)])
    return v, edges, names, radii


def coat(d):
    def color_of(co):
        x, y, z = co
        if y < -0.38 and z < 0.53:
            return d["patch"]           # muzzle
        if -0.36 < y < -0.3 and 0.59 < z < 0.625 and 0.025 < abs(x) < 0.07:
            return d["brow"]            # tan spots over the eyes
        if y < -0.05 and z < 0.42 and abs(x) < 0.07 and z > 0.2:
            return d["patch"]           # chest
        if z < 0.07:
            return d["patch"]           # white paws
        return d["coat"]
    return color_of


def clips(arm):
    # Turns about +x bring the head down and swing a leg back; about z wag sideways.
    c = ctkit.Clip(arm, "Idle", 2.4)
    c.swing("Body", X, 1.5)                           # breathing
    c.swing("Head", Z, 12, phase=0.1)                 # looking about
    c.swing("Tail", Z, 18, cycles=2)
    c.done()

    c = ctkit.Clip(arm, "Walk", 0.6)
    for leg, phase in (("LegFL", 0), ("LegBR", 0), ("LegFR", 0.5), ("LegBL", 0.5)):
        c.swing(leg, X, 28, phase=phase)
    c.swing("Root", X, 0, cycles=2, move=(0, 0, 0.012))
    c.swing("Head", X, 4, phase=0.25, cycles=2)
    c.swing("Tail", Z, 25)
    c.done()

    def bowl(name, seconds, neck, nod):
        c = ctkit.Clip(arm, name, seconds)
        c.swing("Neck", X, nod, bias=neck)            # head down to the bowl, chewing or lapping
        c.swing("Head", X, nod, bias=20, phase=0.25)
        c.hold("ShoulderFL", [(X, -8)])
        c.hold("ShoulderFR", [(X, -8)])
        c.hold("Root", move=(0, 0, -0.03))
        c.swing("Tail", Z, 30, cycles=2)
        c.done()

    bowl("Eat", 0.8, 45, 8)
    bowl("Drink", 0.3, 52, 4)

    c = ctkit.Clip(arm, "Sleep", 3.0)
    c.swing("Root", X, 0, move=(0, 0, 0.004))
    c.hold("Root", move=(0, 0, -0.2))
    c.hold("Neck", [(X, 45)])                         # chin on the floor, ears laid back
    c.hold("Head", [(X, 15), (Z, 15)])
    c.hold("EarBaseL", [(X, -40)])
    c.hold("EarBaseR", [(X, -40)])
    for leg in ("ShoulderFL", "ShoulderFR"):
        c.hold(leg, [(X, -80)])
    for leg in ("HipBL", "HipBR"):
        c.hold(leg, [(X, -65)])
    c.hold("Tail", [(X, -40), (Z, 50)])
    c.done()

    c = ctkit.Clip(arm, "Carried", 1.6)               # held: legs hanging, head up, tail down
    for leg, phase in (("ShoulderFL", 0), ("ShoulderFR", 0.5), ("HipBL", 0.25), ("HipBR", 0.75)):
        c.swing(leg, X, 10, phase=phase, bias=15 if leg.startswith("Hip") else -15)
    c.swing("Neck", Z, 20, bias=0)
    c.hold("Head", [(X, -15)])
    c.hold("Tail", [(X, -50)])
    c.done()

    c = ctkit.Clip(arm, "Bath", 0.4)                  # standing in the tub, shaking the water off
    c.swing("Body", Y, 14)
    c.swing("Head", Y, -20, phase=0.1)
    c.swing("Tail", Z, 40, cycles=2)
    c.hold("Root", move=(0, 0, -0.06))
    c.done()


def build(d, out):
    ctkit.reset()
    verts, edges, names, radii = skeleton(d)
    body, arm = ctkit.skin_body(d["name"].capitalize() + "Body", verts, edges, radii)
    arm.name = d["name"].capitalize() + "Rig"
    ctkit.name_bones(arm, body, verts, edges, names)
    ctkit.paint(body, coat(d))
    for side in (1, -1):
        eye = ctkit.on_surface(body, (0.05 * side, -0.7, 0.565), Y, size=0.017)
        ctkit.add_part(body, "sphere", eye, (0.017, 0.017, 0.017), d["eye"], "Head")
        pupil = ctkit.on_surface(body, (0.05 * side, -0.7, 0.567), Y, sink=-0.35, size=0.017)
        ctkit.add_part(body, "sphere", pupil, (0.008, 0.008, 0.008), d["dark"], "Head")
    nose = ctkit.on_surface(body, (0, -0.8, 0.5), Y, size=0.022)
    ctkit.add_part(body, "sphere", nose, (0.026, 0.022, 0.02), d["dark"], "Snout")
    body.data.materials.clear()
    body.data.materials.append(ctkit.vertex_color_material(d["name"] + "_coat"))
    ctkit.attach_point(arm, "Mouth", "Snout", (0, -0.06, -0.05))
    clips(arm)
    ctkit.export(os.path.join(out, d["name"] + ".glb"), __file__, d["name"])


for dog in (INKY,):
    build(dog, ctkit.out_dir())
