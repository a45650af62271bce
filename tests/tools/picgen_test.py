#!/usr/bin/env python3
"""The committed pictures are exactly what tools/pics/picgen.py draws, and its check notices a
single changed byte. Run by CTest; exits non-zero on a failure."""

import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "pics", "picgen.py")


def check(*args):
    return subprocess.run([sys.executable, TOOL, "--check", *args], capture_output=True, text=True)


def main():
    failed = 0
    result = check()
    if result.returncode != 0:
        print("committed pictures differ from the generator (run tools/pics/picgen.py):\n" + result.stdout)
        failed += 1

    with tempfile.TemporaryDirectory() as out:
        for rel in ("GameImg/redDot.png", "Icon/ico_task2.png"):
            os.makedirs(os.path.join(out, os.path.dirname(rel)), exist_ok=True)
            shutil.copy(os.path.join(ROOT, "assets", rel), os.path.join(out, rel))
        changed = os.path.join(out, "GameImg", "redDot.png")
        with open(changed, "r+b") as f:
            data = bytearray(f.read())
            data[len(data) // 2] ^= 0x01
            f.seek(0)
            f.write(data)
        result = check("--out", out, "--only", "redDot", "--only", "ico_task2")
        if result.returncode == 0 or "redDot.png" not in result.stdout or "ico_task2" in result.stdout:
            print("a changed byte was not reported as the only difference:\n" + result.stdout)
            failed += 1

    print(f"{2 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
