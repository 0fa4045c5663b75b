#!/usr/bin/env python3
"""Synthesises the game's sounds into assets/sounds/: short effects as 22.05 kHz mono WAV, the
music loops as OGG Vorbis (encoded by oggenc from Debian's vorbis-tools).

All sounds are made here from sine tones and shaped noise, so the game ships no recorded
material. Run it again after changing a recipe: python3 tools/sounds/make_sounds.py
The music loops are exact whole bars, every note ending inside its bar, so they loop without a
gap or a click.
"""
import math
import os
import random
import struct
import subprocess
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sounds")


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


def write_ogg(name, samples, quality=4):
    """Writes NAME.wav to a temporary file, encodes it to NAME.ogg and removes the WAV."""
    write(name, samples)
    wav = os.path.join(OUT, name + ".wav")
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "-o", os.path.join(OUT, name + ".ogg"), wav], check=True)
    os.remove(wav)


def shaker(beats, beat, vol, seed):
    """Soft noise ticks on the off-beats."""
    rnd = random.Random(seed)
    out = [0.0] * int(beats * beat * RATE)
    tick = int(0.05 * RATE)
    for b in range(beats):
        start = int((b + 0.5) * beat * RATE)
        for i in range(tick):
            if start + i < len(out):
                out[start + i] += vol * rnd.uniform(-1, 1) * (1 - i / tick) ** 2
    return out


def pad(chords, beat, vol):
    """Held chords, each note fading in and out inside its bar."""
    out = []
    for names, beats in chords:
        d = beat * beats
        out.extend(mix(*[tone(note(n, o), d, vol / len(names), d * 0.25, d * 0.35, (1.0, 0.2)) for n, o in names]))
    return out


def tone(freq, dur, vol=0.5, attack=0.01, release=0.1, harmonics=(1.0, 0.3, 0.1)):
    n = int(dur * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * min(1.0, (dur - t) / release if release > 0 else 1.0)
        s = sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
        out.append(vol * env * s / sum(harmonics))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def noise_loop(dur, cutoff, vol, wobble_hz, seed):
    rnd = random.Random(seed)
    n = int(dur * RATE)
    out, y = [], 0.0
    a = math.exp(-2 * math.pi * cutoff / RATE)
    for i in range(n):
        y = a * y + (1 - a) * rnd.uniform(-1, 1)
        wob = 0.6 + 0.4 * math.sin(2 * math.pi * wobble_hz * i / RATE)
        out.append(vol * 4 * y * wob)
    # Cross-fade the ends so the loop has no click.
    fade = int(0.05 * RATE)
    for i in range(fade):
        k = i / fade
        out[i] = out[i] * k + out[n - fade + i] * (1 - k)
    return out[: n - fade]


NOTE = {n: 440 * 2 ** ((i - 9) / 12) for i, n in enumerate("C C# D D# E F F# G G# A A# B".split())}


def note(name, octave):
    return NOTE[name] * 2 ** (octave - 4)


def melody(notes, beat, vol):
    out = []
    for n, o, beats in notes:
        d = beat * beats
        out.extend(tone(note(n, o), d, vol, 0.01, d * 0.6) if n != "-" else [0.0] * int(d * RATE))
    return out


def kick(beats, beat, vol, pattern):
    """A soft falling-pitch thump on each beat the pattern marks ("x" hit, "." rest)."""
    out = [0.0] * int(beats * beat * RATE)
    hit = int(0.12 * RATE)
    for b in range(beats):
        if pattern[b % len(pattern)] != "x":
            continue
        start, phase = int(b * beat * RATE), 0.0
        for i in range(hit):
            if start + i >= len(out):
                break
            phase += 2 * math.pi * (55 + 90 * (1 - i / hit) ** 3) / RATE
            out[start + i] += vol * math.sin(phase) * (1 - i / hit) ** 2
    return out


def snare(beats, beat, vol, pattern, seed=7):
    """Bright noise hits on the beats the pattern marks."""
    rnd = random.Random(seed)
    out = [0.0] * int(beats * beat * RATE)
    hit = int(0.09 * RATE)
    for b in range(beats):
        if pattern[b % len(pattern)] != "x":
            continue
        start = int(b * beat * RATE)
        for i in range(min(hit, len(out) - start)):
            out[start + i] += vol * rnd.uniform(-1, 1) * (1 - i / hit) ** 3
    return out


def fade_out(samples, seconds):
    n = int(seconds * RATE)
    for i in range(min(n, len(samples))):
        samples[-1 - i] *= i / n
    return samples


def sketch_cues():
    """The seven animated sketches each have their own short cue (about 6 to 9 s, one shot,
    ending on a held chord): a brisk march, a bouncy wobble, a walking tune, a two-tone chase, a
    cheeky question and answer, a creeping stalk and a rising alarm."""
    cues = {}
    # 10106: a brisk minor march with a snare on the off-beats.
    b = 0.3
    tune = [("A", 4, 1), ("A", 4, 0.5), ("A", 4, 0.5), ("C", 5, 1), ("E", 5, 1), ("D", 5, 1), ("C", 5, 1),
            ("B", 4, 2), ("A", 4, 1), ("A", 4, 0.5), ("A", 4, 0.5), ("C", 5, 1), ("E", 5, 1), ("G", 5, 1),
            ("F", 5, 1), ("E", 5, 2), ("D", 5, 1), ("E", 5, 1), ("C", 5, 1), ("B", 4, 1), ("A", 4, 4)]
    bass = [("A", 2, 2), ("E", 2, 2), ("A", 2, 2), ("E", 2, 2), ("A", 2, 2), ("C", 3, 2), ("A", 2, 2),
            ("E", 2, 2), ("D", 3, 2), ("E", 2, 2), ("A", 2, 4)]
    cues[10106] = mix(melody(tune, b, 0.24), melody(bass, b, 0.18), snare(24, b, 0.07, ".x"), kick(24, b, 0.3, "x."))
    # 10701: a bouncy, wobbly tune in a low register.
    b = 0.28
    tune = [("C", 4, 1), ("-", 4, 1), ("G", 3, 1), ("C", 4, 1), ("D#", 4, 1), ("D", 4, 1), ("C", 4, 2),
            ("F", 4, 1), ("-", 4, 1), ("D#", 4, 1), ("D", 4, 1), ("C", 4, 1), ("D", 4, 1), ("G", 3, 2),
            ("C", 4, 1), ("G", 3, 1), ("C", 4, 1), ("D#", 4, 1), ("G", 4, 2), ("C", 4, 4)]
    bass = [("C", 2, 1), ("G", 2, 1)] * 10 + [("C", 2, 4)]
    cues[10701] = mix([s * (0.75 + 0.25 * math.sin(2 * math.pi * 6 * i / RATE))
                       for i, s in enumerate(melody(tune, b, 0.3))], melody(bass, b, 0.2), kick(24, b, 0.25, "x.x."))
    # 10702: a walking tune with a pizzicato bass.
    b = 0.32
    tune = [("E", 5, 1), ("F#", 5, 1), ("G", 5, 1), ("B", 5, 1), ("A", 5, 1), ("G", 5, 1), ("F#", 5, 2),
            ("D", 5, 1), ("E", 5, 1), ("F#", 5, 1), ("A", 5, 1), ("G", 5, 2), ("-", 5, 2),
            ("B", 5, 1), ("A", 5, 1), ("G", 5, 1), ("F#", 5, 1), ("G", 5, 4)]
    bass = [(n, 3, 1) for n in "G B D B C E G E D F# A F# G B D B".split()] + [("G", 2, 4)]
    cues[10702] = mix(melody(tune, b, 0.22), [s * 1.4 for s in melody(bass, b * 0.5, 0.12)][: int(16 * b * RATE)]
                      + melody([("G", 2, 4)], b, 0.15), shaker(20, b, 0.04, 11))
    # 10703: a two-tone chase over a driving beat.
    b = 0.25
    tune = [("B", 5, 2), ("F", 5, 2)] * 4 + [("C", 6, 2), ("F#", 5, 2)] * 2 + [("B", 5, 1), ("A", 5, 1), ("G", 5, 1),
                                                                           ("F#", 5, 1), ("E", 5, 4)]
    bass = [("E", 2, 1), ("E", 3, 1)] * 12 + [("E", 2, 4)]
    cues[10703] = mix(melody(tune, b, 0.18), melody(bass, b, 0.2), snare(28, b, 0.06, "..x."),
                      kick(28, b, 0.3, "x.x."))
    # 10704: a cheeky question and answer.
    b = 0.3
    tune = [("C", 5, 1), ("E", 5, 1), ("G", 5, 1), ("A#", 5, 2), ("-", 5, 1), ("A", 5, 1), ("G", 5, 1),
            ("F", 5, 1), ("D", 5, 1), ("E", 5, 2), ("-", 5, 2),
            ("C", 5, 1), ("E", 5, 1), ("G", 5, 1), ("C", 6, 2), ("-", 5, 1), ("B", 5, 1), ("G", 5, 1), ("C", 6, 4)]
    chords = [([("C", 4), ("E", 4), ("G", 4)], 4), ([("F", 3), ("A", 3), ("C", 4)], 4),
              ([("G", 3), ("B", 3), ("D", 4)], 4), ([("C", 4), ("E", 4), ("G", 4)], 8)]
    cues[10704] = mix(melody(tune, b, 0.24), pad(chords, b, 0.14), shaker(20, b, 0.04, 12))
    # 10705: a creeping chromatic stalk.
    b = 0.36
    tune = [("E", 4, 1), ("F", 4, 1), ("E", 4, 1), ("-", 4, 1), ("E", 4, 1), ("F", 4, 1), ("F#", 4, 1), ("G", 4, 1),
            ("G#", 4, 1), ("A", 4, 1), ("A#", 4, 1), ("B", 4, 1), ("C", 5, 2), ("B", 4, 2), ("E", 4, 4)]
    bass = [("E", 2, 2), ("A#", 2, 2)] * 4 + [("E", 2, 4)]
    cues[10705] = mix(melody(tune, b, 0.24), pad([([("E", 3), ("A#", 3)], 8), ([("E", 3), ("B", 3)], 12)], b, 0.1),
                      melody(bass, b, 0.2), kick(20, b, 0.28, "x..."))
    # 10706: a rising alarm ostinato that lifts a step every bar.
    b = 0.22
    tune = []
    for root in ("D", "E", "F#", "G"):
        i = list(NOTE).index(root)
        up = list(NOTE)[(i + 7) % 12]
        tune += [(root, 5, 1), (up, 5 if i + 7 < 12 else 6, 1)] * 2
    tune += [("A", 5, 2), ("D", 6, 6)]
    bass = [(n, 2, 4) for n in ("D", "E", "F#", "G")] + [("A", 2, 2), ("D", 2, 6)]
    cues[10706] = mix(melody(tune, b, 0.2), melody(bass, b, 0.2), snare(24, b, 0.05, "xxxx"), kick(24, b, 0.3, "x.x."))
    return {k: fade_out(v, 0.4) for k, v in cues.items()}


def main():
    write("draw", noise_loop(1.2, 2500, 0.25, 7, 1))         # pencil scratching on paper
    write("fill", noise_loop(1.5, 900, 0.3, 3, 2))           # soft brush strokes
    write("step_done", mix(tone(note("E", 5), 0.35, 0.4), concat([0.0] * 1500, tone(note("B", 5), 0.3, 0.35))))
    write("click", tone(note("A", 5), 0.06, 0.35, 0.002, 0.05, (1.0, 0.5)))
    # A gentle "not this one": two falling notes.
    write("fail", concat(tone(note("E", 4), 0.12, 0.35, 0.005, 0.08), tone(note("C", 4), 0.22, 0.35, 0.005, 0.18)))
    write("level_passed", concat(*[tone(note(n, o), 0.14, 0.4, 0.01, 0.1) for n, o in
                                   [("C", 5), ("E", 5), ("G", 5)]], tone(note("C", 6), 0.6, 0.45, 0.01, 0.5)))
    # Background music: eight bars of 4/4 at 100 beats a minute, a light tune over held chords,
    # a walking bass and off-beat shakers; 19.2 s that loop seamlessly.
    beat = 0.6
    tune = [("E", 5, 1), ("G", 5, 1), ("C", 6, 1), ("G", 5, 1), ("A", 5, 1), ("C", 6, 1), ("A", 5, 2),
            ("F", 5, 1), ("A", 5, 1), ("G", 5, 1), ("E", 5, 1), ("D", 5, 2), ("-", 5, 2),
            ("E", 5, 1), ("G", 5, 1), ("C", 6, 1), ("E", 6, 1), ("D", 6, 1), ("C", 6, 1), ("A", 5, 2),
            ("G", 5, 1), ("E", 5, 1), ("D", 5, 1), ("E", 5, 1), ("C", 5, 2), ("-", 5, 2)]
    chords = [([("C", 4), ("E", 4), ("G", 4)], 4), ([("A", 3), ("C", 4), ("E", 4)], 4),
              ([("F", 3), ("A", 3), ("C", 4)], 4), ([("G", 3), ("B", 3), ("D", 4)], 4)] * 2
    bass = [("C", 3, 2), ("G", 2, 2), ("A", 2, 2), ("E", 2, 2), ("F", 2, 2), ("C", 3, 2), ("G", 2, 2), ("D", 3, 2)] * 2
    write_ogg("bgm", mix(melody(tune, beat, 0.22), pad(chords, beat, 0.16), melody(bass, beat, 0.16),
                         shaker(32, beat, 0.05, 5)))
    theme = [("G", 5, 1), ("G", 5, 1), ("A", 5, 1), ("G", 5, 1), ("C", 6, 1), ("B", 5, 2), ("-", 5, 1),
             ("G", 5, 1), ("G", 5, 1), ("A", 5, 1), ("G", 5, 1), ("D", 6, 1), ("C", 6, 2), ("-", 5, 1)]
    write_ogg("zarvo", mix(melody(theme, 0.22, 0.25), melody([("C", 3, 8), ("G", 2, 8)], 0.22, 0.15)))
    for svg_id, cue in sketch_cues().items():
        write_ogg("sketch_%d" % svg_id, cue, quality=2)


if __name__ == "__main__":
    import sys

    if len(sys.argv) > 1:
        # Nothing to choose: any argument gets the usage, and only --help is not an error.
        print("usage: python3 tools/sounds/make_sounds.py\n\n" + __doc__.strip(),
              file=sys.stdout if sys.argv[1] in ("-h", "--help") else sys.stderr)
        sys.exit(0 if sys.argv[1] in ("-h", "--help") and len(sys.argv) == 2 else 2)
    main()
