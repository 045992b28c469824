#!/usr/bin/env python3
"""Writes assets/prefabs/Truck1..Truck4.json, one per value of the key "Truck".

Every truck has the same layout (the wheel slots the drive script expects)
and its own look, mass, top speed and wheel tuning from MODELS below.
"""
import json
import os
import sys

# Wheel tuning shared by all trucks; a model may override any of it.
# Slips are in m/s. The spring has no preload (targetPosition 0), so a
# corner's share of the weight compresses it by about half its travel.
WHEEL = {
    "radius": 0.5, "width": 0.45, "mass": 40, "suspensionDistance": 0.3, "dampingRate": 5.0,
    "suspensionSpring": {"spring": 35000, "damper": 4000, "targetPosition": 0.0},
    "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.0, "asymptoteSlip": 0.8, "asymptoteValue": 0.75,
                        "stiffness": 1.0},
    "sidewaysFriction": {"extremumSlip": 0.3, "extremumValue": 1.0, "asymptoteSlip": 0.8, "asymptoteValue": 0.8,
                         "stiffness": 1.0},
}
REST_COMPRESSION = 0.14
# Brake torque per kg of truck: about 5 m/s2 on asphalt, a firm stop that
# stays short of locking the wheels (they lock from about 2.5).
BRAKE_FACTOR = 0.6

# The art's bodies are sized for wheels at x +-1.05, z 1.9 and -1.7, radius
# 0.5, with their origin at the axles; every model shares that layout and
# differs in looks, mass, top speed, springs and grip.
MODELS = {
    1: {"body": "TruckBody1", "mass": 1900,
        "TopSpeed": 65, "engineStart": 45, "canopy": [0.95, 0.8, 0.1, 1]},
    2: {"body": "TruckBody2", "mass": 2100,
        "TopSpeed": 72, "engineStart": 45, "canopy": [0.9, 0.2, 0.2, 1],
        "wheel": {"sidewaysFriction": {"extremumSlip": 0.3, "extremumValue": 1.05, "asymptoteSlip": 0.8,
                                       "asymptoteValue": 0.85, "stiffness": 1.0}}},
    3: {"body": "TruckBody3", "mass": 2300,
        "TopSpeed": 78, "engineStart": 45, "canopy": [0.2, 0.6, 0.9, 1], "centerOfMass": [0, -0.25, 0.0],
        "wheel": {"suspensionSpring": {"spring": 40000, "damper": 4500, "targetPosition": 0.0}}},
    4: {"body": "TruckBody4", "mass": 2200,
        "TopSpeed": 84, "engineStart": 45, "canopy": [0.95, 0.5, 0.1, 1],
        "wheel": {"sidewaysFriction": {"extremumSlip": 0.3, "extremumValue": 0.95, "asymptoteSlip": 0.8,
                                       "asymptoteValue": 0.75, "stiffness": 1.0}}},
}
TRACK, FRONT, REAR = 1.05, 1.9, -1.7


# The truck's origin sits inside its chassis, GROUND below it, so that the
# ground ray it casts starts inside its own collider and never sees it.
GROUND = -1.0


def mesh(name, recipe, color, pos, extra=None, children=None, active=True, rotation=None):
    o = {"name": name, "position": pos,
         "components": [{"type": "MeshHolder", "mesh": recipe}, {"type": "MeshRenderer", "color": color}]}
    if not active:
        o["active"] = False
    if rotation:
        o["rotation"] = rotation
    if extra:
        o["components"] += extra
    if children:
        o["children"] = children
    return o


def body(m):
    # The body sits with its origin on the axles.
    return {"prefab": "models/" + m["body"], "name": "Body", "position": [0, GROUND + WHEEL["radius"], 0]}


def wheel_objects(m):
    w = dict(WHEEL)
    w.update(m.get("wheel", {}))
    r = w["radius"]
    x, zf, zr = TRACK, FRONT, REAR
    spots = {"FL": (-x, zf), "FR": (x, zf), "RL": (-x, zr), "RR": (x, zr)}
    # A mount is where the wheel's centre sits at full compression.
    mount = GROUND + r + w["suspensionDistance"] - REST_COMPRESSION
    physics = []
    for key, (px, pz) in spots.items():
        comp = {"type": "PhysicsWheel"}
        comp.update(w)
        physics.append({"name": "Wheel " + key, "position": [px, mount, pz], "components": [comp]})
    rest = GROUND + r
    wheel_shape = {"shape": "wheel", "radius": r, "width": w["width"]}
    visuals = []
    for key in ("FL", "FR"):
        px, pz = spots[key]
        visuals.append({"name": "Pivot " + key, "position": [px, rest, pz],
                        "children": [mesh("Mesh " + key, wheel_shape, [0.12, 0.12, 0.12, 1], [0, 0, 0])]})
    for key in ("RL", "RR"):
        px, pz = spots[key]
        visuals.append(mesh("Mesh " + key, wheel_shape, [0.12, 0.12, 0.12, 1], [px, rest, pz]))
    return physics, visuals


def lights(m):
    zr = -3.06  # over the body's own lamps
    lamp_y = GROUND + WHEEL["radius"] + 0.3
    tail = {"name": "Tail Lights", "active": False, "children": [
        mesh("Lamp", {"shape": "box", "size": [0.35, 0.2, 0.06]}, [1, 0.1, 0.05, 1], [s * 0.95, lamp_y, zr],
             extra=[]) for s in (-1, 1)]}
    for c in tail["children"]:
        c["components"][1] = {"type": "MeshRenderer", "material": {"color": [1, 0.1, 0.05, 1], "unlit": True}}
    rev = {"name": "Reverse Lights", "active": False, "children": [
        mesh("Lamp", {"shape": "box", "size": [0.25, 0.18, 0.06]}, [1, 1, 1, 1], [s * 0.6, lamp_y, zr])
        for s in (-1, 1)]}
    for c in rev["children"]:
        c["components"][1] = {"type": "MeshRenderer", "material": {"color": [1, 1, 0.95, 1], "unlit": True}}
    return tail, rev


def head_lights():
    # Lit lamps over the body's own, and the light they throw on the road
    # ahead: a pool drawn over the ground that fades with distance.
    lamp_y = GROUND + WHEEL["radius"] + 0.32
    lamps = [mesh("Lamp", {"shape": "box", "size": [0.46, 0.28, 0.04]}, [1, 1, 0.9, 1], [s * 0.8, lamp_y, 3.3])
             for s in (-1, 1)]
    for c in lamps:
        c["components"][1] = {"type": "MeshRenderer", "material": {"color": [1, 1, 0.92, 1], "unlit": True},
                              "castShadows": False}
    beam = mesh("Beam", {"shape": "plane", "size": [7.0, 16.0]}, [1, 1, 1, 1], [0, GROUND + 0.04, 3.0 + 8.0])
    beam["components"][1] = {"type": "MeshRenderer", "castShadows": False, "receiveShadows": False,
                             "material": {"color": [1, 1, 1, 0.8], "texture": "Textures/HeadlightPool",
                                          "transparent": True, "unlit": True}}
    return {"name": "Head Lights", "active": False, "children": lamps + [beam]}


def truck(n):
    m = MODELS[n]
    physics, visuals = wheel_objects(m)
    tail, rev = lights(m)
    sound = {"name": "Reverse Sound", "active": False,
             "components": [{"type": "AudioSource", "clip": "Audio/reverse", "loop": True, "playOnAwake": True,
                             "volume": 0.6}]}
    canopy = mesh("Parasuit", {"shape": "sphere", "radius": 2.2}, m["canopy"], [0, GROUND + 6.5, -0.5],
                  children=[mesh("Line", {"shape": "box", "size": [0.04, 3.4, 0.04]}, [0.9, 0.9, 0.9, 1],
                                 [s * 1.6, -1.8, 0]) for s in (-1, 1)])
    canopy["scale"] = [1, 0.35, 1]
    horn = {"name": "Horn", "components": [{"type": "AudioSource", "clip": "Audio/horn", "loop": True,
                                            "playOnAwake": False, "volume": 0.7}]}
    children = physics + visuals + [body(m), tail, rev, head_lights(), sound, horn, canopy]
    # Slots: 0-3 physics wheels FL FR RL RR, 4-7 meshes, 8-9 front pivots.
    wheels = ["Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR", "Pivot FL/Mesh FL", "Pivot FR/Mesh FR", "Mesh RL",
              "Mesh RR", "Pivot FL", "Pivot FR"]
    drive = {"type": "DriveScript", "wheels": wheels, "tailLights": "Tail Lights", "reverseLights": "Reverse Lights",
             "Parasuit": "Parasuit", "engineStart": m["engineStart"], "TopSpeed": m["TopSpeed"],
             "crash": "Audio/crash", "revSound": "Reverse Sound", "brakeFactor": BRAKE_FACTOR,
             "headLights": "Head Lights", "hornSound": "Horn",
             "centerOfMass": m.get("centerOfMass", [0, -0.35, 0.1])}
    wp = {"type": "wheelposition", "wheelFL": "Wheel FL", "wheelFR": "Wheel FR", "wheelRL": "Wheel RL",
          "wheelRR": "Wheel RR", "wheelFLTrans": "Pivot FL", "wheelFRTrans": "Pivot FR", "wheelRLTrans": "Mesh RL",
          "wheelRRTrans": "Mesh RR"}
    root = {"name": "Truck%d" % n, "tag": "Truck", "layer": "Vehicle",
            "components": [
                {"type": "RigidBody", "mass": m["mass"], "drag": 0.02, "angularDrag": 0.3},
                {"type": "BoxCollider", "size": [2.3, 2.4, 6.0], "center": [0, GROUND + 1.8, 0]},
                {"type": "AudioSource", "clip": "Audio/engine", "loop": True, "volume": 0.5},
                drive, wp, {"type": "EngineSound"}],
            "children": children}
    return root


def main():
    prefab_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../assets/prefabs")
    os.makedirs(prefab_dir, exist_ok=True)
    for n in MODELS:
        with open(os.path.join(prefab_dir, "Truck%d.json" % n), "w") as f:
            json.dump(truck(n), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
