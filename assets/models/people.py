"""The people: the keeper of the menus, a body from a vertex skeleton in shirt, trousers, shoes
and a cap, with the parts the game's clips move ("Body", "Head", "ArmLeft", "ArmRight",
"LegLeft", "LegRight") and the keeper's clips: idle and its four variants, wave, point, dance and
shake. Run: blender -b --python assets/models/people.py [-- OUT_DIR]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import ctkit  # noqa: E402

X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)

# Facing -y, z up, feet on z = 0, in metres; the person's left is +x.
KEEPER = {
    "name": "keeper",
    "colors": {"shirt": 0x7BB37E, "skin": 0xF1C7A1, "trousers": 0x5E6E8C, "shoe": 0x3A2A20,
               "cap": 0xC98B55, "hair": 0x5A3A22, "eye": 0x1C140E, "mouth": 0xA0584A},
}


def skeleton():
    v = [(0, 0, 0.95), (0, 0.01, 1.3), (0, 0, 1.5), (0, 0, 1.64), (0, 0, 1.8)]
    radii = [0.15, 0.185, 0.065, 0.13, 0.11]
    edges = [(0, 1), (1, 2), (2, 3), (3, 4)]
    names = ["Body", "Neck", "Head", "HeadTop"]

    def chain(start, pts, bone_names):
        prev = start
        for (x, y, z, r), n in zip(pts, bone_names):
            v.append((x, y, z))
            radii.append(r)
            edges.append((prev, len(v) - 1))
            names.append(n)
            prev = len(v) - 1

    for side, tag in ((1, "Left"), (-1, "Right")):
        chain(1, [(0.19 * side, 0.01, 1.43, 0.07), (0.25 * side, 0.02, 1.16, 0.055), (0.27 * side, -0.01, 0.92, 0.042),
                  (0.275 * side, -0.02, 0.82, 0.045)],
              ["Shoulder" + tag, "Arm" + tag, "Forearm" + tag, "Hand" + tag])
        chain(0, [(0.1 * side, 0, 0.88, 0.085), (0.1 * side, 0, 0.48, 0.065), (0.1 * side, 0.01, 0.08, 0.05),
                  (0.1 * side, -0.13, 0.05, 0.048)],
              ["Hip" + tag, "Leg" + tag, "Shin" + tag, "Foot" + tag])
    return v, edges, names, radii


def coat(c):
    def color_of(co):
        x, y, z = co
        if z > 1.72:
            return c["cap"]
        if z > 1.52 and y > 0.06:
            return c["hair"]
        if z > 1.46:
            return c["skin"]
        if abs(x) > 0.22 and z < 1.02:
            return c["skin"]            # hands and wrists
        if z < 0.13:
            return c["shoe"]
        if z < 0.9 or (z < 0.98 and abs(x) < 0.2):
            return c["trousers"]
        return c["shirt"]
    return color_of


def clips(arm):
    def rest_arms(c, skip=()):
        for side, s in (("Left", -1), ("Right", 1)):
            if side not in skip:
                c.hold("Arm" + side, [(Y, 6 * s)])

    c = ctkit.Clip(arm, "Idle", 2.0)
    c.swing("Body", X, 1.2)
    c.swing("Head", Z, 6, phase=0.2)
    rest_arms(c)
    c.done()

    c = ctkit.Clip(arm, "Idle Breathing", 1.5)
    c.swing("Body", X, 3)
    c.swing("Neck", X, -3, phase=0.1)
    for side, s in (("Left", -1), ("Right", 1)):
        c.swing("Arm" + side, Y, 3, bias=6 * s)
    c.done()

    c = ctkit.Clip(arm, "Idle Looking Around", 3.0)
    c.swing("Head", Z, 40)
    c.swing("Neck", X, 5, cycles=2)
    rest_arms(c)
    c.done()

    c = ctkit.Clip(arm, "Idle Stretching", 3.0)     # arms up over the head
    for side, s in (("Left", -1), ("Right", 1)):
        c.swing("Arm" + side, Y, 20, bias=150 * s, phase=0.75)
        c.hold("Forearm" + side, [(Y, 15 * s)])
    c.swing("Body", X, 4, bias=-6)
    c.done()

    c = ctkit.Clip(arm, "Idle Scratching", 3.0)     # a hand at the back of the head
    c.hold("ArmRight", [(Y, 70), (X, -40)])
    c.swing("ForearmRight", X, 12, bias=-110, cycles=4)
    c.hold("ArmLeft", [(Y, -6)])
    c.hold("Head", [(X, 10), (Z, -10)])
    c.done()

    c = ctkit.Clip(arm, "Waving", 1.0)              # right arm up, the forearm waving
    c.hold("ArmRight", [(Y, 150)])
    c.swing("ForearmRight", Y, 28, bias=10, cycles=2)
    c.hold("ArmLeft", [(Y, -6)])
    c.swing("Head", Z, 6)
    c.done()

    c = ctkit.Clip(arm, "Pointing Gesture", 1.5)    # right arm out in front, pointing
    c.hold("ArmRight", [(X, -80), (Y, 10)])
    c.hold("HandRight", [(X, -5)])
    c.hold("ArmLeft", [(Y, -6)])
    c.swing("Body", Z, 4, bias=-6)
    c.done()

    c = ctkit.Clip(arm, "Hip Hop Dancing", 1.0)      # bouncing, arms pumping, hips swaying
    c.swing("Root", X, 0, cycles=2, move=(0, 0, 0.05))
    c.swing("Body", Z, 14)
    c.swing("Head", X, 10, cycles=2)
    for side, s, ph in (("Left", -1, 0.0), ("Right", 1, 0.5)):
        c.swing("Arm" + side, X, 50, bias=-40, phase=ph)
        c.hold("Forearm" + side, [(X, -80)])
        c.swing("Leg" + side, X, 15, bias=-8, phase=ph)
        c.swing("Shin" + side, X, 15, bias=12, phase=ph)
    c.done()

    c = ctkit.Clip(arm, "Shaking It Off", 0.4)       # the whole body shaking, arms loose
    c.swing("Body", Y, 8)
    c.swing("Head", Y, -10, phase=0.1)
    for side, s, ph in (("Left", -1, 0.0), ("Right", 1, 0.5)):
        c.swing("Arm" + side, Y, 20, bias=35 * s, phase=ph)
        c.swing("Forearm" + side, X, 25, phase=ph)
    c.done()


def build(d, out):
    ctkit.reset()
    verts, edges, names, radii = skeleton()
    title = d["name"].capitalize()
    body, arm = ctkit.skin_body(title + "Body", verts, edges, radii)
    arm.name = title + "Rig"
    ctkit.name_bones(arm, body, verts, edges, names)
    c = d["colors"]
    ctkit.paint(body, coat(c))
    for side in (1, -1):
        eye = ctkit.on_surface(body, (0.045 * side, -1.0, 1.67), Y, size=0.016)
        ctkit.add_part(body, "sphere", eye, (0.016, 0.012, 0.018), c["eye"], "Head")
    mouth = ctkit.on_surface(body, (0, -1.0, 1.59), Y, size=0.012)
    ctkit.add_part(body, "sphere", mouth, (0.03, 0.01, 0.008), c["mouth"], "Head")
    nose = ctkit.on_surface(body, (0, -1.0, 1.63), Y, size=0.02)
    ctkit.add_part(body, "sphere", nose, (0.018, 0.022, 0.022), c["skin"], "Head")
    brim = ctkit.on_surface(body, (0, -1.0, 1.74), Y, size=0.05)
    ctkit.add_part(body, "sphere", brim, (0.1, 0.07, 0.015), c["cap"], "Head")
    body.data.materials.clear()
    body.data.materials.append(ctkit.vertex_color_material(d["name"] + "_clothes", roughness=0.7))
    ctkit.attach_point(arm, "HandPoint", "HandRight", (0, -0.02, -0.06))
    clips(arm)
    ctkit.export(os.path.join(out, d["name"] + ".glb"), __file__, d["name"])


build(KEEPER, ctkit.out_dir())
