#!/usr/bin/env python3
"""Synthesizes every sound clip of the game into assets/Sounds as 16-bit mono WAV at 22050 Hz.

The output is deterministic: noise comes from seeded generators and nothing reads the clock, so
running the tool again rewrites the same bytes (on the same platform). Only the standard library is used.

    tools/sfx/sfxgen.py                 write every clip into assets/Sounds
    tools/sfx/sfxgen.py --only click    write one clip
    tools/sfx/sfxgen.py --check         compare the committed files with what the tool makes
    tools/sfx/sfxgen.py --list          print the clips with their length

Clips that loop ("loop": True) wrap around seamlessly: periodic parts use whole periods of the
loop's length, notes are mixed circularly and noise is cross-faded across the seam.
"""

import argparse
import io
import math
import os
import random
import sys
import wave
import zlib

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from generated import write_or_check  # noqa: E402

RATE = 22050
TAU = 2.0 * math.pi


# ---------------------------------------------------------------------------------------------
# Building blocks. A sound is a list of floats at RATE; most levels stay within [-1, 1].

def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def rng(name):
    """A generator seeded by the clip's name (crc32, not hash(): that one changes per process)."""
    return random.Random(zlib.crc32(name.encode("utf-8")))


def mix(dest, src, at_seconds=0.0, gain=1.0, wrap=False):
    """Add src into dest starting at a time; with wrap the overflow continues at the start."""
    start = samples(at_seconds)
    n = len(dest)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dest[j] += v * gain


def envelope(n, attack, release, hold_level=1.0):
    """Linear attack from 0, hold, linear release to 0 at the end (times in seconds)."""
    a = max(1, samples(attack))
    r = max(1, samples(release))
    out = []
    for i in range(n):
        if i < a:
            e = i / a
        elif i >= n - r:
            e = max(0.0, (n - i) / r)
        else:
            e = 1.0
        out.append(e * hold_level)
    return out


def decay(n, seconds):
    """Exponential decay to 1/e after `seconds`."""
    k = 1.0 / (seconds * RATE)
    return [math.exp(-i * k) for i in range(n)]


def times(a, b):
    return [x * y for x, y in zip(a, b)]


def sine(freq, seconds, phase=0.0):
    n = samples(seconds)
    w = TAU * freq / RATE
    return [math.sin(phase + w * i) for i in range(n)]


def sweep(f0, f1, seconds, curve=1.0):
    """A sine gliding from f0 to f1 (curve > 1 lingers near f0)."""
    n = samples(seconds)
    out = []
    phase = 0.0
    for i in range(n):
        t = (i / max(1, n - 1)) ** curve
        f = f0 + (f1 - f0) * t
        phase += TAU * f / RATE
        out.append(math.sin(phase))
    return out


def additive(freq, seconds, partials, vibrato=(0.0, 0.0)):
    """Sum of harmonics [(multiple, level, decay seconds or None)], skipping those above Nyquist."""
    n = samples(seconds)
    out = [0.0] * n
    vib_rate, vib_depth = vibrato
    for mult, level, dec in partials:
        f = freq * mult
        if f >= RATE / 2 - 200:
            continue
        k = 1.0 / (dec * RATE) if dec else 0.0
        w = TAU * f / RATE
        for i in range(n):
            ph = w * i
            if vib_depth:
                ph += vib_depth * mult * math.sin(TAU * vib_rate * i / RATE)
            out[i] += level * math.sin(ph) * (math.exp(-i * k) if k else 1.0)
    return out


def saw_partials(count, brightness=1.0):
    return [(k, brightness ** (k - 1) / k, None) for k in range(1, count + 1)]


def noise(name_rng, seconds):
    n = samples(seconds)
    return [name_rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff):
    """One-pole low-pass."""
    a = math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, []
    for v in x:
        y = (1.0 - a) * v + a * y
        out.append(y)
    return out


def lowpass_loop(x, cutoff):
    """Low-pass of a loop, filtered as if it had been playing forever (no start-up transient at the seam)."""
    return lowpass(x + x, cutoff)[len(x):]


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, low)]


def bandpass(x, centre, q):
    """RBJ band-pass biquad (constant 0 dB peak gain)."""
    w0 = TAU * centre / RATE
    alpha = math.sin(w0) / (2.0 * q)
    b0, b1, b2 = alpha, 0.0, -alpha
    a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w0), 1.0 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for v in x:
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out.append(y)
    return out


def crossfade_loop(x, loop_seconds):
    """Fold a sound longer than the loop into a seamless loop: the part past the end fades into the start."""
    n = samples(loop_seconds)
    extra = len(x) - n
    assert extra > 0, "crossfade_loop needs material past the loop's end"
    out = x[:n]
    for i in range(extra):
        t = i / extra
        out[i] = x[i] * math.sqrt(t) + x[n + i] * math.sqrt(1.0 - t)
    return out


def fade_edges(x, fade_in=0.003, fade_out=0.02):
    n = len(x)
    a, r = samples(fade_in), samples(fade_out)
    for i in range(min(a, n)):
        x[i] *= i / a
    for i in range(min(r, n)):
        x[n - 1 - i] *= i / r
    return x


def normalize(x, peak):
    top = max(1e-9, max(abs(v) for v in x))
    return [v * peak / top for v in x]


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---------------------------------------------------------------------------------------------
# Instruments.

def bell(freq, seconds, brightness=1.0):
    """A small metal bell: inharmonic partials, the high ones dying first."""
    parts = [(1.0, 1.0, seconds * 0.45), (2.0, 0.45 * brightness, seconds * 0.25),
             (2.76, 0.35 * brightness, seconds * 0.18), (5.4, 0.18 * brightness, seconds * 0.08)]
    x = additive(freq, seconds, parts)
    return fade_edges(x, 0.001, 0.01)


def pluck(freq, seconds, bright=0.6):
    """A soft plucked note: harmonics that decay faster the higher they are."""
    parts = [(k, bright ** (k - 1) / k, max(0.05, 0.5 / k)) for k in range(1, 7)]
    x = additive(freq, seconds, parts)
    return fade_edges(x, 0.004, 0.03)


def soft_pad(freq, seconds):
    x = additive(freq, seconds, [(1, 1.0, None), (2, 0.25, None), (3, 0.08, None)], vibrato=(5.0, 0.004))
    return times(x, envelope(len(x), 0.25, 0.4))


def bass_note(freq, seconds):
    x = additive(freq, seconds, [(1, 1.0, 0.6), (2, 0.35, 0.3), (3, 0.12, 0.2)])
    return fade_edges(times(x, envelope(len(x), 0.01, 0.06)), 0.002, 0.02)


def kick(seconds=0.18):
    x = sweep(130.0, 45.0, seconds, curve=0.5)
    return fade_edges(times(x, decay(len(x), 0.05)), 0.001, 0.01)


def hat(r, seconds=0.035):
    x = highpass(noise(r, seconds), 6000.0)
    return fade_edges(times(x, decay(len(x), 0.012)), 0.0005, 0.005)


def snap(r, seconds=0.09):
    x = bandpass(noise(r, seconds), 1800.0, 1.2)
    return fade_edges(times(x, decay(len(x), 0.03)), 0.0005, 0.01)


# ---------------------------------------------------------------------------------------------
# The clips. Each returns a list of floats; CLIPS below gives the peak level and whether it loops.

def clip_click(name):
    x = times(sine(1760.0, 0.035), decay(samples(0.035), 0.008))
    tick = times(highpass(noise(rng(name), 0.006), 3000.0), decay(samples(0.006), 0.0015))
    mix(x, tick, 0.0, 0.5)
    return fade_edges(x, 0.0005, 0.005)


def clip_get_money(name):
    out = silence(0.6)
    mix(out, bell(midi(83), 0.25), 0.0, 0.8)   # B5
    mix(out, bell(midi(88), 0.5), 0.07, 1.0)   # E6
    return out


def clip_get_exp(name):
    out = silence(0.55)
    for k, note in enumerate((76, 79, 84)):  # E5 G5 C6
        mix(out, bell(midi(note), 0.35, 0.6), 0.06 * k, 0.7 + 0.15 * k)
    return out


def clip_get_item(name):
    out = silence(0.8)
    shimmer = times(sweep(600.0, 1800.0, 0.35, curve=0.7), envelope(samples(0.35), 0.05, 0.2))
    mix(out, shimmer, 0.0, 0.35)
    for k, note in enumerate((84, 88, 91, 96)):  # C6 E6 G6 C7
        mix(out, bell(midi(note), 0.4, 0.5), 0.05 + 0.05 * k, 0.5)
    return out


def clip_tractor_start(name):
    seconds = 1.1
    n = samples(seconds)
    out = [0.0] * n
    phase = 0.0
    r = rng(name)
    for i in range(n):
        t = i / n
        # The engine turns over (stuttering) and catches, rising to idle.
        f = 35.0 + 40.0 * min(1.0, t * 1.6) + 6.0 * math.sin(TAU * 9.0 * t)
        phase += TAU * f / RATE
        chug = 0.6 + 0.4 * math.sin(TAU * 14.0 * t * (0.4 + t))
        v = sum(math.sin(phase * k) / k for k in range(1, 9))
        out[i] = v * chug
    out = lowpass(out, 900.0)
    rumble = lowpass(noise(r, seconds), 300.0)
    mix(out, rumble, 0.0, 0.8)
    return fade_edges(times(out, envelope(n, 0.05, 0.35)), 0.002, 0.05)


def clip_ore_change(name):
    r = rng(name)
    crack = times(bandpass(noise(r, 0.25), 2500.0, 0.9), decay(samples(0.25), 0.035))
    thump = times(sweep(160.0, 60.0, 0.2), decay(samples(0.2), 0.05))
    out = silence(0.3)
    mix(out, thump, 0.0, 0.9)
    mix(out, crack, 0.0, 1.0)
    mix(out, times(bandpass(noise(r, 0.12), 1200.0, 1.5), decay(samples(0.12), 0.02)), 0.05, 0.5)
    return fade_edges(out, 0.0005, 0.03)


def clip_resource_in(name):
    x = times(sweep(500.0, 1100.0, 0.11, curve=0.6), envelope(samples(0.11), 0.004, 0.06))
    return fade_edges(x, 0.001, 0.01)


def clip_resource_out(name):
    x = times(sweep(1000.0, 480.0, 0.11, curve=0.6), envelope(samples(0.11), 0.004, 0.06))
    return fade_edges(x, 0.001, 0.01)


def clip_building_cost(name):
    out = silence(0.18)
    mix(out, bell(midi(93), 0.16, 1.2), 0.0, 0.8)  # A6, a dropped coin
    mix(out, times(highpass(noise(rng(name), 0.01), 4000.0), decay(samples(0.01), 0.002)), 0.0, 0.3)
    return out


def clip_icon_show(name):
    r = rng(name)
    whoosh = times(bandpass(noise(r, 0.3), 1500.0, 0.8), envelope(samples(0.3), 0.15, 0.15))
    out = silence(0.55)
    mix(out, whoosh, 0.0, 0.5)
    mix(out, bell(midi(86), 0.3, 0.7), 0.17, 0.8)  # D6
    return out


def clip_win(name):
    out = silence(1.9)
    for k, note in enumerate((60, 64, 67)):  # C4 E4 G4 climbing
        mix(out, pluck(midi(note + 12), 0.35), 0.13 * k, 0.8)
    # The held C major chord with a bell on top.
    for note in (72, 76, 79, 84):
        mix(out, times(additive(midi(note), 1.4, [(1, 1.0, 0.7), (2, 0.3, 0.3), (3, 0.12, 0.2)]),
                       envelope(samples(1.4), 0.01, 0.5)), 0.42, 0.35)
    mix(out, bell(midi(96), 1.0, 0.6), 0.42, 0.4)
    mix(out, kick(), 0.42, 0.5)
    return fade_edges(out, 0.001, 0.1)


def clip_fail(name):
    out = silence(1.3)
    for k, note in enumerate((67, 63, 60)):  # G4 Eb4 C4 falling
        mix(out, pluck(midi(note), 0.5, 0.5), 0.22 * k, 0.8)
    low = times(additive(midi(48), 0.7, [(1, 1.0, 0.5), (2, 0.3, 0.3)]), envelope(samples(0.7), 0.02, 0.4))
    mix(out, low, 0.6, 0.5)
    return fade_edges(out, 0.001, 0.1)


def clip_vehicle_change(name):
    r = rng(name)
    out = silence(0.32)
    clunk = times(lowpass(noise(r, 0.08), 700.0), decay(samples(0.08), 0.02))
    mix(out, clunk, 0.0, 1.6)
    mix(out, times(sweep(220.0, 110.0, 0.08), decay(samples(0.08), 0.03)), 0.0, 0.6)
    beep = times(sine(1320.0, 0.09), envelope(samples(0.09), 0.005, 0.04))
    mix(out, beep, 0.12, 0.35)
    mix(out, times(sine(1760.0, 0.09), envelope(samples(0.09), 0.005, 0.04)), 0.2, 0.3)
    return fade_edges(out, 0.0005, 0.02)


# Loops: the length is the loop; everything periodic fits a whole number of periods into it.

def step(r):
    thud = times(lowpass(noise(r, 0.09), 350.0), decay(samples(0.09), 0.025))
    crunch = times(bandpass(noise(r, 0.05), 2600.0, 1.0), decay(samples(0.05), 0.012))
    out = silence(0.1)
    mix(out, thud, 0.0, 2.5)
    mix(out, crunch, 0.005, 0.35)
    return fade_edges(out, 0.001, 0.01)


def clip_footsteps(name):
    r = rng(name)
    out = silence(0.8)
    mix(out, step(r), 0.0, 1.0, wrap=True)
    mix(out, step(r), 0.4, 0.85, wrap=True)
    return out


def clip_tractor_drill(name):
    loop = 1.2
    n = samples(loop)
    out = [0.0] * n
    base, lfo = 110.0, 5.0  # 132 and 6 whole cycles per loop
    for k in range(1, 25):
        level = 1.0 / k
        for i in range(n):
            t = i / RATE
            ph = TAU * base * k * t + 0.6 * k * math.sin(TAU * lfo * t) / lfo
            out[i] += level * math.sin(ph)
    out = lowpass_loop(lowpass_loop(out, 1400.0), 2200.0)
    # A grinding bite, pulsing ten times a second, cross-faded so its noise loops.
    r = rng(name)
    extra = 0.15
    grind = bandpass(noise(r, loop + extra), 2100.0, 1.4)
    grind = [v * (0.55 + 0.45 * math.sin(TAU * 10.0 * i / RATE)) for i, v in enumerate(grind)]
    grind = crossfade_loop(grind, loop)
    mix(out, grind, 0.0, 0.9)
    return out


def clip_vacuum_cleaner(name):
    loop = 1.5
    r = rng(name)
    extra = 0.25
    air = bandpass(noise(r, loop + extra), 900.0, 0.6)
    air = crossfade_loop(lowpass(air, 3000.0), loop)
    n = len(air)
    whine = [0.0] * n
    for i in range(n):
        t = i / RATE
        # 1200 Hz whine with a 4 Hz wobble (1800 and 6 whole cycles), 100 Hz motor (150 cycles).
        whine[i] = (0.12 * math.sin(TAU * 1200.0 * t + 0.8 * math.sin(TAU * 4.0 * t))
                    + 0.25 * math.sin(TAU * 100.0 * t) + 0.08 * math.sin(TAU * 200.0 * t))
    return [a * 1.6 + w for a, w in zip(air, whine)]


def clip_tractor_crystal(name):
    loop = 1.6
    n = samples(loop)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        trem = 0.7 + 0.3 * math.sin(TAU * 5.0 * t)  # 8 cycles
        chord = (math.sin(TAU * 660.0 * t) + 0.7 * math.sin(TAU * 880.0 * t) + 0.4 * math.sin(TAU * 1320.0 * t))
        engine = sum(math.sin(TAU * 75.0 * k * t) / k for k in range(1, 7))  # 120 cycles
        out[i] = 0.18 * trem * chord + 0.35 * engine
    out = lowpass_loop(out, 3500.0)
    r = rng(name)
    for k in range(8):  # sparkles, placed around the loop
        note = r.choice((96, 98, 100, 103))
        mix(out, bell(midi(note), 0.25, 0.5), k * loop / 8 + r.uniform(0.0, 0.08), 0.22, wrap=True)
    return out


def clip_converter(name):
    loop = 2.0
    n = samples(loop)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        hum = sum(math.sin(TAU * 60.0 * k * t) / (k * k) for k in range(1, 6))  # 120 cycles
        out[i] = 0.4 * hum * (0.85 + 0.15 * math.sin(TAU * 2.0 * t))
    r = rng(name)
    for k in range(4):  # a press every half second, with a puff of steam between
        clank = additive(180.0 + 20.0 * (k % 2), 0.2, [(1, 1.0, 0.04), (2.3, 0.6, 0.03), (3.9, 0.4, 0.02)])
        mix(out, fade_edges(clank, 0.0005, 0.01), k * 0.5, 0.5, wrap=True)
        puff = times(highpass(noise(r, 0.18), 2500.0), envelope(samples(0.18), 0.03, 0.12))
        mix(out, puff, k * 0.5 + 0.22, 0.25, wrap=True)
    return out


# Background music: 12 bars at 120 beats a minute (24 s), C major, mixed circularly so it loops.

BEAT = 0.5
CHORDS = {  # root (MIDI) and chord tones
    "C": (48, (60, 64, 67)), "G": (43, (59, 62, 67)), "Am": (45, (60, 64, 69)), "F": (41, (60, 65, 69)),
}
PROGRESSION = ["C", "G", "Am", "F", "C", "G", "F", "G", "Am", "F", "G", "C"]
MELODY = [  # per bar: (beat, length in beats, note)
    [(0, 1, 76), (1, 1, 79), (2, 0.5, 76), (2.5, 0.5, 74), (3, 1, 72)],
    [(0, 1, 74), (1, 0.5, 71), (1.5, 0.5, 74), (2, 2, 79)],
    [(0, 1, 72), (1, 1, 76), (2, 1, 81), (3, 1, 79)],
    [(0, 1.5, 77), (1.5, 0.5, 76), (2, 1, 74), (3, 1, 72)],
    [(0, 0.5, 76), (0.5, 0.5, 77), (1, 1, 79), (2, 1, 84), (3, 1, 79)],
    [(0, 1, 83), (1, 0.5, 81), (1.5, 0.5, 79), (2, 2, 74)],
    [(0, 1, 81), (1, 1, 79), (2, 1, 77), (3, 1, 81)],
    [(0, 3, 79)],
    [(0, 1, 76), (1, 1, 72), (2, 1, 76), (3, 1, 81)],
    [(0, 1, 77), (1, 1, 81), (2, 1.5, 84), (3.5, 0.5, 81)],
    [(0, 1, 79), (1, 0.5, 77), (1.5, 0.5, 76), (2, 1, 74), (3, 1, 71)],
    [(0, 3, 72), (3, 1, 67)],
]


def clip_bgm(name):
    bars = len(PROGRESSION)
    bar_seconds = 4 * BEAT
    out = silence(bars * bar_seconds)
    r = rng(name)
    for b, chord in enumerate(PROGRESSION):
        t0 = b * bar_seconds
        root, tones = CHORDS[chord]
        for note in tones:
            mix(out, soft_pad(midi(note), bar_seconds + 0.3), t0, 0.07, wrap=True)
        for beat, length, note in ((0, 1.5, root), (1.5, 0.5, root), (2, 1, root + 7), (3, 1, root + 12)):
            mix(out, bass_note(midi(note), length * BEAT), t0 + beat * BEAT, 0.32, wrap=True)
        for beat, length, note in MELODY[b]:
            mix(out, pluck(midi(note), length * BEAT + 0.35), t0 + beat * BEAT, 0.3, wrap=True)
            # A quiet echo an eighth later, an octave up, for sparkle.
            mix(out, pluck(midi(note + 12), 0.3, 0.4), t0 + (beat + 0.5) * BEAT, 0.05, wrap=True)
        for beat in (0, 2):
            mix(out, kick(), t0 + beat * BEAT, 0.35, wrap=True)
        for beat in (1, 3):
            mix(out, snap(r), t0 + beat * BEAT, 0.12, wrap=True)
        for beat in (0.5, 1.5, 2.5, 3.5):
            mix(out, hat(r), t0 + beat * BEAT, 0.08, wrap=True)
    return out


# name: (function, peak level, loops)
CLIPS = {
    "bgm": (clip_bgm, 0.6, True),
    "click": (clip_click, 0.7, False),
    "get_money": (clip_get_money, 0.7, False),
    "get_exp": (clip_get_exp, 0.65, False),
    "get_item": (clip_get_item, 0.7, False),
    "tractor_start": (clip_tractor_start, 0.7, False),
    "ore_change": (clip_ore_change, 0.75, False),
    "resource_in": (clip_resource_in, 0.35, False),
    "resource_out": (clip_resource_out, 0.35, False),
    "building_cost": (clip_building_cost, 0.55, False),
    "icon_show": (clip_icon_show, 0.6, False),
    "win": (clip_win, 0.75, False),
    "fail": (clip_fail, 0.7, False),
    "vehicle_change": (clip_vehicle_change, 0.7, False),
    "footsteps": (clip_footsteps, 0.6, True),
    "tractor_drill": (clip_tractor_drill, 0.5, True),
    "vacuum_cleaner": (clip_vacuum_cleaner, 0.45, True),
    "tractor_crystal": (clip_tractor_crystal, 0.45, True),
    "converter": (clip_converter, 0.5, True),
}


def render(name):
    fn, peak, _ = CLIPS[name]
    x = normalize(fn(name), peak)
    pcm = bytearray()
    for v in x:
        s = int(round(max(-1.0, min(1.0, v)) * 32767.0))
        pcm += s.to_bytes(2, "little", signed=True)
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(pcm))
    return buf.getvalue()


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "Sounds"), help="output folder")
    parser.add_argument("--only", action="append", choices=sorted(CLIPS), help="make only these clips")
    parser.add_argument("--check", action="store_true", help="compare with the files instead of writing")
    parser.add_argument("--list", action="store_true", help="print the clips and their lengths")
    args = parser.parse_args()

    names = args.only or list(CLIPS)
    if not args.check and not args.list:
        os.makedirs(args.out, exist_ok=True)
    differ = 0
    total = 0
    for name in names:
        data = render(name)
        total += len(data)
        path = os.path.join(args.out, name + ".wav")
        if args.list:
            frames = (len(data) - 44) // 2
            print(f"{name:16s} {frames / RATE:6.2f} s  {'loop' if CLIPS[name][2] else 'once'}  {len(data)} bytes")
        else:
            differ += write_or_check(path, data, args.check)
    if args.list:
        print(f"total {total} bytes")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
