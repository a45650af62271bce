#!/usr/bin/env python3
"""Draws every UI picture of the game into assets/ as 8-bit RGBA PNG.

The output is deterministic: shapes are signed distance functions sampled at pixel centres, no
randomness and no clock, and the PNG is compressed with zlib at a fixed level, so running the tool
again rewrites the same bytes (with the same zlib). Only the standard library is used.

    tools/pics/picgen.py                 write every picture under assets/
    tools/pics/picgen.py --only coin     write one picture (by its location or file stem)
    tools/pics/picgen.py --check         compare the committed files with what the tool makes
    tools/pics/picgen.py --list          print the pictures with their size and borders
    tools/pics/picgen.py --doc FILE      write the table of pictures as Markdown

A nine-slice picture carries its borders (left, bottom, right, top, in pixels) in a PNG text chunk
with the keyword "Border"; the engine reads it into the sprite, so corners keep their size however
large the image is drawn.
"""

import argparse
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from generated import write_or_check  # noqa: E402

# ---------------------------------------------------------------------------------------------
# Canvas and compositing. Colours are (r, g, b) in 0..255 with a separate alpha in 0..1; the
# canvas keeps straight (not premultiplied) colour.


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)

    def blend(self, x, y, rgb, a):
        """Paint one pixel with a colour at coverage a (source over)."""
        if a <= 0.0:
            return
        i = (y * self.w + x) * 4
        p = self.px
        da = p[i + 3]
        oa = a + da * (1.0 - a)
        if oa <= 0.0:
            return
        k = a / oa
        p[i] += (rgb[0] - p[i]) * k
        p[i + 1] += (rgb[1] - p[i + 1]) * k
        p[i + 2] += (rgb[2] - p[i + 2]) * k
        p[i + 3] = oa

    def fill(self, sdf, colour, alpha=1.0, bbox=None, soft=1.0):
        """Fill where sdf(x, y) < 0, anti-aliased over `soft` pixels. colour is an (r, g, b) or a
        function (x, y) -> (r, g, b)."""
        x0, y0, x1, y1 = bbox or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(math.floor(x0)) - 1), max(0, int(math.floor(y0)) - 1)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        const = not callable(colour)
        for y in range(y0, y1):
            py = y + 0.5
            for x in range(x0, x1):
                px = x + 0.5
                d = sdf(px, py)
                c = 0.5 - d / soft
                if c <= 0.0:
                    continue
                if c > 1.0:
                    c = 1.0
                self.blend(x, y, colour if const else colour(px, py), c * alpha)

    def rgba_bytes(self):
        out = bytearray()
        p = self.px
        for y in range(self.h):
            out.append(0)  # filter type: none
            for x in range(self.w):
                i = (y * self.w + x) * 4
                a = p[i + 3]
                if a <= 0.0:
                    out += b"\0\0\0\0"
                    continue
                out += bytes((q(p[i]), q(p[i + 1]), q(p[i + 2]), q(a * 255.0)))
        return bytes(out)


def q(v):
    return 0 if v <= 0.0 else 255 if v >= 255.0 else int(v + 0.5)


def png(canvas, border=None):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head)
    if border:
        out += chunk(b"tEXt", b"Border\0" + " ".join(str(v) for v in border).encode("ascii"))
    out += chunk(b"IDAT", zlib.compress(canvas.rgba_bytes(), 9))
    return out + chunk(b"IEND", b"")


# ---------------------------------------------------------------------------------------------
# Signed distances (negative inside). Picture coordinates: x right, y down, pixels.


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rbox(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r

    return d


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, ex, ey = x - ax, y - ay, bx - ax, by - ay
        ee = ex * ex + ey * ey
        t = 0.0 if ee == 0 else max(0.0, min(1.0, (px * ex + py * ey) / ee))
        return math.hypot(px - ex * t, py - ey * t) - r

    return d


def polygon(pts):
    n = len(pts)

    def d(x, y):
        best = float("inf")
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            ee = ex * ex + ey * ey
            t = 0.0 if ee == 0 else max(0.0, min(1.0, (wx * ex + wy * ey) / ee))
            dx, dy = wx - ex * t, wy - ey * t
            dd = dx * dx + dy * dy
            if dd < best:
                best = dd
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        s = math.sqrt(best)
        return -s if inside else s

    return d


def ring(cx, cy, r, width):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - width / 2


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def outline(f, width):
    return lambda x, y: abs(f(x, y)) - width / 2


def grow(f, by):
    return lambda x, y: f(x, y) - by


def moved(f, dx, dy, sx=1.0, sy=1.0):
    """f drawn shifted by (dx, dy) and mirrored where a scale is -1."""
    return lambda x, y: f((x - dx) * sx, (y - dy) * sy)


def star_points(cx, cy, outer, inner, n=5, turn=-90.0):
    pts = []
    for k in range(2 * n):
        r = outer if k % 2 == 0 else inner
        a = math.radians(turn + k * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def vgrad(top, bottom, y0, y1):
    def c(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3))

    return c


def shade(rgb, k):
    return tuple(max(0.0, min(255.0, v * k)) for v in rgb)


WHITE = (255, 255, 255)
INK = (46, 38, 32)  # outlines: a warm dark brown
GOLD = (246, 190, 40)
RED = (226, 64, 52)
GREEN = (72, 178, 82)

# ---------------------------------------------------------------------------------------------
# Pictures. Each function draws into a new canvas; PICTURES says where it goes.


def panel(w, h, fill, edge, alpha=1.0):
    c = Canvas(w, h)
    c.fill(rbox(2, 2, w - 2, h - 2, 26), edge, alpha)
    c.fill(rbox(6, 6, w - 6, h - 6, 22), fill, alpha)
    c.fill(rbox(10, 8, w - 10, 20, 6), shade(fill, 1.06), alpha * 0.6)  # soft top light
    return c


def button(base):
    w = h = 96
    c = Canvas(w, h)
    c.fill(rbox(2, 4, w - 2, h - 2, 30), INK)
    c.fill(rbox(5, 7, w - 5, h - 5, 27), shade(base, 0.72))  # the lip below
    c.fill(rbox(5, 7, w - 5, h - 13, 27), vgrad(shade(base, 1.18), base, 7, h - 13))
    c.fill(rbox(14, 12, w - 14, 24, 6), WHITE, 0.28)
    return c


def bar(fill, edge):
    c = Canvas(48, 32)
    c.fill(rbox(1, 1, 47, 31, 15), edge)
    c.fill(rbox(4, 4, 44, 28, 12), vgrad(shade(fill, 1.15), fill, 4, 28))
    return c


def joystick_base():
    c = Canvas(256, 256)
    c.fill(circle(128, 128, 124), (20, 20, 24), 0.35)
    c.fill(ring(128, 128, 118, 6), WHITE, 0.55)
    for k in range(4):  # a chevron pointing out at each side
        a = k * math.pi / 2
        ux, uy = math.cos(a), math.sin(a)
        vx, vy = -uy, ux
        tip = (128 + ux * 104, 128 + uy * 104)
        l = (128 + ux * 88 + vx * 14, 128 + uy * 88 + vy * 14)
        r = (128 + ux * 88 - vx * 14, 128 + uy * 88 - vy * 14)
        c.fill(polygon([tip, l, r]), WHITE, 0.6)
    return c


def joystick_knob():
    c = Canvas(128, 128)
    c.fill(circle(64, 66, 60), (20, 20, 24), 0.35)  # shadow
    c.fill(circle(64, 62, 58), vgrad((250, 250, 250), (196, 200, 208), 4, 120))
    c.fill(ring(64, 62, 56, 3), INK, 0.5)
    c.fill(circle(64, 62, 30), (226, 228, 234))
    return c


def speaker(c, on):
    body = polygon([(14, 26), (24, 26), (36, 15), (36, 49), (24, 38), (14, 38)])
    c.fill(body, WHITE)
    if on:
        for r in (10, 18):
            arc = intersect(ring(36, 32, r, 4), lambda x, y: 40 - x)
            c.fill(arc, WHITE)
    else:
        c.fill(capsule(41, 24, 53, 40, 2.5), WHITE)
        c.fill(capsule(53, 24, 41, 40, 2.5), WHITE)


def sound_button(on):
    c = Canvas(64, 64)
    c.fill(circle(32, 32, 31), (30, 110, 50) if on else (110, 110, 116))
    c.fill(circle(32, 32, 28), (52, 150, 72) if on else (150, 150, 156))
    speaker(c, on)
    return c


def round_button(ground, draw):
    c = Canvas(64, 64)
    c.fill(circle(32, 32, 31), INK)
    c.fill(circle(32, 32, 28), vgrad(shade(ground, 1.15), ground, 4, 60))
    draw(c)
    return c


def pause_button():
    return round_button((70, 130, 210), lambda c: (c.fill(rbox(21, 18, 29, 46, 2), WHITE),
                                                   c.fill(rbox(35, 18, 43, 46, 2), WHITE)))


def close_button():
    return round_button(RED, lambda c: (c.fill(capsule(22, 22, 42, 42, 4), WHITE),
                                        c.fill(capsule(42, 22, 22, 42, 4), WHITE)))


def lock():
    c = Canvas(64, 64)
    shackle = intersect(ring(32, 26, 13, 6), lambda x, y: y - 30)
    c.fill(grow(shackle, 2), INK)
    c.fill(shackle, (196, 200, 210))
    c.fill(rbox(12, 26, 52, 58, 6), INK)
    c.fill(rbox(15, 29, 49, 55, 4), vgrad((252, 206, 70), (214, 150, 20), 29, 55))
    c.fill(union(circle(32, 39, 4.5), rbox(30, 40, 34, 49, 1)), INK)
    return c


def ad_mark():
    """A video screen with a play sign: the mark of a button that plays an advertisement."""
    c = Canvas(64, 64)
    c.fill(rbox(4, 12, 60, 52, 9), INK)
    c.fill(rbox(7, 15, 57, 49, 7), vgrad((255, 120, 90), (214, 60, 50), 15, 49))
    c.fill(polygon([(25, 21), (44, 32), (25, 43)]), WHITE)
    return c


def red_dot():
    c = Canvas(32, 32)
    c.fill(circle(16, 16, 15), WHITE)
    c.fill(circle(16, 16, 12), RED)
    c.fill(circle(13, 12, 4), WHITE, 0.35)
    return c


def tip_warning():
    c = Canvas(64, 64)
    tri = polygon([(32, 6), (60, 56), (4, 56)])
    c.fill(grow(tri, 2), INK)
    c.fill(tri, (252, 200, 40))
    c.fill(capsule(32, 22, 32, 38, 3.5), INK)
    c.fill(circle(32, 47, 3.8), INK)
    return c


def coin_into(c, cx, cy, r):
    c.fill(circle(cx, cy, r), INK)
    c.fill(circle(cx, cy, r - 3), (214, 146, 18))
    c.fill(circle(cx, cy, r - 7), vgrad((255, 222, 90), (240, 170, 30), cy - r, cy + r))
    c.fill(polygon(star_points(cx, cy, r * 0.45, r * 0.2)), (214, 146, 18))


def coin():
    c = Canvas(64, 64)
    coin_into(c, 32, 32, 30)
    return c


def tip_no_money():
    c = Canvas(64, 64)
    coin_into(c, 32, 32, 26)
    c.fill(ring(32, 32, 27, 6), RED)
    c.fill(capsule(14, 14, 50, 50, 3), RED)
    return c


def star():
    c = Canvas(64, 64)
    pts = star_points(32, 34, 30, 13)
    c.fill(grow(polygon(pts), 2), INK)
    c.fill(polygon(pts), vgrad((255, 230, 90), (244, 164, 20), 4, 62))
    return c


def hand(flip_x, flip_y):
    """A pointing hand, finger towards the lower right, mirrored into the four finger pictures."""
    c = Canvas(128, 128)
    finger = capsule(64, 64, 108, 108, 9)
    palm = rbox(22, 22, 72, 72, 16)
    thumb = capsule(30, 60, 52, 80, 8)
    knuckles = union(capsule(40, 70, 62, 92, 8), capsule(30, 78, 48, 96, 7))
    shape = union(finger, palm, thumb, knuckles)
    sx, sy = (-1.0 if flip_x else 1.0), (-1.0 if flip_y else 1.0)
    ox, oy = (128.0 if flip_x else 0.0), (128.0 if flip_y else 0.0)

    def m(f):
        return lambda x, y: f((x - ox) * sx, (y - oy) * sy)

    c.fill(m(grow(shape, 4)), INK)
    c.fill(m(shape), vgrad((255, 236, 216), (244, 200, 170), 20, 112))
    c.fill(m(capsule(40, 40, 58, 58, 5)), WHITE, 0.35)
    return c


def arrow(direction):
    c = Canvas(64, 64)
    pts = [(22, 4), (42, 4), (42, 32), (58, 32), (32, 60), (6, 32), (22, 32)]  # pointing down
    if direction == "right":
        pts = [(y, x) for (x, y) in pts]
    shape = polygon(pts)
    c.fill(grow(shape, 2.5), INK)
    c.fill(shape, vgrad((255, 186, 60), (240, 120, 20), 4, 60))
    return c


def guide_chevron():
    c = Canvas(64, 32)
    shape = polygon([(18, 4), (34, 4), (50, 16), (34, 28), (18, 28), (34, 16)])
    c.fill(shape, WHITE, 0.9)
    return c


def particle_dot():
    c = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 16.0
            if d < 1.0:
                c.blend(x, y, WHITE, (1.0 - d * d) ** 2)
    return c


def mine_map():
    w = h = 384
    c = Canvas(w, h)
    c.fill(rbox(0, 0, w, h, 24), INK)
    c.fill(rbox(6, 6, w - 6, h - 6, 20), vgrad((186, 150, 104), (128, 96, 64), 0, h))
    # Dig depths: darker bands further down the mine.
    for k, tone in enumerate(((150, 114, 76), (118, 88, 58), (92, 68, 46))):
        top = 190 + k * 56
        c.fill(rbox(14, top, w - 14, top + 50, 12), tone)
    # Ore spots in the bands.
    spots = [(60, 212, (200, 120, 80)), (150, 222, (200, 120, 80)), (290, 206, (180, 180, 190)),
             (96, 272, (180, 180, 190)), (250, 276, (250, 200, 60)), (330, 262, (200, 120, 80)),
             (70, 326, (250, 200, 60)), (190, 334, (120, 200, 230)), (300, 330, (250, 200, 60))]
    for x, y, tone in spots:
        c.fill(circle(x, y, 9), INK)
        c.fill(circle(x, y, 6.5), tone)
    # The yard above ground: buildings as roofs, a road joining them.
    road = union(capsule(40, 150, 344, 150, 9), capsule(192, 150, 192, 196, 9))
    c.fill(road, (222, 206, 170))
    for x0, tone in ((30, (70, 130, 210)), (112, (72, 178, 82)), (222, (226, 120, 52)), (300, (160, 96, 200))):
        c.fill(rbox(x0, 64, x0 + 56, 124, 8), INK)
        c.fill(rbox(x0 + 4, 68, x0 + 52, 120, 6), tone)
        c.fill(polygon([(x0 - 2, 70), (x0 + 28, 44), (x0 + 58, 70)]), INK)
        c.fill(polygon([(x0 + 4, 68), (x0 + 28, 49), (x0 + 52, 68)]), shade(tone, 0.8))
    # "You are here".
    pin = union(circle(192, 172, 11), polygon([(183, 177), (201, 177), (192, 194)]))
    c.fill(grow(pin, 2.5), INK)
    c.fill(pin, RED)
    c.fill(circle(192, 172, 4.5), WHITE)
    return c


# --- icons: a coloured tile with a white pictogram ------------------------------------------------

TILE = {"player": (70, 150, 220), "vehicle": (236, 140, 40), "assistant": (150, 100, 210),
        "money": (60, 170, 90), "converter": (90, 110, 130), "task": (52, 152, 180)}


def icon(kind, draw):
    c = Canvas(96, 96)
    ground = TILE[kind]
    c.fill(rbox(2, 2, 94, 94, 20), INK)
    c.fill(rbox(5, 5, 91, 91, 17), vgrad(shade(ground, 1.2), shade(ground, 0.85), 5, 91))
    draw(c)
    return c


def ink_fill(c, f, colour=WHITE):
    """A pictogram shape with a thin dark edge, so it reads on every tile."""
    c.fill(grow(f, 2), INK, 0.55)
    c.fill(f, colour)


def speed_lines(c, x, y):
    for k in range(3):
        ink_fill(c, capsule(x, y + k * 12, x + 14 - k * 3, y + k * 12, 2.5))


def boot(c):
    ink_fill(c, union(rbox(40, 24, 60, 62, 6), rbox(40, 50, 80, 70, 10)))
    speed_lines(c, 16, 38)


def wheel(c):
    ink_fill(c, ring(56, 50, 22, 8))
    ink_fill(c, circle(56, 50, 6))
    for k in range(4):
        a = k * math.pi / 4
        ink_fill(c, capsule(56 - 18 * math.cos(a), 50 - 18 * math.sin(a), 56 + 18 * math.cos(a),
                            50 + 18 * math.sin(a), 2))
    speed_lines(c, 12, 38)


def crystal_shape(cx, cy, s):
    return polygon([(cx, cy - 30 * s), (cx + 20 * s, cy - 8 * s), (cx + 12 * s, cy + 28 * s),
                    (cx - 12 * s, cy + 28 * s), (cx - 20 * s, cy - 8 * s)])


def crystal(c, spark=False):
    ink_fill(c, crystal_shape(48, 48, 1.0), (170, 230, 255))
    c.fill(polygon([(48, 18), (56, 40), (48, 76), (40, 40)]), WHITE, 0.6)
    if spark:
        ink_fill(c, polygon(star_points(74, 24, 12, 4, 4)))


def magnet(c):
    arc = intersect(ring(48, 46, 21, 14), lambda x, y: y - 46)
    legs = union(rbox(20, 44, 34, 72, 2), rbox(62, 44, 76, 72, 2))
    ink_fill(c, union(arc, legs))
    c.fill(union(rbox(20, 62, 34, 72, 2), rbox(62, 62, 76, 72, 2)), RED)


def backpack(c):
    ink_fill(c, rbox(24, 26, 72, 78, 12))
    c.fill(outline(intersect(circle(48, 28, 11), lambda x, y: y - 28), 5), INK, 0.7)
    c.fill(capsule(38, 52, 58, 52, 3), INK, 0.7)
    c.fill(capsule(48, 42, 48, 62, 3), INK, 0.7)


def robot(c, cx, cy, s=1.0):
    ink_fill(c, rbox(cx - 22 * s, cy - 16 * s, cx + 22 * s, cy + 18 * s, 8 * s))
    ink_fill(c, capsule(cx, cy - 16 * s, cx, cy - 26 * s, 2 * s))
    ink_fill(c, circle(cx, cy - 28 * s, 4 * s))
    c.fill(circle(cx - 9 * s, cy, 5 * s), INK)
    c.fill(circle(cx + 9 * s, cy, 5 * s), INK)


def up_arrow_shape(cx, top, s=1.0):
    return polygon([(cx, top), (cx + 14 * s, top + 16 * s), (cx + 6 * s, top + 16 * s), (cx + 6 * s, top + 34 * s),
                    (cx - 6 * s, top + 34 * s), (cx - 6 * s, top + 16 * s), (cx - 14 * s, top + 16 * s)])


def robot_star(c):
    robot(c, 44, 54)
    ink_fill(c, polygon(star_points(72, 26, 14, 6)), GOLD)


def robot_up(c):
    robot(c, 42, 54)
    ink_fill(c, up_arrow_shape(74, 14, 0.9), (120, 230, 120))


def drill(c):
    cone = polygon([(28, 22), (68, 22), (48, 80)])
    ink_fill(c, cone, (220, 226, 236))
    for k in range(3):
        y = 34 + k * 13
        c.fill(capsule(32 + k * 5, y, 62 - k * 5, y + 6, 2), INK, 0.6)
    ink_fill(c, rbox(36, 12, 60, 24, 3))


def depth(c):
    for k in range(3):
        c.fill(rbox(16, 56 + k * 10, 80, 62 + k * 10, 3), INK, 0.25 + 0.2 * k)
    ink_fill(c, moved(up_arrow_shape(0, 0), 48, 84, 1.0, -1.0))


def coins(c):
    for k in range(3):
        y = 66 - k * 12
        ink_fill(c, rbox(20, y - 8, 60, y + 8, 8), GOLD)
    ink_fill(c, union(capsule(62, 28, 82, 28, 4), capsule(72, 18, 72, 38, 4)))


def gear_shape(cx, cy, r):
    parts = [circle(cx, cy, r)]
    for k in range(8):
        a = k * math.pi / 4
        parts.append(capsule(cx, cy, cx + (r + 4) * math.cos(a), cy + (r + 4) * math.sin(a), 6))
    return subtract(union(*parts), circle(cx, cy, r * 0.4))


def gear(c):
    ink_fill(c, gear_shape(48, 48, 22))


def pickaxe(c):
    head = intersect(ring(48, 58, 34, 10), lambda x, y: y - 44)
    ink_fill(c, head, (210, 216, 226))
    ink_fill(c, capsule(48, 30, 48, 82, 5), (196, 140, 80))


def house(c):
    ink_fill(c, polygon([(48, 14), (82, 42), (14, 42)]))
    ink_fill(c, rbox(22, 40, 74, 80, 4))


def house_up(c):
    house(c)
    c.fill(up_arrow_shape(48, 44, 0.9), TILE["task"])


def house_robot(c):
    house(c)
    robot(c, 48, 64, 0.45)


def flag(c):
    ink_fill(c, capsule(30, 18, 30, 80, 3.5))
    ink_fill(c, polygon([(32, 18), (76, 30), (32, 44)]), RED)


def double_up(c):
    for k in range(2):
        y = 20 + k * 22
        ink_fill(c, polygon([(48, y), (74, y + 22), (64, y + 28), (48, y + 14), (32, y + 28), (22, y + 22)]))
    speed_lines(c, 14, 62)


# Location -> (file under assets/, drawing function, nine-slice borders or None, what it is).
PICTURES = {}


def picture(location, path, draw, border=None, what=""):
    PICTURES[location] = (path, draw, border, what)


def _register():
    g = "GameImg/"
    picture("GameImg_panel", g + "panel.png", lambda: panel(96, 96, (250, 240, 220), INK), (32, 32, 32, 32),
            "light panel of the screens")
    picture("GameImg_panelDark", g + "panelDark.png", lambda: panel(96, 96, (30, 32, 40), (12, 12, 16), 0.78),
            (32, 32, 32, 32), "dark translucent panel (HUD bars, tips)")
    for name, base, what in (("btnGreen", GREEN, "green button"), ("btnYellow", (250, 186, 40), "yellow button"),
                             ("btnBlue", (70, 130, 210), "blue button"), ("btnRed", RED, "red button"),
                             ("btnGrey", (150, 150, 156), "grey button (not affordable, not ready)")):
        picture("GameImg_" + name, g + name + ".png", lambda b=base: button(b), (36, 36, 36, 36), what)
    picture("GameImg_barBg", g + "barBg.png", lambda: bar((60, 50, 44), INK), (16, 16, 16, 16), "progress bar ground")
    picture("GameImg_barFill", g + "barFill.png", lambda: bar((120, 210, 80), (40, 110, 40)), (16, 16, 16, 16),
            "progress bar fill")
    picture("Icon_joystick_base", "Icon/joystick_base.png", joystick_base, None, "on-screen stick: base")
    picture("Icon_joystick_knob", "Icon/joystick_knob.png", joystick_knob, None, "on-screen stick: knob")
    picture("GameImg_btnSoundOn", g + "btnSoundOn.png", lambda: sound_button(True), None, "sound on")
    picture("GameImg_btnSoundOff", g + "btnSoundOff.png", lambda: sound_button(False), None, "sound off")
    picture("GameImg_btnPause", g + "btnPause.png", pause_button, None, "pause button")
    picture("GameImg_btnClose", g + "btnClose.png", close_button, None, "close button")
    picture("Icon_lock", "Icon/lock.png", lock, None, "lock mark")
    picture("Icon_reddot", "Icon/reddot.png", red_dot, None, "red dot on buttons")
    picture("Icon_ad", "Icon/ad.png", ad_mark, None, "advertisement mark on buttons that play one")
    picture("Icon_tip0", "Icon/tip0.png", tip_warning, None, "worker tip icon 0: warning")
    picture("Icon_tip1", "Icon/tip1.png", tip_no_money, None, "worker tip icon 1: not enough money")
    for name, fx, fy, where in (("RightDown", False, False, "lower right"), ("LeftDown", True, False, "lower left"),
                                ("RightUp", False, True, "upper right"), ("LeftUp", True, True, "upper left")):
        stem = "hand_" + name[0].lower() + name[1:]
        picture("Icon_" + stem, "Icon/" + stem + ".png", lambda a=fx, b=fy: hand(a, b), None,
                "tutorial hand, finger to the " + where)
    picture("GameImg_arrowDown", g + "arrowDown.png", lambda: arrow("down"), None, "guide arrow pointing down")
    picture("GameImg_arrowRight", g + "arrowRight.png", lambda: arrow("right"), None, "guide arrow pointing right")
    picture("GameImg_guideLine", g + "guideLine.png", guide_chevron, None,
            "guide line texture: one chevron pointing along +x, tiles along x")
    picture("GameImg_particleDot", g + "particleDot.png", particle_dot, None, "soft particle dot")
    picture("Icon_coin", "Icon/coin.png", coin, None, "coin (money)")
    picture("Icon_star", "Icon/star.png", star, None, "star")
    picture("Icon_map", "Icon/map.png", mine_map, None, "the mine map of the map layer")
    upgrades = {1: ("player", boot, "worker speed"), 2: ("vehicle", wheel, "vehicle speed"),
                3: ("vehicle", lambda c: crystal(c, True), "crystal drill damage"),
                4: ("vehicle", magnet, "collect range"), 5: ("player", backpack, "worker capacity"),
                6: ("assistant", robot_star, "super assistant"), 7: ("assistant", robot_up, "assistant upgrade"),
                8: ("vehicle", drill, "drill damage"), 9: ("vehicle", depth, "dig depth, ore generator"),
                10: ("money", coins, "more money"), 11: ("converter", gear, "converter speed and capacity")}
    for n, (kind, draw, what) in upgrades.items():
        picture(f"Icon_ico_upgrade{n}", f"Icon/ico_upgrade{n}.png", lambda k=kind, d=draw: icon(k, d), None,
                "upgrade icon: " + what)
    tasks = {2: (pickaxe, "mine ore"), 3: (house_up, "player upgrade building"),
             4: (house_robot, "assistant building"), 5: (lambda c: crystal(c), "mine crystal"),
             6: (gear, "converter"), 7: (flag, "new area, level entrance"), 8: (double_up, "upgrade speed")}
    for n, (draw, what) in tasks.items():
        picture(f"Icon_ico_task{n}", f"Icon/ico_task{n}.png", lambda d=draw: icon("task", d), None, "task icon: " + what)


_register()


def render(location):
    path, draw, border, _ = PICTURES[location]
    canvas = draw()
    return png(canvas, border), (canvas.w, canvas.h)


DOC_HEAD = """# The UI pictures

Drawn by `tools/pics/picgen.py` (run it after changing a picture; a test fails when a committed file
differs from what it draws). Screen templates name a picture by its location in the field "sprite"
of an `Image`. Nine-slice pictures carry their borders in the PNG: give their images `"type": 1`
(sliced) and any size, and the corners keep their size. Sizes are pixels, which are canvas units.

"""


def doc_table():
    lines = ["| Location | File | Size | Borders (left, bottom, right, top) | What |", "| --- | --- | --- | --- | --- |"]
    for location, (path, draw, border, what) in PICTURES.items():
        c = draw()
        b = ", ".join(str(v) for v in border) if border else "-"
        lines.append(f"| \"{location}\" | `assets/{path}` | {c.w} x {c.h} | {b} | {what} |")
    return "\n".join(lines) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets"), help="the assets folder")
    parser.add_argument("--only", action="append", help="make only these pictures (location or file stem)")
    parser.add_argument("--check", action="store_true", help="compare with the files instead of writing")
    parser.add_argument("--list", action="store_true", help="print the pictures with size and borders")
    parser.add_argument("--doc", help="write the Markdown table of pictures to this file")
    args = parser.parse_args()

    if args.doc:
        with open(args.doc, "w", encoding="utf-8") as f:
            f.write(DOC_HEAD + doc_table())
        return 0
    names = list(PICTURES)
    if args.only:
        stems = {os.path.splitext(os.path.basename(PICTURES[n][0]))[0]: n for n in names}
        unknown = [o for o in args.only if o not in PICTURES and o not in stems]
        if unknown:
            print("unknown pictures: " + ", ".join(unknown), file=sys.stderr)
            return 2
        names = [o if o in PICTURES else stems[o] for o in args.only]
    differ = 0
    for name in names:
        data, size = render(name)
        path = os.path.join(args.out, PICTURES[name][0])
        if args.list:
            border = PICTURES[name][2]
            print(f"{name:24s} {size[0]:4d} x {size[1]:<4d} {'border ' + str(border) if border else ''}")
        else:
            differ += write_or_check(path, data, args.check)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
