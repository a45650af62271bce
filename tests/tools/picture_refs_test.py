#!/usr/bin/env python3
"""Every picture a template names is a picture the package holds. A misspelt location loads nothing
and the widget draws as a plain white square, so the name is checked here rather than by eye.
Run by CTest; exits non-zero on a failure."""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
PICTURE_FIELDS = {"sprite"}


def locations():
    """The locations of the package's pictures: <Group>_<file name up to its first dot>."""
    found = set()
    for group in os.listdir(ASSETS):
        top = os.path.join(ASSETS, group)
        if not os.path.isdir(top) or group == "Resources":
            continue
        for folder, _, files in os.walk(top):
            for name in files:
                if name.lower().endswith((".png", ".jpg")):
                    found.add(group + "_" + name.split(".", 1)[0])
    return found


def named(value, path, out):
    """Collects (template, picture) for every picture field at any depth."""
    if isinstance(value, dict):
        for key, item in value.items():
            if key in PICTURE_FIELDS and isinstance(item, str) and item:
                out.append((path, item))
            else:
                named(item, path, out)
    elif isinstance(value, list):
        for item in value:
            named(item, path, out)


def main():
    have = locations()
    refs = []
    for folder, _, files in os.walk(ASSETS):
        for name in files:
            if name.endswith(".template.json"):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    named(json.load(f), os.path.relpath(path, ROOT), refs)
    missing = sorted({(path, picture) for path, picture in refs if picture not in have})
    for path, picture in missing:
        print(f"{path}: names the picture {picture}, which the package does not hold")
    if not refs:
        print("no template names a picture: the field name has changed?")
        return 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
