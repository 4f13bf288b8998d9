"""Sound: a small deterministic synthesizer, espeak-ng speech, and the MP3 / Ogg encoders.

Everything is mono, 16-bit, RATE samples per second.  Encoders are run with fixed
settings (and a fixed Ogg serial) so the same samples give the same bytes.
"""
import array
import math
import os
import subprocess
import tempfile
import wave

RATE = 22050
MP3_BITRATE = "48"     # kbit/s, mono
OGG_QUALITY = "1"      # oggenc -q
OGG_SERIAL = "20160411"

VOICES = {
    # friendly, slightly slow: a female variant, a little higher and slower than the default
    "en": ["-v", "en-us+f3", "-s", "140", "-p", "58", "-g", "2"],
    # pinyin input with tone numbers; the plain "cmn" voice misreads colour characters.
    # Every syllable counts as a word, so the word gap stays small.
    "zh": ["-v", "cmn-latn-pinyin+f3", "-s", "150", "-p", "58", "-g", "1"],
    # the other languages: espeak-ng's own voice for each, in the same friendly variant
    "es": ["-v", "es+f3", "-s", "140", "-p", "58", "-g", "2"],
    "fr": ["-v", "fr-fr+f3", "-s", "140", "-p", "58", "-g", "2"],
    "de": ["-v", "de+f3", "-s", "140", "-p", "58", "-g", "2"],
    "it": ["-v", "it+f3", "-s", "140", "-p", "58", "-g", "2"],
    "pt-BR": ["-v", "pt-br+f3", "-s", "140", "-p", "58", "-g", "2"],
    "ru": ["-v", "ru+f3", "-s", "140", "-p", "58", "-g", "2"],
}


class AudioError(Exception):
    pass


def _run(cmd, **kw):
    try:
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
    except FileNotFoundError:
        raise AudioError(f"{cmd[0]} is not installed (run tools/install-deps.sh)")
    if r.returncode != 0:
        msg = r.stderr.decode("utf-8", "replace").strip().splitlines()
        raise AudioError(f"{cmd[0]} failed: {msg[-1] if msg else 'exit %d' % r.returncode}")
    return r


# --- sample buffers -------------------------------------------------------

def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise AudioError(f"{path}: not 16-bit")
        n, ch, rate = w.getnframes(), w.getnchannels(), w.getframerate()
        raw = w.readframes(n)
    a = array.array("h")
    a.frombytes(raw)
    if ch == 2:
        a = array.array("h", [(a[i] + a[i + 1]) // 2 for i in range(0, len(a), 2)])
    return [s / 32768.0 for s in a], rate


def write_wav(path, samples, rate=RATE):
    a = array.array("h", [max(-32767, min(32767, int(round(s * 32767)))) for s in samples])
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(a.tobytes())


def trim_silence(samples, rate, threshold=0.01, keep=0.06):
    n = len(samples)
    first = next((i for i in range(n) if abs(samples[i]) > threshold), 0)
    last = next((i for i in range(n - 1, -1, -1) if abs(samples[i]) > threshold), n - 1)
    k = int(keep * rate)
    out = samples[max(0, first - k):min(n, last + k)]
    return fade_ends(out, rate, 0.005)


def fade_ends(samples, rate, seconds):
    k = min(int(seconds * rate), len(samples) // 2)
    out = list(samples)
    for i in range(k):
        g = i / k
        out[i] *= g
        out[-1 - i] *= g
    if out:
        out[0] = 0.0
        out[-1] = 0.0
    return out


def normalise(samples, peak=0.89):
    m = max((abs(s) for s in samples), default=0.0)
    if m <= 1e-9:
        return list(samples)
    g = peak / m
    return [s * g for s in samples]


# --- encoding -------------------------------------------------------------

def encode(samples, out_path, rate=RATE):
    """Write samples to out_path as MP3 (lame) or Ogg Vorbis (oggenc) by its extension."""
    with tempfile.TemporaryDirectory(prefix="fwaudio") as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, samples, rate)
        enc = os.path.join(tmp, "out" + os.path.splitext(out_path)[1])
        if out_path.endswith(".mp3"):
            _run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", MP3_BITRATE, "-q", "2",
                  wav, enc])
        elif out_path.endswith(".ogg"):
            _run(["oggenc", "-Q", "--serial", OGG_SERIAL, "-q", OGG_QUALITY, "-o", enc, wav])
        else:
            raise AudioError(f"{out_path}: unknown sound kind")
        with open(enc, "rb") as f:
            return f.read()


def speak(text, lang):
    """espeak-ng speech of text (pinyin with tone numbers for "zh") as samples."""
    with tempfile.TemporaryDirectory(prefix="fwspeech") as tmp:
        wav = os.path.join(tmp, "s.wav")
        _run(["espeak-ng"] + VOICES[lang] + ["-w", wav, "--", text])
        samples, rate = read_wav(wav)
    if rate != RATE:
        raise AudioError(f"espeak-ng gave {rate} Hz, expected {RATE}")
    samples = trim_silence(samples, rate)
    return normalise(samples, 0.85)


# --- synthesizer ----------------------------------------------------------

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_freq(name):
    """'A4' -> 440.0; accepts sharps 'C#5' and flats 'Bb3'."""
    letter = name[0].upper()
    if letter not in NOTE_INDEX:
        raise ValueError(f"bad note {name!r}")
    i = 1
    semis = NOTE_INDEX[letter]
    while i < len(name) and name[i] in "#b":
        semis += 1 if name[i] == "#" else -1
        i += 1
    octave = int(name[i:])
    midi = 12 * (octave + 1) + semis
    return 440.0 * 2 ** ((midi - 69) / 12.0)


TABLE = 2048


def _table(partials):
    t = []
    for i in range(TABLE):
        x = 2 * math.pi * i / TABLE
        t.append(sum(a * math.sin(k * x) for k, a in partials))
    m = max(abs(v) for v in t)
    return [v / m for v in t]


WAVES = {
    "sine": _table([(1, 1.0)]),
    "soft": _table([(1, 1.0), (2, 0.35), (3, 0.12), (4, 0.05)]),        # flute-like lead
    "reed": _table([(1, 1.0), (3, 0.45), (5, 0.25), (7, 0.12), (9, 0.06)]),  # clarinet-ish
    "triangle": _table([(1, 1.0), (3, -1 / 9), (5, 1 / 25), (7, -1 / 49)]),
    "bell": _table([(1, 1.0), (2, 0.5), (3, 0.25), (5, 0.12)]),
    "square": _table([(k, 1.0 / k) for k in range(1, 16, 2)]),
}


class Noise:
    """A 32-bit LCG: deterministic white noise in [-1, 1)."""

    def __init__(self, seed=12345):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s / 2147483648.0 - 1.0


def add_tone(buf, start, dur, f0, f1=None, vol=0.5, wave="sine", attack=0.005, release=None,
             curve="exp", vibrato=0.0):
    """Mix one tone into buf (a list of floats) starting at sample `start`.

    f0 -> f1 is an exponential glide over the tone; curve "exp" decays, "flat" holds
    until the release, "swell" rises then falls."""
    n = int(dur * RATE)
    if n <= 0:
        return
    f1 = f0 if f1 is None else f1
    table = WAVES[wave]
    a_n = max(1, int(attack * RATE))
    r_n = max(1, int((release if release is not None else min(0.05, dur * 0.3)) * RATE))
    phase = 0.0
    ratio = (f1 / f0) ** (1.0 / n) if f0 > 0 else 1.0
    f = f0
    end = min(len(buf), start + n)
    k = 5.0 / n
    for i in range(max(0, -start), end - start):
        if i < a_n:
            env = i / a_n
        elif curve == "exp":
            env = math.exp(-k * (i - a_n))
        elif curve == "swell":
            env = math.sin(math.pi * i / n)
        else:
            env = 1.0
        if i > n - r_n:
            env *= (n - i) / r_n
        ff = f * (1 + vibrato * math.sin(2 * math.pi * 5.5 * i / RATE)) if vibrato else f
        phase += ff * TABLE / RATE
        buf[start + i] += vol * env * table[int(phase) % TABLE]
        f *= ratio


def add_noise(buf, start, dur, vol=0.3, seed=1, attack=0.001, curve="exp", tone=0.0):
    """Mix a burst of noise; tone 0 is white, towards 1 is duller (one-pole low-pass)."""
    n = int(dur * RATE)
    rng = Noise(seed)
    a_n = max(1, int(attack * RATE))
    lp = 0.0
    end = min(len(buf), start + n)
    k = 5.0 / max(n, 1)
    for i in range(max(0, -start), end - start):
        env = i / a_n if i < a_n else (math.exp(-k * (i - a_n)) if curve == "exp" else
                                       math.sin(math.pi * i / n))
        x = rng.next()
        lp = lp + (1 - tone) * (x - lp)
        buf[start + i] += vol * env * lp * (n - i) / n


def render_effect(recipe):
    """recipe: {"length": seconds (optional), "parts": [part, ...]} (see assets/audio/effects.toml)."""
    parts = recipe["parts"]
    length = recipe.get("length")
    if length is None:
        length = max(p.get("t", 0.0) + p["dur"] for p in parts) + 0.02
    buf = [0.0] * int(length * RATE)
    for p in parts:
        start = int(p.get("t", 0.0) * RATE)
        if p.get("wave") == "noise":
            add_noise(buf, start, p["dur"], p.get("vol", 0.3), p.get("seed", 1),
                      p.get("attack", 0.001), p.get("curve", "exp"), p.get("tone", 0.0))
        else:
            f0 = p["f"] if isinstance(p["f"], (int, float)) else note_freq(p["f"])
            f1 = p.get("f_end", f0)
            f1 = f1 if isinstance(f1, (int, float)) else note_freq(f1)
            add_tone(buf, start, p["dur"], f0, f1, p.get("vol", 0.5), p.get("wave", "sine"),
                     p.get("attack", 0.005), p.get("release"), p.get("curve", "exp"),
                     p.get("vibrato", 0.0))
    return fade_ends(normalise(buf, recipe.get("peak", 0.8)), RATE, 0.003)


def parse_line(text):
    """'C5:1 E5:0.5 r:0.5' -> [(note or None, beats), ...]."""
    out = []
    for tok in text.split():
        if ":" in tok:
            n, b = tok.split(":", 1)
            beats = float(b)
        else:
            n, beats = tok, 1.0
        out.append((None if n in ("r", "-") else n, beats))
    return out


def render_tune(tune):
    """A loopable tune: tracks of notes in beats; exactly `bars * beats_per_bar` beats long.

    Every note, release included, ends before the loop end and starts from silence, so
    both ends of the loop are at zero and it repeats without a click."""
    bpm = float(tune["bpm"])
    beats_total = tune["bars"] * tune.get("beats_per_bar", 4)
    spb = RATE * 60.0 / bpm
    total = int(round(beats_total * spb))
    buf = [0.0] * total
    for track in tune["tracks"]:
        wave = track.get("wave", "soft")
        vol = track.get("vol", 0.4)
        gate = track.get("gate", 0.85)
        curve = track.get("curve", "exp")
        repeat = track.get("repeat", 1)
        line = parse_line(track["notes"])
        length = sum(b for _, b in line)
        pos = 0.0
        for _ in range(repeat):
            for note, beats in line:
                if note is not None:
                    start = int(round(pos * spb))
                    dur = beats * gate * 60.0 / bpm
                    # nothing may sound past the loop end
                    dur = min(dur, (total - start) / RATE - 0.02)
                    for nn in note.split("+"):
                        if nn == "kick":
                            add_tone(buf, start, min(dur, 0.18), 150, 45, vol, "sine", 0.002)
                        elif nn == "hat":
                            add_noise(buf, start, min(dur, 0.05), vol * 0.5, seed=start, tone=0.1)
                        elif nn == "snare":
                            add_noise(buf, start, min(dur, 0.14), vol, seed=start, tone=0.45)
                        elif nn == "shaker":
                            add_noise(buf, start, min(dur, 0.07), vol * 0.4, seed=start,
                                      tone=0.0, curve="swell")
                        else:
                            add_tone(buf, start, dur, note_freq(nn), None, vol, wave,
                                     track.get("attack", 0.01), track.get("release", 0.06),
                                     curve, track.get("vibrato", 0.0))
                pos += beats
        if abs(length * repeat - beats_total) > 1e-6:
            raise ValueError(f"track of {length * repeat} beats in a tune of {beats_total}")
    out = normalise(buf, tune.get("peak", 0.7))
    out = fade_ends(out, RATE, 0.004)
    assert len(out) == total
    return out
