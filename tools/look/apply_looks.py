#!/usr/bin/env python3
"""Gives the pooled kinds, props and robots under assets/ their look (docs/look.md).

Run from the repository root after changing a template's nodes or the palette; it only adds or
replaces the MeshFilter, MeshRenderer, ParticleSystem and Animator components of the nodes it
knows, so the game's own components and fields stay as they are.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2] / "assets"
LOOK_TYPES = {"MeshFilter", "MeshRenderer", "ParticleSystem", "Animator"}

PALETTE = {
    "Iron": [0.56, 0.50, 0.46, 1], "Copper": [0.91, 0.52, 0.22, 1], "Gold": [0.99, 0.80, 0.18, 1],
    "Crystal": [0.32, 0.90, 0.96, 1], "Earth": [0.66, 0.49, 0.31, 1], "MineGround": [0.38, 0.29, 0.22, 1],
    "Stone": [0.63, 0.61, 0.58, 1], "Paint": [0.96, 0.95, 0.91, 1], "Accent": [0.22, 0.56, 0.96, 1],
    "Money": [0.38, 0.82, 0.36, 1], "Dark": [0.20, 0.19, 0.21, 1],
}


def darker(name):
    return [round(c * 0.8, 3) for c in PALETTE[name][:3]] + [1]


def lighter(name):
    return [round(c + (1 - c) * 0.15, 3) for c in PALETTE[name][:3]] + [1]


def look(mesh, colour, seed=None, shadow=None):
    """MeshFilter and MeshRenderer components: colour is a palette name or an RGBA shade."""
    f = {"mesh": mesh}
    if seed is not None:
        f["seed"] = seed
    r = {"material": "Materials/" + colour} if isinstance(colour, str) else {"color": colour}
    if shadow:
        r["shadowRadius"] = shadow
    return [{"type": "MeshFilter", "fields": f}, {"type": "MeshRenderer", "fields": r}]


def set_look(node, comps):
    node["components"] = [c for c in node.get("components", []) if c["type"] not in LOOK_TYPES] + comps


def child(node, name):
    for c in node.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError(f"{node['name']} has no child {name}")


def ensure_child(node, name, **pose):
    for c in node.setdefault("children", []):
        if c["name"] == name:
            c.update(pose)
            return c
    c = {"name": name, **pose}
    node["children"].append(c)
    return c


def load(rel):
    return json.loads((ROOT / rel).read_text())


def dump(v, indent=0):
    """JSON with two-space indents; lists of plain values and small objects stay on one line."""
    pad = "  " * indent
    flat = json.dumps(v)
    if not isinstance(v, (dict, list)) or (len(flat) <= 100 and "{" not in flat[1:-1] and "[[" not in flat):
        return flat
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + "  " + dump(x, indent + 1) for x in v) + "\n" + pad + "]"
    return "{\n" + ",\n".join(f"{pad}  {json.dumps(k)}: {dump(x, indent + 1)}" for k, x in v.items()) + "\n" + pad + "}"


def save(rel, tree):
    (ROOT / rel).write_text(dump(tree) + "\n")


# Ore kinds 1-9: the shell around the ore and the ore's own colour.
ORE = {
    1: ("MineGround", "Iron"), 2: ("MineGround", "Copper"), 3: ("MineGround", "Gold"),
    4: ("Stone", "Earth"), 5: ("Stone", lighter("Stone")), 6: ("Stone", "Dark"),
    7: ("Crystal", darker("Crystal")), 8: ("Crystal", "Accent"), 9: ("Crystal", lighter("Crystal")),
}
ROCKS = {"OreIron": 1, "OreCopper": 2, "OreGold": 3, "Stone4": 4, "Stone5": 5, "Stone6": 6, "Stone7": 7,
         "Stone8": 8, "Stone9": 9}


def rocks():
    for name, kind in ROCKS.items():
        rel = f"Ore/Rocks/{name}.template.json"
        t = load(rel)
        shell, core = ORE[kind]
        crystal = kind >= 7
        model = child(t, "Model")
        for i in (1, 2, 3):
            set_look(child(model, f"Shell{i}"),
                     look("Cone", shell) if crystal else look("Rock", shell, seed=kind * 10 + i))
        set_look(child(model, "Core"),
                 look("Cone" if crystal else "Rock", core, seed=kind * 10, shadow=0.7))
        save(rel, t)


# Loose items: ore chunks of their kind's colour, processed bars as ingots.
# Items are drawn by the hundred, so they take the coarse nugget.
ITEMS = {"OreIronItem": ("Nugget", "Iron", 1), "OreCopperItem": ("Nugget", "Copper", 2),
         "OreGoldItem": ("Nugget", "Gold", 3), "Stone4Item": ("Nugget", "Earth", 4),
         "Stone5Item": ("Nugget", lighter("Stone"), 5), "Stone6Item": ("Nugget", "Dark", 6),
         "Stone7Item": ("Cone", darker("Crystal"), 7), "Stone8Item": ("Cone", "Accent", 8),
         "Stone9Item": ("Cone", lighter("Crystal"), 9), "IronProcessItem": ("Wedge", "Iron", None),
         "CopperProcessItem": ("Wedge", "Copper", None), "GoldProcessItem": ("Wedge", "Gold", None)}


def items():
    for name, (mesh, colour, seed) in ITEMS.items():
        rel = f"Ore/Items/{name}.template.json"
        t = load(rel)
        set_look(child(t, "Model"), look(mesh, colour, seed=seed))
        save(rel, t)
    t = load("Item/MoneyItem.template.json")
    set_look(child(t, "Model"), look("Box", "Money"))
    save("Item/MoneyItem.template.json", t)


EFFECTS = {
    # Coins jumping out of a pile that is collected.
    "EftGetMoney": {"looping": False, "duration": 0.3, "startLifetime": 0.6, "startSpeed": 3.5, "startSize": 0.18,
                    "startColor": PALETTE["Gold"], "gravityModifier": 0.8, "maxParticles": 20, "rateOverTime": 0,
                    "burstCount": 12, "shapeAngle": 35, "endSize": 0.6, "simulationSpace": 1},
    # Chunks flying off a rock that breaks.
    "EftOreBroken": {"looping": False, "duration": 0.3, "startLifetime": 0.7, "startSpeed": 4, "startSize": 0.2,
                     "startColor": PALETTE["Earth"], "gravityModifier": 1.2, "maxParticles": 24, "rateOverTime": 0,
                     "burstCount": 16, "shapeAngle": 60, "endSize": 0.5, "simulationSpace": 1},
    # Smoke rising from the converter while it works.
    "EfLGSmoke": {"looping": True, "duration": 1, "startLifetime": 1.6, "startSpeed": 0.8, "startSize": 0.45,
                  "startColor": [0.85, 0.83, 0.8, 0.7], "endColor": [1, 1, 1, 0], "maxParticles": 30,
                  "rateOverTime": 12, "shapeAngle": 15, "shapeRadius": 0.2, "endSize": 2.2, "simulationSpace": 1},
}


def effects():
    for name, fields in EFFECTS.items():
        rel = f"Eft/{name}.template.json"
        t = load(rel)
        set_look(child(t, "Particles"), [{"type": "ParticleSystem", "fields": {"material": "Materials/Effect", **fields}}])
        save(rel, t)


# Booster props 1-11: a pad with a floating sign of its own shape and colour.
PROP_ICONS = {1: ("Sphere", "Gold"), 2: ("Cone", "Crystal"), 3: ("Cylinder", "Money"), 4: ("Box", "Accent"),
              5: ("Capsule", "Copper"), 6: ("Sphere", "Crystal"), 7: ("Box", "Gold"), 8: ("Cone", "Copper"),
              9: ("Cylinder", "Accent"), 10: ("Capsule", "Gold"), 11: ("Rock", "Crystal")}


def props():
    for n, (mesh, colour) in PROP_ICONS.items():
        rel = f"Prop/Prop{n}.template.json"
        t = load(rel)
        model = child(t, "Model")
        set_look(child(model, "Pad"), look("Cylinder", "Accent", shadow=0.55))
        set_look(child(model, "Icon"), look(mesh, colour, seed=n if mesh == "Rock" else None))
        save(rel, t)


def robot_animator():
    """Idle sway, walking legs and arms, arms forward while carrying, a lean while running."""
    clips = [("idle", "", 1.2), ("walk", "walk", 0.6), ("run", "run", 0.4), ("carry", "carry", 1.2),
             ("carryWalk", "carry+walk", 0.6), ("carryRun", "carry+run", 0.4), ("drive", "drive", 1.0)]
    keys = []

    def key(clip, node, time, pos=(0, 0, 0), rot=(0, 0, 0)):
        keys.append((clip, node, time, list(pos), list(rot)))

    index = {c[0]: i for i, c in enumerate(clips)}
    key(index["idle"], "Model/Body", 0, (0, 0, 0))
    key(index["idle"], "Model/Body", 0.6, (0, 0.02, 0))
    for name, swing, length in (("walk", 30, 0.6), ("run", 45, 0.4), ("carryWalk", 30, 0.6), ("carryRun", 45, 0.4)):
        c = index[name]
        half = length / 2
        key(c, "Model/LegL", 0, rot=(swing, 0, 0))
        key(c, "Model/LegL", half, rot=(-swing, 0, 0))
        key(c, "Model/LegR", 0, rot=(-swing, 0, 0))
        key(c, "Model/LegR", half, rot=(swing, 0, 0))
        if name.startswith("carry"):
            for arm in ("Model/ArmL", "Model/ArmR"):
                key(c, arm, 0, rot=(-80, 0, 0))
        else:
            key(c, "Model/ArmL", 0, rot=(-swing, 0, 0))
            key(c, "Model/ArmL", half, rot=(swing, 0, 0))
            key(c, "Model/ArmR", 0, rot=(swing, 0, 0))
            key(c, "Model/ArmR", half, rot=(-swing, 0, 0))
        if "run" in name.lower():
            key(c, "Model/Body", 0, rot=(10, 0, 0))
    for arm in ("Model/ArmL", "Model/ArmR"):
        key(index["carry"], arm, 0, rot=(-80, 0, 0))
        key(index["drive"], arm, 0, rot=(-60, 0, 0))
    return {"type": "Animator", "fields": {
        "parameters": ["walk", "run", "drive", "carry"],
        "clips": [c[0] for c in clips], "clipConditions": [c[1] for c in clips],
        "clipLengths": [c[2] for c in clips],
        "keyClips": [k[0] for k in keys], "keyNodes": [k[1] for k in keys], "keyTimes": [k[2] for k in keys],
        "keyPositions": [k[3] for k in keys], "keyRotations": [k[4] for k in keys]}}


TIP_RED = [0.9, 0.2, 0.15, 1]
ROBOT_BODY = {"Robot1": "Paint", "Robot2": "Accent", "Robot3": "Copper", "Robot4": "Iron", "SuperRobot": "Gold"}


def robots():
    for name, colour in ROBOT_BODY.items():
        rel = f"Robot/{name}.template.json"
        t = load(rel)
        model = child(t, "Model")
        set_look(child(model, "Body"), look("Box", colour, shadow=0.4))
        head = child(model, "Head")
        set_look(head, look("Box", "Paint" if colour != "Paint" else "Accent"))
        visor = ensure_child(head, "Visor", position=[0, 0.05, 0.45], scale=[0.8, 0.35, 0.2])
        set_look(visor, look("Box", "Dark"))
        # Limbs hang from their joints, so a turn of the node swings them.
        for side, x in (("L", -0.14), ("R", 0.14)):
            leg = ensure_child(model, "Leg" + side, position=[x, 0.2, 0])
            set_look(ensure_child(leg, "Shape", position=[0, -0.1, 0], scale=[0.14, 0.22, 0.14]), look("Box", "Dark"))
        for side, x in (("L", -0.32), ("R", 0.32)):
            arm = ensure_child(model, "Arm" + side, position=[x, 0.65, 0])
            set_look(ensure_child(arm, "Shape", position=[0, -0.15, 0], scale=[0.12, 0.32, 0.12]),
                     look("Box", colour if colour != "Paint" else "Accent"))
        t["components"] = [c for c in t["components"] if c["type"] != "Animator"] + [robot_animator()]
        # The assistant booster's glow: sparks rising around the body while it runs.
        set_look(child(t, "EftPower"), [{"type": "ParticleSystem", "fields": {
            "material": "Materials/Effect", "looping": True, "duration": 1, "startLifetime": 0.8,
            "startSpeed": 1.2, "startSize": 0.14, "startColor": PALETTE["Crystal"][:3] + [0.9],
            "endColor": [1, 1, 1, 0], "maxParticles": 30, "rateOverTime": 24, "shapeAngle": 20,
            "shapeRadius": 0.35}}])
        # The empty-pile tip: a red exclamation mark over the head, readable from every side.
        tip = ensure_child(t, "NoOreTip", active=False, position=[0, 1.55, 0])
        set_look(ensure_child(tip, "Bar", position=[0, 0.1, 0], scale=[0.1, 0.16, 0.1]), look("Capsule", TIP_RED))
        set_look(ensure_child(tip, "Dot", position=[0, -0.12, 0], scale=[0.1, 0.1, 0.1]), look("Sphere", TIP_RED))
        save(rel, t)


if __name__ == "__main__":
    rocks()
    items()
    effects()
    props()
    robots()
