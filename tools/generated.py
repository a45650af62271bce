"""Writing or checking the files a generator under tools/ makes (the sounds, the pictures)."""

import os


def write_or_check(path, data, check):
    """Write data to path, or with check compare it with the file there. True when a checked file
    differs or is missing (and says which)."""
    if not check:
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return False
    try:
        with open(path, "rb") as f:
            same = f.read() == data
    except OSError:
        same = False
    if not same:
        print(f"differs: {path}")
    return not same
