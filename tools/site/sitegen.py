#!/usr/bin/env python3
"""Builds the level template "Game_GameMain" from the site's parts, and draws its map.

The site is written in parts, one file per area under tools/site/parts/. A part is a template
node (the engine's template JSON) that may hold two kinds of stand-ins among its children:

  {"include": "worker"}                  the root node of parts/worker.json, in its place
  {"rocks": {"kinds": ["OreIron", ...],  a grid of rocks copied from assets/Ore/Rocks/<kind>,
             "x": [..], "z": [..]}}      named Rock0, Rock1, ... row by row, kinds in turn

References are {"ref": "path"} from the template root, so a part may point into any other part.
"shape": [w, h, d] on a node is a data-only size for the map (and for meshes to come); the
template loader skips members it does not know.

  sitegen.py            write assets/Game/GameMain.template.json
  sitegen.py --check    fail when the committed template differs from what the parts give
  sitegen.py --map F    draw the top-down map as SVG into F
"""
import argparse
import copy
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PARTS = Path(__file__).resolve().parent / "parts"
ROCKS = ROOT / "assets" / "Ore" / "Rocks"
OUTPUT = ROOT / "assets" / "Game" / "GameMain.template.json"


def join(parent, name):
    return f"{parent}/{name}" if parent else name


def load_part(name, seen=(), parent=None):
    """The part's node, expanded; parent is the path of the node that includes it (None: the root)."""
    if name in seen:
        raise SystemExit(f"sitegen: part '{name}' includes itself ({' > '.join(seen + (name,))})")
    path = PARTS / f"{name}.json"
    if not path.is_file():
        raise SystemExit(f"sitegen: no part '{name}' ({path})")
    node = json.loads(path.read_text())
    return expand(node, seen + (name,), "" if parent is None else join(parent, node["name"]))


def rebase(value, base):
    """References of a copied template, made relative to the site's root."""
    if isinstance(value, dict):
        if set(value) == {"ref"}:
            return {"ref": base if value["ref"] in ("", ".") else f"{base}/{value['ref']}"}
        return {k: rebase(v, base) for k, v in value.items()}
    if isinstance(value, list):
        return [rebase(v, base) for v in value]
    return value


def rock_grid(spec, parent):
    kinds, xs, zs = spec["kinds"], spec["x"], spec["z"]
    out = []
    for row, z in enumerate(zs):
        for col, x in enumerate(xs):
            i = row * len(xs) + col
            rock = json.loads((ROCKS / f"{kinds[i % len(kinds)]}.template.json").read_text())
            rock["name"] = f"Rock{i}"
            rock["position"] = [x, 0, z]
            rock["components"] = rebase(rock.get("components", []), join(parent, f"Rock{i}"))
            out.append(rock)
    return out


def expand(node, seen, path):
    """Replace the stand-ins among the children; path is the node's own path from the root."""
    children = []
    for child in node.get("children", []):
        if "rocks" in child:
            children.extend(rock_grid(child["rocks"], path))
        elif "include" in child:
            children.append(load_part(child["include"], seen, path))
        else:
            children.append(expand(child, seen, join(path, child["name"])))
    if children or "children" in node:
        node["children"] = children
    return node


# ---- looks: meshes made from the data-only shapes, and a pad under every zone

ZONES = {"CollectCollider", "SaleTrigger", "ProcessSaleTrigger", "ProcessInputTrigger", "ProcessOutTrigger",
         "MoneyTrigger", "CarInTrigger", "CarOutTrigger", "PlayerUpgradeTrigger"}
PAD = [0.25, 0.55, 0.9, 0.55]
DEFAULT = [0.82, 0.74, 0.58, 1.0]


def look_node(name, size, at, mesh="Box", colour=DEFAULT):
    return {"name": name, "position": at, "scale": size,
            "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                           {"type": "MeshRenderer", "fields": {"color": colour}}]}


def add_looks(node):
    """A child "look" for a node with a shape, a child "pad" for a zone. Both go last, so the
    children that code counts (building looks, wheels, heads, rock parts) keep their places."""
    for child in node.get("children", []):
        add_looks(child)
    shape = node.get("shape")
    if shape:
        at = node.get("at", [0, shape[1] / 2, 0])
        colour = node.get("color", DEFAULT)
        node.setdefault("children", []).append(look_node("look", shape, at, node.get("mesh", "Box"), colour))
    comps = node.get("components", [])
    box = next((c for c in comps if c["type"] == "BoxCollider" and c.get("fields", {}).get("isTrigger")), None)
    is_zone = any(c["type"] in ZONES for c in comps) or node.get("name") in (
        "BuilderTrigger", "CarUpgradeTrigger", "AssistantTrigger", "NewLevelTrigger", "UnlockAreaTrigger")
    if box and is_zone:
        size = box["fields"].get("size", [1, 1, 1])
        centre = box["fields"].get("center", [0, 0, 0])
        node.setdefault("children", []).append(
            look_node("pad", [size[0], 0.04, size[2]], [centre[0], 0.34, centre[2]], "Box", PAD))


def build():
    tree = load_part("site")
    add_looks(tree)
    return tree


def text_of(tree):
    return json.dumps(tree, indent=1) + "\n"


# ---- checks: every reference names a node, the first child of each name as the loader reads it

def find(tree, path):
    node = tree
    for part in [p for p in path.split("/") if p not in ("", ".")]:
        node = next((c for c in node.get("children", []) if c.get("name") == part), None)
        if node is None:
            return None
    return node


def refs(value):
    if isinstance(value, dict):
        if set(value) == {"ref"}:
            yield value["ref"]
        else:
            for v in value.values():
                yield from refs(v)
    elif isinstance(value, list):
        for v in value:
            yield from refs(v)


def check_refs(tree):
    errors = []

    def walk(node, path):
        for comp in node.get("components", []):
            for key, value in comp.get("fields", {}).items():
                for ref in refs(value):
                    if find(tree, ref) is None:
                        errors.append(f"{path or '<root>'}: {comp['type']}.{key}: no node at '{ref}'")
        for child in node.get("children", []):
            walk(child, f"{path}/{child['name']}" if path else child["name"])

    walk(tree, "")
    return errors


# ---- the map: a top-down drawing, x to the right and z up, as a portrait screen shows the site

def yaw_matrix(deg):
    r = math.radians(deg)
    return math.cos(r), math.sin(r)


def world_items(tree):
    """Every node with its world x, z, yaw, scale and path."""
    out = []

    def walk(node, path, x, z, yaw, sx, sz, active):
        p = node.get("position", [0, 0, 0])
        rot = node.get("rotation", [0, 0, 0])
        s = node.get("scale", [1, 1, 1])
        c, si = yaw_matrix(yaw)
        # The engine's Y rotation turns +z towards +x.
        wx = x + (p[0] * sx) * c + (p[2] * sz) * si
        wz = z - (p[0] * sx) * si + (p[2] * sz) * c
        here_yaw = yaw + rot[1]
        here_active = active and node.get("active", True)
        out.append((node, path, wx, wz, here_yaw, sx * s[0], sz * s[2], here_active))
        for child in node.get("children", []):
            walk(child, f"{path}/{child['name']}" if path else child["name"], wx, wz, here_yaw, sx * s[0], sz * s[2],
                 here_active)

    walk(tree, "", 0.0, 0.0, 0.0, 1.0, 1.0, True)
    return out


ROCK_COLOURS = {1: "#8c8c96", 2: "#c8733c", 3: "#e6c23c", 4: "#6e6458", 5: "#5e5448", 6: "#4e463c", 7: "#7ad0e6",
                8: "#4aa8e0", 9: "#a070e0"}


def draw_map(tree, out):
    items = world_items(tree)
    xmin, xmax, zmin, zmax = -24, 24, -28, 78
    k = 9.0  # pixels per unit
    w, h = (xmax - xmin) * k, (zmax - zmin) * k

    def px(x):
        return (x - xmin) * k

    def pz(z):
        return (zmax - z) * k

    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w:.0f}" height="{h + 40:.0f}" '
           f'viewBox="0 0 {w:.0f} {h + 40:.0f}" font-family="sans-serif">',
           f'<rect width="{w:.0f}" height="{h + 40:.0f}" fill="#ffffff"/>']

    def rect(x, z, sx, sz, yaw, fill, stroke="none", opacity=1.0, dash=False):
        extra = ' stroke-dasharray="4 3"' if dash else ""
        svg.append(f'<rect x="{px(x) - sx * k / 2:.1f}" y="{pz(z) - sz * k / 2:.1f}" width="{sx * k:.1f}" '
                   f'height="{sz * k:.1f}" fill="{fill}" fill-opacity="{opacity}" stroke="{stroke}"{extra} '
                   f'transform="rotate({yaw:.1f} {px(x):.1f} {pz(z):.1f})"/>')

    def label(x, z, text, size=9, colour="#202020", dy=0):
        svg.append(f'<text x="{px(x):.1f}" y="{pz(z) + dy:.1f}" font-size="{size}" fill="{colour}" '
                   f'text-anchor="middle">{text}</text>')

    # Colliders: ground, walls and solid blocks in grey, zones as dashed outlines.
    for node, path, x, z, yaw, sx, sz, active in items:
        for comp in node.get("components", []):
            if comp["type"] != "BoxCollider":
                continue
            f = comp.get("fields", {})
            size = f.get("size", [1, 1, 1])
            centre = f.get("center", [0, 0, 0])
            c, si = yaw_matrix(yaw)
            cx = x + centre[0] * sx * c + centre[2] * sz * si
            cz = z - centre[0] * sx * si + centre[2] * sz * c
            if path.startswith("Ground/Floor"):
                rect(cx, cz, size[0] * sx, size[2] * sz, yaw, "#e8e2d0")
            elif f.get("isTrigger"):
                if node.get("tag") == "Drill" or "Rock" in path:
                    continue
                rect(cx, cz, size[0] * sx, size[2] * sz, yaw, "#3c8cdc", "#1c5c9c", 0.18, dash=True)
            elif "/Lock/" in path:
                rect(cx, cz, size[0] * sx, size[2] * sz, yaw, "#505050", "#303030", 0.35)
            else:
                rect(cx, cz, size[0] * sx, size[2] * sz, yaw, "#8a8070")
    # The mining line.
    svg.append(f'<line x1="{px(-20):.1f}" y1="{pz(2.3):.1f}" x2="{px(20):.1f}" y2="{pz(2.3):.1f}" stroke="#c03030" '
               f'stroke-width="1.5" stroke-dasharray="6 4"/>')
    label(14.5, 2.3, "mining line z = 2.3", 9, "#c03030", -4)
    # Building looks (their data-only shapes), rocks, points.
    for node, path, x, z, yaw, sx, sz, active in items:
        shape = node.get("shape")
        if shape and path.endswith("/Finish"):
            rect(x, z, shape[0] * sx, shape[2] * sz, yaw, "#d9c7a0", "#7a6a40", 0.55)
        for comp in node.get("components", []):
            if comp["type"] == "Ore":
                t = comp.get("fields", {}).get("oreType", 0)
                svg.append(f'<circle cx="{px(x):.1f}" cy="{pz(z):.1f}" r="{0.6 * k:.1f}" '
                           f'fill="{ROCK_COLOURS.get(t, "#000")}" stroke="#303030" stroke-width="0.5"/>')
            if comp["type"] == "BuildingItem":
                label(x, z, f'{node["name"]} {comp.get("fields", {}).get("buildType", 0)}', 9, "#5a4a20", 4 * k)
    points = {"playerBirth": "#20a040", "playerCarBirth": "#d08020", "prop1Birth": "#a040c0", "prop9Birth": "#a040c0",
              "prop10Birth": "#a040c0"}
    for node, path, x, z, yaw, sx, sz, active in items:
        name = node["name"]
        colour = points.get(name) or ("#2060c0" if path.startswith("Robots/Births/") else None)
        if colour:
            svg.append(f'<circle cx="{px(x):.1f}" cy="{pz(z):.1f}" r="4" fill="{colour}"/>')
            label(x, z, name, 8, colour, -6)
        if name == "robotTarget":
            svg.append(f'<rect x="{px(x) - 2.5:.1f}" y="{pz(z) - 2.5:.1f}" width="5" height="5" fill="#2060c0"/>')
        if name in ("Player", "PlayerCar"):
            rect(x, z, 0.8 if name == "Player" else 1.8, 0.8 if name == "Player" else 2.6, yaw,
                 "#20a040" if name == "Player" else "#d08020", "#202020")
        if path.startswith("OreLevels/") and path.count("/") == 1:
            label(x - 15.5, z, name, 11, "#303030")
        if path.count("/") >= 3 and path.split("/")[-1] in ("CollectArea", "SaleTrigger", "ProcessSaleTrigger",
                                                              "Converter", "CarUpgradeTrigger", "PlayerUpgradeTrigger",
                                                              "AssistantTrigger", "NewLevelTrigger"):
            label(x, z, name, 8, "#1c5c9c", 3)
        if name in ("CarInTrigger", "CarOutTrigger", "UnlockAreaTrigger"):
            label(x, z, name, 8, "#1c5c9c", 3)
    legend = [("#e8e2d0", "static ground"), ("#8a8070", "walls, blocks"), ("#3c8cdc", "zones"),
              ("#505050", "field covers"), ("#d9c7a0", "finished building looks"), ("#2060c0", "robot points")]
    for i, (colour, text) in enumerate(legend):
        svg.append(f'<rect x="{10 + i * 72}" y="{h + 12:.0f}" width="10" height="10" fill="{colour}"/>')
        svg.append(f'<text x="{24 + i * 72}" y="{h + 21:.0f}" font-size="9">{text}</text>')
    svg.append("</svg>")
    Path(out).parent.mkdir(parents=True, exist_ok=True)
    Path(out).write_text("\n".join(svg) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed template")
    ap.add_argument("--map", metavar="SVG", help="draw the map into this file")
    args = ap.parse_args()
    tree = build()
    errors = check_refs(tree)
    if errors:
        print("\n".join(f"sitegen: {e}" for e in errors), file=sys.stderr)
        return 1
    text = text_of(tree)
    if args.check:
        if not OUTPUT.is_file() or OUTPUT.read_text() != text:
            print(f"sitegen: {OUTPUT.relative_to(ROOT)} is not what the parts give; run tools/site/sitegen.py",
                  file=sys.stderr)
            return 1
        return 0
    if args.map:
        draw_map(tree, args.map)
        return 0
    OUTPUT.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
