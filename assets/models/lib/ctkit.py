"""What every model script shares: a clean scene, materials, skinned bodies from a vertex
skeleton, clip keyframes, and the export with the hash of the script's inputs."""
import math
import os
import sys

import bpy
from mathutils import Matrix, Quaternion, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)  # assets/models
REPO = os.path.dirname(os.path.dirname(ASSETS))
FPS = 30


def source_hash(script):
    """The hash the game's test recomputes without Blender: 64-bit FNV-1a over the family script
    and every library file, each as its path under the repository, a zero byte and its bytes, in
    path order."""
    files = sorted([os.path.join(HERE, f) for f in os.listdir(HERE) if f.endswith(".py")] + [os.path.abspath(script)])
    h = 0xCBF29CE484222325
    for f in files:
        rel = os.path.relpath(f, REPO).replace(os.sep, "/")
        with open(f, "rb") as fh:
            data = rel.encode() + b"\0" + fh.read()
        for byte in data:
            h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    return scene


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def hex_color(h):
    """A display colour (as the game writes them) as Blender's linear RGBA."""
    return tuple(srgb_to_linear(((h >> s) & 255) / 255.0) for s in (16, 8, 0)) + (1.0,)


def vertex_color_material(name, roughness=0.8):
    """Base colour from the mesh's colour attribute (the exporter writes it as COLOR_0)."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes = mat.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = roughness
    attr = nodes.new("ShaderNodeVertexColor")
    attr.layer_name = "Col"
    mat.node_tree.links.new(attr.outputs["Color"], bsdf.inputs["Base Color"])
    return mat


def skin_body(name, verts, edges, radii, root=0, decimate=0.55):
    """A smooth body from a vertex skeleton (skin modifier, then subdivided) with the armature the
    skeleton gives: one bone per edge. Returns (mesh object, armature object)."""
    me = bpy.data.meshes.new(name)
    me.from_pydata([Vector(v) for v in verts], edges, [])
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    skin = obj.modifiers.new("Skin", "SKIN")
    skin.use_smooth_shade = True
    skin.branch_smoothing = 0.6
    for i, r in enumerate(radii):
        d = me.skin_vertices[0].data[i]
        d.radius = r if isinstance(r, (tuple, list)) else (r, r)
        d.use_root = i == root
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)
    bpy.ops.object.skin_armature_create(modifier="Skin")
    arm = bpy.context.view_layer.objects.active
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.modifier_apply(modifier="Skin")
    sub = obj.modifiers.new("Subdivision", "SUBSURF")
    sub.levels = 1
    sub.render_levels = 1
    # Subdivided in the rest pose, ahead of the armature the skin created.
    bpy.ops.object.modifier_move_to_index(modifier="Subdivision", index=0)
    bpy.ops.object.modifier_apply(modifier="Subdivision")
    # Thinned where the surface is flat: half the triangles, the same outline (a software
    # rasteriser pays per vertex for the skin).
    dec = obj.modifiers.new("Decimate", "DECIMATE")
    dec.ratio = decimate
    bpy.ops.object.modifier_move_to_index(modifier="Decimate", index=0)
    bpy.ops.object.modifier_apply(modifier="Decimate")
    # The exporter wants the skinned mesh under its armature.
    world = obj.matrix_world.copy()
    obj.parent = arm
    obj.matrix_world = world
    return obj, arm


def name_bones(arm, body, verts, edges, names, root_name="Root"):
    """Names the bones after their edges (names[i] for edges[i]), the skin's own bone at the root
    vertex "Hips", and puts every parentless bone under one root bone at the skeleton's root, so
    clips can move the whole body."""
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    eb = arm.data.edit_bones
    renames = {}
    for bone in eb:
        # The skin gives the root vertex a parentless bone of its own, ending there: it carries
        # the hips' weights and matches no edge.
        if bone.parent is None and (bone.tail - Vector(verts[0])).length < 1e-4:
            renames[bone.name] = "Hips"
            continue
        best, dist = None, 1e9
        for i, (a, b) in enumerate(edges):
            d = (bone.head - Vector(verts[a])).length + (bone.tail - Vector(verts[b])).length
            d2 = (bone.head - Vector(verts[b])).length + (bone.tail - Vector(verts[a])).length
            if min(d, d2) < dist:
                best, dist = i, min(d, d2)
        renames[bone.name] = names[best]
    for bone in list(eb):
        bone.name = "tmp_" + renames[bone.name]
    for bone in eb:
        bone.name = bone.name[4:]
    rootb = eb.new(root_name)
    rootb.head = Vector(verts[0])
    rootb.tail = Vector(verts[0]) + Vector((0, 0, -0.1))
    for bone in eb:
        if bone.parent is None and bone is not rootb:
            bone.use_connect = False
            bone.parent = rootb
    bpy.ops.object.mode_set(mode="OBJECT")
    # Vertex groups follow renamed bones in Blender; make sure of it for every group.
    for g in body.vertex_groups:
        if g.name in renames and renames[g.name] not in body.vertex_groups:
            g.name = renames[g.name]


def paint(body, color_of):
    """Vertex colours from a function of the vertex's rest position (a display colour in hex)."""
    me = body.data
    attr = me.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
    for v in me.vertices:
        attr.data[v.index].color = hex_color(color_of(v.co))


def on_surface(body, start, direction, sink=0.4, size=0.0):
    """Where a ray from start along direction meets the body, sunk by sink x size into it (so a
    part set there sits on the skin, not in front of it)."""
    d = Vector(direction).normalized()
    hit, loc, _n, _i = body.ray_cast(Vector(start), d)
    if not hit:
        raise RuntimeError("no surface along %s from %s" % (tuple(direction), tuple(start)))
    return tuple(loc + d * sink * size)


def add_part(body, prim, location, scale, color, group):
    """A small rigid part (an eye, a nose) joined into the body, moving with one bone."""
    if prim == "sphere":
        bpy.ops.mesh.primitive_uv_sphere_add(segments=8, ring_count=6, radius=1, location=location)
    else:
        bpy.ops.mesh.primitive_cone_add(vertices=10, radius1=1, depth=1, location=location)
    part = bpy.context.active_object
    part.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    bpy.ops.object.shade_smooth()
    attr = part.data.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
    for i in range(len(part.data.vertices)):
        attr.data[i].color = hex_color(color)
    vg = part.vertex_groups.new(name=group)
    vg.add(list(range(len(part.data.vertices))), 1.0, "REPLACE")
    bpy.ops.object.select_all(action="DESELECT")
    part.select_set(True)
    body.select_set(True)
    bpy.context.view_layer.objects.active = body
    bpy.ops.object.join()


def attach_point(arm, name, bone, offset):
    """An empty on a bone: a named node content code finds (mouth, collar, seat)."""
    e = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(e)
    e.parent = arm
    e.parent_type = "BONE"
    e.parent_bone = bone
    pb = arm.data.bones[bone]
    # Bone parenting places the child at the bone's tail; offset is from the bone's head, in the
    # armature's space.
    e.matrix_world = arm.matrix_world @ Matrix.Translation(pb.head_local + Vector(offset))


class Clip:
    """Keys for one action: turns about axes of the model's space (x right of its left side,
    y back to front is -y, z up), in degrees, applied in the bone's rest frame."""

    def __init__(self, arm, name, seconds):
        self.arm, self.name = arm, name
        self.frames = max(1, round(seconds * FPS))
        self.action = bpy.data.actions.new(name)
        arm.animation_data_create()
        arm.animation_data.action = self.action
        for pb in arm.pose.bones:
            pb.rotation_mode = "QUATERNION"

    def key(self, t, bone, turns=(), move=(0, 0, 0)):
        """At normalised time t (0..1): the bone turned by [(axis, degrees), ...] and moved by
        `move` metres (model space)."""
        frame = 1 + t * self.frames
        pb = self.arm.pose.bones[bone]
        rest = pb.bone.matrix_local.to_quaternion()
        q = Quaternion()
        for axis, deg in turns:
            q = Quaternion(Vector(axis), math.radians(deg)) @ q
        pb.rotation_quaternion = rest.inverted() @ q @ rest
        pb.location = rest.inverted() @ Vector(move)
        pb.keyframe_insert("rotation_quaternion", frame=frame)
        pb.keyframe_insert("location", frame=frame)

    def swing(self, bone, axis, amp, phase=0.0, cycles=1, bias=0.0, steps=8, move=None):
        """A back-and-forth turn over the whole clip (and a matching bob when move is given)."""
        for i in range(steps * cycles + 1):
            u = i / (steps * cycles)
            s = math.sin((u * cycles + phase) * 2 * math.pi)
            m = tuple(c * s for c in move) if move else (0, 0, 0)
            self.key(u, bone, [(axis, bias + amp * s)], m)

    def hold(self, bone, turns=(), move=(0, 0, 0)):
        self.key(0, bone, turns, move)
        self.key(1, bone, turns, move)

    def done(self):
        """Pushes the action onto a track of its name: the exporter writes one clip per track."""
        ad = self.arm.animation_data
        track = ad.nla_tracks.new()
        track.name = self.name
        track.strips.new(self.name, 1, self.action)
        ad.action = None
        for pb in self.arm.pose.bones:
            pb.rotation_quaternion = Quaternion()
            pb.location = Vector()


def export(path, script, scene_name):
    scene = bpy.context.scene
    scene.name = scene_name
    scene["source"] = os.path.relpath(os.path.abspath(script), REPO).replace(os.sep, "/")
    scene["source_hash"] = source_hash(script)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_apply=True,
        export_extras=True,
        export_yup=True,
        export_colors=True,
        export_skins=True,
        export_animations=True,
        export_nla_strips=True,
        export_force_sampling=True,
        export_def_bones=False,
        export_current_frame=False,
    )
    print("built", os.path.relpath(path, REPO))


def out_dir():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    return argv[0] if argv else os.path.join(REPO, "data", "models")
