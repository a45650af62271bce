#!/usr/bin/env python3
"""Writes the assistant office's 3D preview template assets/Item/RobotDisplay.template.json
(package location "Item_RobotDisplay") from the four robot templates under assets/Robot.

    tools/ui/robot_display.py           write the template
    tools/ui/robot_display.py --check   compare the committed template with what the tool makes

The preview holds one body per assistant id, "model1" to "model4" (each the robot's own "Model"
with its animator, so a preview looks exactly like the robot in the world), and the camera
"Camera" that draws them into the office's row picture. Every node is on the layer "Preview" (8),
which the main camera leaves out and the preview camera alone sees. Only the standard library is
used.
"""

import argparse
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from generated import write_or_check  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
OUT = os.path.join(ASSETS, "Item", "RobotDisplay.template.json")
PREVIEW_LAYER = 8


def on_layer(node):
    node["layer"] = PREVIEW_LAYER
    for c in node.get("children", []):
        on_layer(c)
    return node


def body(number):
    with open(os.path.join(ASSETS, "Robot", "Robot%d.template.json" % number), encoding="utf-8") as f:
        robot = json.load(f)
    model = next(c for c in robot["children"] if c["name"] == "Model")
    animator = next(c for c in robot["components"] if c["type"] == "Animator")
    # A three-quarter view: the robot turned a little towards the camera's left.
    return on_layer({"name": "model%d" % number, "rotation": [0, 20, 0], "components": [copy.deepcopy(animator)],
                     "children": [copy.deepcopy(model)]})


def display():
    camera = on_layer({"name": "Camera", "position": [0, 0.8, 2.3], "rotation": [8, 180, 0], "components": [
        {"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 0], "cullingMask": 1 << PREVIEW_LAYER,
                                      "fieldOfView": 38, "nearClipPlane": 0.1, "farClipPlane": 20}}]})
    return on_layer({"name": "RobotDisplay", "components": [{"type": "RobotDisplayItem"}],
                     "children": [body(n) for n in range(1, 5)] + [camera]})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    data = (json.dumps(display(), ensure_ascii=False, indent=1) + "\n").encode("utf-8")
    return 1 if write_or_check(OUT, data, args.check) else 0


if __name__ == "__main__":
    sys.exit(main())
