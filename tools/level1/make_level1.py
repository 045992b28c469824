#!/usr/bin/env python3
"""Writes assets/scenes/Level1.json: the road, its markers, obstacles, the
slow-motion bridge, scenery, the follow camera, the HUD and the four trucks.

The road is a chain of straights and arcs (SEGMENTS); everything else is
placed by distance along it and offset from its centre line, so the level
can be reshaped by editing the table below and running this script again.
"""
import json
import math
import os
import sys

ROAD_WIDTH = 10.0
# (kind, length or radius, degrees): "s" straight of length metres, "l"/"r" arc of radius turning left/right.
SEGMENTS = [
    ("s", 160), ("r", 140, 50), ("s", 210), ("l", 120, 80), ("s", 120),
    ("s", 90),  # the bridge straight
    ("r", 160, 60), ("s", 230), ("l", 130, 55), ("s", 170), ("r", 150, 35), ("s", 120),
    ("r", 140, 40), ("s", 110), ("l", 150, 45), ("s", 140),
]
BRIDGE_SEGMENT = 5
RUN_UP = 60.0  # metres of road behind the start
STEP = 5.0


def centre_line():
    pts, heading = [(0.0, 0.0)], 0.0  # heading: degrees from +z toward +x
    marks = []
    for seg in SEGMENTS:
        marks.append(len(pts) - 1)
        x, z = pts[-1]
        if seg[0] == "s":
            n = max(1, int(round(seg[1] / STEP)))
            for i in range(1, n + 1):
                d = seg[1] * i / n
                pts.append((x + math.sin(math.radians(heading)) * d, z + math.cos(math.radians(heading)) * d))
        else:
            radius, turn = seg[1], seg[2] * (1 if seg[0] == "r" else -1)
            length = radius * math.radians(abs(turn))
            n = max(2, int(round(length / STEP)))
            # Centre of the arc lies to the right (r) or left (l) of the heading.
            side = 1 if seg[0] == "r" else -1
            rx, rz = math.cos(math.radians(heading)) * side, -math.sin(math.radians(heading)) * side
            cx, cz = x + rx * radius, z + rz * radius
            a0 = math.atan2(x - cx, z - cz)
            for i in range(1, n + 1):
                a = a0 + math.radians(turn) * i / n * 1.0
                pts.append((cx + math.sin(a) * radius, cz + math.cos(a) * radius))
            heading += turn
    marks.append(len(pts) - 1)
    return pts, marks


PTS, MARKS = centre_line()


def cumulative():
    out = [0.0]
    for a, b in zip(PTS, PTS[1:]):
        out.append(out[-1] + math.dist(a, b))
    return out


CUM = cumulative()
LENGTH = CUM[-1]


def at(dist, offset=0.0):
    """Point at a distance along the road, offset to the right, with the heading in degrees."""
    dist = max(0.0, min(LENGTH, dist))
    i = max(0, min(len(PTS) - 2, next(k for k in range(len(CUM) - 1) if CUM[k + 1] >= dist)))
    t = (dist - CUM[i]) / max(1e-6, CUM[i + 1] - CUM[i])
    (x0, z0), (x1, z1) = PTS[i], PTS[i + 1]
    x, z = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
    hx, hz = x1 - x0, z1 - z0
    n = math.hypot(hx, hz)
    hx, hz = hx / n, hz / n
    # Right of the heading, with +z forward and +x right.
    return x + hz * offset, z - hx * offset, math.degrees(math.atan2(hx, hz))


def rnd(v):
    return round(v, 3)


def mesh_obj(name, recipe, color, pos, rot=0.0, layer=None, tag=None, collider=None, extra=None, children=None,
             shadows=True):
    o = {"name": name, "position": [rnd(p) for p in pos], "rotation": [0, rnd(rot), 0],
         "components": [{"type": "MeshHolder", "mesh": recipe},
                        {"type": "MeshRenderer", "color": color, "castShadows": shadows}]}
    if layer:
        o["layer"] = layer
    if tag:
        o["tag"] = tag
    if collider:
        o["components"].append(collider)
    if extra:
        o["components"] += extra
    if children:
        o["children"] = children
    return o


def prop(model, name, pos, rot=0.0, tag=None, collider=None, children=None):
    """An instance of one of the art's model prefabs (origin on the ground)."""
    o = {"prefab": "models/" + model, "name": name, "position": [rnd(p) for p in pos], "rotation": [0, rnd(rot), 0]}
    if tag:
        o["tag"] = tag
    if collider:
        o["components"] = [collider]
    if children:
        o["children"] = children
    return o


def box_collider(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": list(size), "center": list(center)}
    if trigger:
        c["isTrigger"] = True
    return c


def offset_line(offset):
    out = []
    for d in CUM:
        x, z, _ = at(d, offset)
        out.append([rnd(x), 0.0, rnd(z)])
    return out


def road_objects():
    xs, zs = [p[0] for p in PTS], [p[1] for p in PTS]
    mid = [rnd((min(xs) + max(xs)) / 2), -0.5, rnd((min(zs) + max(zs)) / 2)]
    objs = [{"name": "Ground", "position": mid,
             "components": [{"type": "MeshHolder", "mesh": {"shape": "box", "size": [3000, 1, 3000]}},
                            {"type": "MeshRenderer", "color": [0.42, 0.62, 0.30, 1], "castShadows": False},
                            box_collider([3000, 1, 3000])]}]
    centre = offset_line(0.0)
    objs.append(mesh_obj("Road", {"shape": "road", "points": centre, "width": ROAD_WIDTH},
                         [0.27, 0.27, 0.29, 1], (0, 0.02, 0), shadows=False))
    for name, off in (("Road Edge Left", -ROAD_WIDTH / 2 + 0.35), ("Road Edge Right", ROAD_WIDTH / 2 - 0.35)):
        objs.append(mesh_obj(name, {"shape": "road", "points": offset_line(off), "width": 0.25},
                             [0.95, 0.95, 0.92, 1], (0, 0.03, 0), shadows=False))
    # Dashed centre line: one short strip every 12 m.
    dashes = []
    d = 4.0
    while d < LENGTH - 4:
        pts = []
        for k in range(3):
            x, z, _ = at(d + k * 2.0)
            pts.append([rnd(x), 0.0, rnd(z)])
        dashes.append({"name": "Dash", "position": [0, 0.03, 0],
                       "components": [{"type": "MeshHolder", "mesh": {"shape": "road", "points": pts, "width": 0.25}},
                                      {"type": "MeshRenderer", "color": [0.98, 0.85, 0.2, 1], "castShadows": False}]})
        d += 12.0
    objs.append({"name": "Centre Line", "children": dashes})
    # The road carries on behind the start, so the first view is not of its cut end.
    back = [[0.0, 0.0, -RUN_UP], [0.0, 0.0, 0.0]]
    objs.append(mesh_obj("Road Run-up", {"shape": "road", "points": back, "width": ROAD_WIDTH},
                         [0.27, 0.27, 0.29, 1], (0, 0.02, 0), shadows=False))
    for name, off in (("Run-up Edge Left", -ROAD_WIDTH / 2 + 0.35), ("Run-up Edge Right", ROAD_WIDTH / 2 - 0.35)):
        objs.append(mesh_obj(name, {"shape": "road", "points": [[off, 0.0, -RUN_UP], [off, 0.0, 0.0]], "width": 0.25},
                             [0.95, 0.95, 0.92, 1], (0, 0.03, 0), shadows=False))
    return objs


def markers():
    objs = []
    sx, sz, sh = at(6.0)
    # The start marker lies under the parked truck; the ground ray finds it and hides it.
    objs.append(mesh_obj("Start Line", {"shape": "box", "size": [ROAD_WIDTH, 0.04, 1.2]}, [1, 1, 1, 1],
                         (sx, 0.03, sz), sh, layer="Objective", tag="startPosition",
                         collider=box_collider([ROAD_WIDTH, 0.5, 1.2], (0, 0.25, 0)), shadows=False))
    fx, fz, fh = at(LENGTH - 12.0)
    # The red marker the level's first hint asks the player to drive to, over the finish gate.
    marker = mesh_obj("Marker", {"shape": "sphere", "radius": 1.2}, [0.9, 0.1, 0.1, 1], (0, 9.0, 0),
                      children=[mesh_obj("Pin", {"shape": "cylinder", "radius": 0.25, "height": 2.2},
                                         [0.9, 0.1, 0.1, 1], (0, -1.6, 0))])
    gate = prop("Finish", "Gate", (0, 0, 0))
    # The finish: a line across the road with a barrier at bumper height that the truck runs into.
    objs.append(mesh_obj("Finish", {"shape": "box", "size": [ROAD_WIDTH, 0.04, 0.6]}, [1, 1, 1, 1],
                         (fx, 0.03, fz), fh, tag="endPosition",
                         collider=box_collider([ROAD_WIDTH, 2.0, 0.6], (0, 1.0, 0)), children=[gate, marker],
                         shadows=False))
    return objs


def bridge():
    start = CUM[MARKS[BRIDGE_SEGMENT]] + 20
    mid = start + 25
    x, z, h = at(mid)
    rails = []
    for side in (-1, 1):
        rails.append(mesh_obj("Rail", {"shape": "box", "size": [0.3, 1.0, 50]}, [0.75, 0.35, 0.2, 1],
                              (side * (ROAD_WIDTH / 2 + 0.3), 0.5, 0)))
    # The river crosses under the bridge; it lies just above the ground, which is what the wheels roll on.
    water = mesh_obj("River", {"shape": "plane", "size": [600, 36]}, [0.2, 0.45, 0.75, 1], (0, 0.01, 0),
                     shadows=False)
    deck = mesh_obj("Deck", {"shape": "box", "size": [ROAD_WIDTH + 1, 0.1, 50]}, [0.55, 0.5, 0.45, 1],
                    (0, 0.0, 0), shadows=False)
    # Inside this volume the game runs in slow motion and the event view shows.
    zone = {"name": "Bridge Zone", "position": [0, 2, 0],
            "components": [box_collider([ROAD_WIDTH + 2, 4, 14], trigger=True)]}
    return [{"name": "Bridge", "position": [rnd(x), 0, rnd(z)], "rotation": [0, rnd(h), 0],
             "children": [water, deck] + rails + [zone]}]


def obstacles():
    objs = []
    # Barrels and barriers just off the asphalt, thicker on the outside of bends.
    spots, d, k = [], 70.0, 0
    gaps = [50, 60, 30, 90, 100, 40, 80, 70, 45]
    while d < LENGTH - 40:
        spots.append((d, 1 if (k * 5) % 3 != 1 else -1))
        d += gaps[k % len(gaps)]
        k += 1
    for i, (d, side) in enumerate(spots):
        if d > LENGTH - 30:
            continue
        x, z, h = at(d, side * (ROAD_WIDTH / 2 + 1.6))
        kind = i % 3
        if kind == 0:
            # A barrier along the road edge.
            objs.append(prop("Barrier", "Barrier", (x, 0, z), h + 90, tag="Hardle",
                             collider=box_collider([3.0, 1.1, 0.4], (0, 0.55, 0))))
        elif kind == 1:
            objs.append(prop("Crate", "Crate", (x, 0, z), h + 15, tag="Hardle",
                             collider=box_collider([1.0, 1.0, 1.0], (0, 0.5, 0))))
        else:
            for k, dz in enumerate((-1.2, 0.0, 1.2)):
                cx, cz, _ = at(d + dz, side * (ROAD_WIDTH / 2 + 1.0))
                objs.append(prop("Cone", "Cone", (cx, 0, cz), 0, tag="Hardle",
                                 collider=box_collider([0.5, 0.7, 0.5], (0, 0.35, 0))))
    return [{"name": "Obstacles", "children": objs}]


def scenery():
    objs = []
    # Trees and houses well away from the road, on both sides, so the road reads from far off.
    k = 0
    d = 15.0
    while d < LENGTH:
        for side in (-1, 1):
            off = side * (ROAD_WIDTH / 2 + 9 + (k * 7) % 13)
            x, z, h = at(d, off)
            if k % 5 == 0:
                objs.append(prop("House", "House", (x + side * 6, 0, z), h + (90 if side > 0 else -90), tag="Hardle",
                                 collider=box_collider([6, 4.5, 5], (0, 2.25, 0))))
            else:
                objs.append(prop("Tree", "Tree", (x, 0, z), (k * 47) % 360, tag="Hardle",
                                 collider=box_collider([0.6, 2.4, 0.6], (0, 1.2, 0))))
            k += 1
        d += 22.0
    return [{"name": "Scenery", "children": objs}]


def luggage():
    x, z, h = at(30.0, ROAD_WIDTH / 2 + 6)
    return [prop("Load", "Cargo", (x, 0, z), h + 20, tag="Luggage", collider=box_collider([2.4, 2.4, 4], (0, 1.2, 0)))]


def cameras():
    sx, sz, sh = at(6.0)
    cam = {"name": "Main Camera", "tag": "MainCamera", "position": [rnd(sx), 12, rnd(sz - 35)],
           "components": [{"type": "Camera", "fieldOfView": 45, "far": 1500, "backgroundColor": [0.56, 0.74, 0.93, 1], "cullingMask": ["Default", "TransparentFX", "IgnoreRaycast", "Water", "Vehicle", "Traffic", "Route", "Objective"]},
                          {"type": "SmoothFollowLevel"}, {"type": "cameraShake"}]}
    cam2 = {"name": "Outside Camera 2", "active": False, "position": [rnd(sx), 12, rnd(sz - 35)],
            "components": [{"type": "Camera", "fieldOfView": 45, "far": 1500, "backgroundColor": [0.56, 0.74, 0.93, 1], "cullingMask": ["Default", "TransparentFX", "IgnoreRaycast", "Water", "Vehicle", "Traffic", "Route", "Objective"]}]}
    sun = {"name": "Sun", "rotation": [50, -30, 0],
           "components": [{"type": "Light", "intensity": 1.05, "ambient": [0.42, 0.44, 0.5]}]}
    return [sun, cam, cam2]


def trucks():
    sx, sz, sh = at(6.0)
    out = []
    for n in range(1, 5):
        out.append({"prefab": "Truck%d" % n, "name": "Truck%d" % n, "active": False,
                    "position": [rnd(sx), 1.0, rnd(sz)], "rotation": [0, rnd(sh), 0]})
    return out


def hud():
    trucks = {"Truck%d" % n: "/Truck%d" % n for n in range(1, 5)}
    vehicles = {"Vehicle%d" % n: "/Truck%d" % n for n in range(1, 5)}
    controller = dict(trucks)
    controller.update({"Truck": "/Truck1", "driveScript": "/Truck1", "OutSideCamera": "/Main Camera",
                       "OutSideCamera1": "/Outside Camera 2"})
    return [{"prefab": "Hud", "name": "Hud", "set": {
        "Hud Camera": {"HudCameraScript": controller},
        "Controls/Driving/Race Pedal": {"touchrace": vehicles},
        "Controls/Driving/Brake Pedal": {"touchBrake": vehicles},
        "Controls/Driving/Steering Wheel": {"Rotation": dict(trucks)},
    }}]


def main():
    # The trucks run before the level controller: their per-frame write of the
    # halted flag is the one its run timer sees.
    objects = cameras() + road_objects() + markers() + bridge() + obstacles() + scenery() + luggage() + trucks() + hud()
    scene = {"objects": objects}
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../assets/scenes/Level1.json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("road length %.0f m, %d points" % (LENGTH, len(PTS)), file=sys.stderr)


if __name__ == "__main__":
    main()
