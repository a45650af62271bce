#!/usr/bin/env python3
"""Draws the economy's curve from a scripted-player run: money and account level over game time.

Usage: tools/balance/plot.py LOG [OUT.svg]
LOG is the console output of `orefield --headless --autoplay ...`; its progress lines read
"autoplay: T s, step S, money M, level L". The tutorial's steps are marked where they change.
"""
import re
import sys

LINE = re.compile(r"autoplay: (\d+) s, step (\d+), money (-?\d+), level (\d+)")


def read(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for text in f:
            m = LINE.search(text)
            if m:
                rows.append(tuple(int(g) for g in m.groups()))
    return rows


def svg(rows, width=900, height=420):
    left, right, top, bottom = 70, 60, 30, 50
    w, h = width - left - right, height - top - bottom
    t_max = max(r[0] for r in rows) or 1
    m_max = max(max(r[2] for r in rows), 1)
    l_max = max(max(r[3] for r in rows), 1)
    x = lambda t: left + w * t / t_max
    ym = lambda m: top + h - h * m / m_max
    yl = lambda lv: top + h - h * lv / (l_max + 1)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" font-family="sans-serif" font-size="12">',
           f'<rect width="{width}" height="{height}" fill="white"/>',
           f'<line x1="{left}" y1="{top + h}" x2="{left + w}" y2="{top + h}" stroke="black"/>',
           f'<line x1="{left}" y1="{top}" x2="{left}" y2="{top + h}" stroke="black"/>',
           f'<line x1="{left + w}" y1="{top}" x2="{left + w}" y2="{top + h}" stroke="black"/>']
    for i in range(6):
        t = t_max * i / 5
        out.append(f'<text x="{x(t):.0f}" y="{top + h + 16}" text-anchor="middle">{t / 60:.0f} min</text>')
        m = m_max * i / 5
        out.append(f'<text x="{left - 6}" y="{ym(m) + 4:.0f}" text-anchor="end">{m:.0f}</text>')
    for lv in range(1, l_max + 1):
        out.append(f'<text x="{left + w + 6}" y="{yl(lv) + 4:.0f}">L{lv}</text>')
    prev = None
    for t, step, _, _ in rows:
        if step != prev and step:
            out.append(f'<line x1="{x(t):.1f}" y1="{top}" x2="{x(t):.1f}" y2="{top + h}" stroke="#ddd"/>')
            out.append(f'<text x="{x(t) + 2:.1f}" y="{top + h - 6}" font-size="9" fill="#888" transform="rotate(-90 {x(t) + 2:.1f} {top + h - 6})">{step}</text>')
        prev = step
    money = " ".join(f"{x(t):.1f},{ym(m):.1f}" for t, _, m, _ in rows)
    level = " ".join(f"{x(t):.1f},{yl(lv):.1f}" for t, _, _, lv in rows)
    out.append(f'<polyline points="{money}" fill="none" stroke="#c08000" stroke-width="2"/>')
    out.append(f'<polyline points="{level}" fill="none" stroke="#2060c0" stroke-width="2" stroke-dasharray="5,3"/>')
    out.append(f'<text x="{left + 8}" y="{top + 14}" fill="#c08000">money (left)</text>')
    out.append(f'<text x="{left + 8}" y="{top + 30}" fill="#2060c0">account level (right)</text>')
    out.append(f'<text x="{left + w / 2}" y="{height - 8}" text-anchor="middle">game time; grey lines: tutorial steps</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    rows = read(sys.argv[1])
    if not rows:
        sys.exit(f"{sys.argv[1]}: no progress lines")
    target = sys.argv[2] if len(sys.argv) > 2 else "docs/balance.svg"
    with open(target, "w", encoding="utf-8") as f:
        f.write(svg(rows))
    print(f"{target}: {len(rows)} points, {rows[-1][0]} s")


if __name__ == "__main__":
    main()
