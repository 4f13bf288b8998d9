"""Pictures and voices of the sentence table: colour words, sentences, unit titles, the logo."""
from fwcontent.registry import ContentError, add_frame, add_speech

from lib import texts

SIZES = texts.SIZES


def draw_colour(ctx, w, h, s, colour):
    texts.colour_word(ctx, w, h, s, colour)


def draw_sentence(ctx, w, h, s):
    texts.sentence(ctx, w, h, s)


def draw_title(ctx, w, h, en, zh):
    texts.title(ctx, w, h, en, zh)


def draw_caption(ctx, w, h, s):
    texts.caption(ctx, w, h, s)


def draw_logo(ctx, w, h, s):
    texts.logo(ctx, w, h, s)


def declare():
    table = texts.load()
    deps = []  # the text is a parameter of each picture and voice: the table needs no hash
    for key in table:
        row = table[key]
        style = row.get("style")
        if "sound" in row:
            add_speech(row["sound"], texts.spoken(row["en"]), "en", deps)
        if "sound_zh" in row:
            add_speech(row["sound_zh"], row["py"], "zh", deps)
        if style is None:
            continue
        w, h = SIZES[style]
        for lang in ("en", "zh"):
            name = row.get("picture" if lang == "en" else "picture_zh")
            if not name:
                continue
            atlas = row["atlas"] if lang == "en" else row.get("atlas_zh", row["atlas"])
            s = row[lang]
            if style == "colour":
                add_frame(atlas, name, w, h, draw_colour, deps, s=s, colour=key)
            elif style == "sentence":
                add_frame(atlas, name, w, h, draw_sentence, deps, s=s)
            elif style == "title":
                if "zh" not in row:
                    raise ContentError(f"[{key}]: a title needs both en and zh")
                add_frame(atlas, name, w, h, draw_title, deps, en=row["en"], zh=row["zh"])
            elif style == "caption":
                add_frame(atlas, name, w, h, draw_caption, deps, s=s)
            elif style == "logo":
                add_frame(atlas, name, w, h, draw_logo, deps, s=s)


declare()
