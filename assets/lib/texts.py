"""The sentence table (assets/text/sentences.toml) and the lettering styles that draw it."""
import math
import os
import re
import tomllib

from fwcontent.draw import (INK, TINTS, font, set_colour, text)
from fwcontent.registry import ContentError

TABLE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "text",
                     "sentences.toml")
# The languages beyond English and Chinese: a column each, spoken and drawn from locale/<code>/
LOCALES = ("es", "fr", "de", "it", "pt-BR", "ru")
KEYS = {"en", "zh", "py", "sound", "sound_zh", "picture", "picture_zh", "atlas", "atlas_zh",
        "style", "written"} | set(LOCALES)
STYLES = {"colour", "sentence", "title", "caption", "logo"}
# The original size of a picture of each style, in pixels
SIZES = {"colour": (240, 84), "sentence": (480, 180), "title": (560, 150),
         "caption": (600, 90), "logo": (780, 200), "written": (600, 150)}

RAINBOW = [(248, 55, 50), (254, 140, 20), (236, 200, 14), (20, 180, 30), (30, 150, 230),
           (127, 60, 180), (255, 85, 150)]


def load():
    try:
        with open(TABLE, "rb") as f:
            table = tomllib.load(f)
    except OSError as e:
        raise ContentError(f"{TABLE}: cannot read ({e.strerror})")
    except tomllib.TOMLDecodeError as e:
        raise ContentError(f"assets/text/sentences.toml: {e}")
    for key, row in table.items():
        where = f"assets/text/sentences.toml [{key}]"
        if not isinstance(row, dict):
            raise ContentError(f"{where}: not a table")
        bad = set(row) - KEYS
        if bad:
            raise ContentError(f"{where}: unknown field {sorted(bad)[0]!r}")
        if ("sound" in row or "picture" in row) and "en" not in row:
            raise ContentError(f"{where}: has an English sound or picture but no 'en' text")
        if ("sound_zh" in row or "picture_zh" in row) and "zh" not in row:
            raise ContentError(f"{where}: has a Chinese sound or picture but no 'zh' text")
        if "sound_zh" in row and "py" not in row:
            raise ContentError(f"{where}: has a Chinese sound but no 'py' (pinyin) text")
        if "py" in row and not re.fullmatch(r"[a-zü:]+[1-5](\s*[!?.,]?\s*[a-zü:]+[1-5])*\s*[!?.,]?",
                                            row["py"].strip()):
            raise ContentError(f"{where}: pinyin {row['py']!r} needs a tone number after every syllable")
        if ("picture" in row or "picture_zh" in row) and row.get("style") not in STYLES:
            raise ContentError(f"{where}: style must be one of {', '.join(sorted(STYLES))}")
        if ("picture" in row or "picture_zh" in row) and "atlas" not in row:
            raise ContentError(f"{where}: a picture needs an 'atlas'")
        for code in LOCALES:
            if code in row and (not isinstance(row[code], str) or not row[code].strip()):
                raise ContentError(f"{where}: '{code}' must be a text")
            if code in row and row[code].count("[") != row[code].count("]"):
                raise ContentError(f"{where}: '{code}' has an unclosed [bracket]")
    return table


def spoken(s):
    return s.replace("[", "").replace("]", "")


def segments(s):
    """'Rain is [colourful]!' -> [('Rain is ', False), ('colourful', True), ('!', False)]."""
    out = []
    for part in re.split(r"(\[[^\]]*\])", s):
        if not part:
            continue
        if part.startswith("["):
            out.append((part[1:-1], True))
        else:
            out.append((part, False))
    return out


def line_width(ctx, segs, size):
    font(ctx, size)
    return sum(ctx.text_extents(t).x_advance for t, _ in segs)


def rich_line(ctx, segs, cx, cy, size, fill=(52, 64, 150), ink=INK, line=None, halo=None):
    """One line of text centred on (cx, cy); rainbow segments get one colour per letter."""
    font(ctx, size)
    fe = ctx.font_extents()
    total = line_width(ctx, segs, size)
    x = cx - total / 2
    baseline = cy + (fe[0] - fe[1]) / 2 - size * 0.02
    line = size * 0.09 if line is None else line
    k = 0
    glyphs = []
    for t, rainbow in segs:
        for ch in t:
            adv = ctx.text_extents(ch).x_advance
            colour = RAINBOW[k % len(RAINBOW)] if rainbow else fill
            if rainbow and not ch.isspace():
                k += 1
            glyphs.append((ch, x, colour, rainbow))
            x += adv
    # outlines first, then fills, so neighbouring letters' outlines never cover a fill
    for passno in (0, 1, 2):
        for ch, gx, colour, rainbow in glyphs:
            if ch.isspace():
                continue
            ctx.new_path()
            ctx.move_to(gx, baseline)
            ctx.text_path(ch)
            if passno == 0:
                if halo:
                    set_colour(ctx, halo)
                    ctx.set_line_width(line * 2 + size * 0.14)
                    ctx.stroke()
                else:
                    ctx.new_path()
            elif passno == 1:
                if line > 0 and (rainbow or halo or ink != fill):
                    set_colour(ctx, ink)
                    ctx.set_line_width(line * 2)
                    ctx.stroke()
                else:
                    ctx.new_path()
            else:
                set_colour(ctx, colour)
                ctx.fill()


def fit_lines(ctx, s, size, max_w, max_h, max_lines=2):
    """Split s into at most max_lines lines and a size so that they fit max_w x max_h."""
    words = s.split(" ")
    candidates = [[s]]
    if max_lines >= 2:
        if len(words) > 1:
            for i in range(1, len(words)):
                candidates.append([" ".join(words[:i]), " ".join(words[i:])])
        elif len(s) > 4:
            h = len(s) // 2
            candidates.append([s[:h], s[h:]])
    best = None
    for lines in candidates:
        sz = size
        n = len(lines)
        sz = min(sz, max_h / (n * 1.15))
        for ln in lines:
            w = line_width(ctx, segments(ln), sz)
            if w > max_w:
                sz = sz * max_w / w
        # prefer one line unless two lines give clearly bigger letters
        score = sz * (1.0 if n == 1 else 0.85)
        if best is None or score > best[0]:
            best = (score, sz, lines)
    return best[2], best[1]


def draw_text_block(ctx, s, cx, cy, size, max_w, max_h, **kw):
    lines, sz = fit_lines(ctx, s, size, max_w, max_h)
    lines = _fix_brackets(lines)
    n = len(lines)
    step = sz * 1.12
    y0 = cy - step * (n - 1) / 2
    for i, ln in enumerate(lines):
        rich_line(ctx, segments(ln), cx, y0 + i * step, sz, **kw)
    return sz


def _fix_brackets(lines):
    out = []
    carry = False
    for ln in lines:
        if carry:
            ln = "[" + ln
        carry = ln.count("[") > ln.count("]")
        if carry:
            ln = ln + "]"
        out.append(ln)
    return out


def colour_word(ctx, w, h, s, colour):
    fill = TINTS[colour]
    size = 56 if is_cjk(s) else 58
    text(ctx, s, w / 2, h / 2, size, fill=fill, ink=INK, line=4.5, halo=(255, 255, 255),
         max_w=w - 30)


def is_cjk(s):
    return any(ord(c) >= 0x2e80 for c in s)


def sentence(ctx, w, h, s):
    # the sentence box's bubble body is the upper part of the picture (see stage.py: box);
    # Chinese characters get a thinner outline so their strokes stay open
    draw_text_block(ctx, s, w / 2, h * 0.43, 48, w * 0.74, h * 0.56, fill=(52, 64, 150),
                    ink=INK, line=1.2 if is_cjk(s) else 2.2)


def title(ctx, w, h, en, zh):
    text(ctx, en, w / 2, h * 0.33, 54, fill=(255, 214, 60), ink=INK, line=5, halo=(255, 255, 255),
         max_w=w - 24)
    text(ctx, zh, w / 2, h * 0.76, 40, fill=(255, 255, 255), ink=INK, line=4,
         halo=None, max_w=w - 24)


def caption(ctx, w, h, s):
    # the menu places this picture 115 points left of the centre, under the logo: the text
    # sits 115 right of the picture's centre so that it shows centred under the logo
    rich_line(ctx, [(s, True)], w / 2 + 115, h * 0.62, 50, ink=INK, line=4, halo=(255, 255, 255))


def logo(ctx, w, h, s):
    # big bouncy letters, each tilted a little and in its own colour, in the picture's upper
    # part: the Chinese caption of the menu shows under its lower part
    size = 104
    font(ctx, size)
    total = sum(ctx.text_extents(c).x_advance for c in s) * 1.02
    scale = min(1.0, (w - 40) / total)
    size *= scale
    font(ctx, size)
    x = w / 2 - total * scale / 2
    fe = ctx.font_extents()
    for i, ch in enumerate(s):
        ext = ctx.text_extents(ch)
        lift = math.sin(i * 1.3) * size * 0.08
        ang = math.radians(((i * 37) % 13) - 6)
        ctx.save()
        ctx.translate(x + ext.x_advance / 2, h * 0.36 + lift)
        ctx.rotate(ang)
        ctx.new_path()
        ctx.move_to(-ext.x_advance / 2, (fe[0] - fe[1]) / 2)
        ctx.text_path(ch)
        set_colour(ctx, (255, 255, 255))
        ctx.set_line_width(size * 0.3)
        ctx.stroke_preserve()
        set_colour(ctx, INK)
        ctx.set_line_width(size * 0.13)
        ctx.stroke_preserve()
        set_colour(ctx, RAINBOW[i % len(RAINBOW)])
        ctx.fill()
        ctx.restore()
        x += ext.x_advance * 1.02
