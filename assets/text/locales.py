"""Every language's own files, from the sentence table.

The game asks for a row's English name on one side of its language button and for the
Chinese name on the other. When a side stands for another language, the game's file lookup
serves those names from locale/<code>/ through locale/<code>/names.json, written here:

    request name -> "locale/<code>/<file>" (or a file of the root), or null when the language
                    has no file of its own for that row (the request is then served as asked)

Spanish, French, German, Italian, Brazilian Portuguese and Russian get a voice and a picture
per row under the row's English name; both of the row's names map to them. English and
Chinese map the other side's names to their own files (English: the Chinese names; Chinese:
the English names), so either can stand on either side. Colour words, sentence pictures,
the quiz's written words and the menu's caption change with the language; unit titles and
the logo stay.

The language button shows the pair's short names: every pair but English and Chinese has
locale/pair/<first>-<second>.json, asked before the language's own map, serving the button's
two pictures (first language lit, second language lit) from locale/pair/<first>-<second>/,
and the caption from the second language's file.

Other asset modules add names of their own to the maps through lib.locale_names (the
grown-ups' pages' words: assets/pictures/corner.py).
"""
from fwcontent import draw
from fwcontent.registry import LANGUAGES, ContentError, add_data, add_file, add_speech

from lib import art, locale_names, texts

DRAWN = ("colour", "sentence", "caption")
SHORT_NAMES = {"en": "EN", "zh": "中", "es": "ES", "fr": "FR", "de": "DE", "it": "IT",
               "pt-BR": "PT", "ru": "RU"}
# The menu's language button: the picture shown while the first language is in use, and the
# one shown while the second is
BUTTON = {True: "Button_ChinaEng2.png", False: "Button_ChinaEng1.png"}
BUTTON_SIZE = (180, 96)


def served(code, names):
    out = dict(names)
    for name, path in locale_names.SERVED.get(code, {}).items():
        if name in out and out[name] != path:
            raise ContentError(f"locale {code}: {name} is served by both {out[name]} and {path}")
        out[name] = path
    return out


def caption(ctx, w, h, s):
    # as the Chinese caption (texts.caption), centred under the logo where it fits, else
    # moved left as far as it needs and made smaller only when the whole picture is too narrow
    size = 50
    width = texts.line_width(ctx, [(s, True)], size)
    if width > w - 24:
        size *= (w - 24) / width
        width = w - 24
    cx = min(w / 2 + 115, w - 12 - width / 2)
    texts.rich_line(ctx, [(s, True)], cx, h * 0.62, size, ink=draw.INK, line=4 * size / 50,
                    halo=(255, 255, 255))


def written_word(ctx, w, h, s):
    # as the quiz's English written words (assets/pictures/quiz.py), on two lines where one
    # would make the letters small
    texts.draw_text_block(ctx, s, w / 2, h / 2, 96, w - 40, h - 16, fill=(52, 64, 150),
                          ink=draw.INK, line=3, halo=(255, 255, 255))


def draw_text(ctx, w, h, style, s, colour, latin):
    def letter():
        if style == "written":
            written_word(ctx, w, h, s)
        elif style == "colour":
            texts.colour_word(ctx, w, h, s, colour)
        elif style == "caption":
            caption(ctx, w, h, s)
        else:
            texts.sentence(ctx, w, h, s)

    if latin:
        with draw.typeface(draw.LATIN_FONT):
            letter()
    else:
        letter()


def picture_file(code, name, row, key, text, style=None):
    path = f"locale/{code}/{name}"
    style = style or row["style"]
    w, h = texts.SIZES[style]
    add_file(path, w, h, draw_text, (), style=style, s=text,
             colour=key if style == "colour" else None, latin=code in texts.LOCALES)
    return path


def declare():
    table = texts.load()
    maps = {code: {} for code in ("en", "zh") + texts.LOCALES}
    # The menu's caption shows on the second side only, but is drawn once when the menu is
    # built, on either side: the pair's map serves it from the second language's file.
    captions = {code: {} for code in LANGUAGES}
    for key, row in table.items():
        sound, sound_zh = row.get("sound"), row.get("sound_zh")
        drawn = row.get("style") in DRAWN
        picture = row.get("picture") if drawn else None
        picture_zh = row.get("picture_zh") if drawn else None

        for code in texts.LOCALES:
            said = code in row
            if sound or sound_zh:
                path = f"locale/{code}/{sound or sound_zh}"
                if said:
                    add_speech(path, texts.spoken(row[code]), code)
                for name in filter(None, (sound, sound_zh)):
                    maps[code][name] = path if said else None
            if picture or picture_zh:
                path = picture_file(code, picture or picture_zh, row, key, row[code]) \
                    if said else None
                for name in filter(None, (picture, picture_zh)):
                    maps[code][name] = path

        # English on the Chinese side: the Chinese names
        if sound_zh:
            maps["en"][sound_zh] = sound
        if picture_zh:
            maps["en"][picture_zh] = picture_file("en", picture or picture_zh, row, key,
                                                  row["en"]) if "en" in row else None
        # Chinese on the English side: the English names
        if sound:
            if sound_zh:
                maps["zh"][sound] = sound_zh
            elif "py" in row:
                path = f"locale/zh/{sound}"
                add_speech(path, row["py"], "zh")
                maps["zh"][sound] = path
            else:
                maps["zh"][sound] = None
        if picture:
            maps["zh"][picture] = picture_file("zh", picture_zh, row, key, row["zh"]) \
                if picture_zh else None
        # The quiz's written word: the languages that say it show it (English stays as drawn)
        if "written" in row:
            for code in ("zh",) + texts.LOCALES:
                maps[code][row["written"]] = picture_file(
                    code, row["written"], row, key, row[code], "written") if code in row else None
        if row.get("style") == "caption":
            name = picture or picture_zh
            for code in LANGUAGES:
                if code in row:
                    captions[code][name] = maps[code].get(name) or \
                        picture_file(code, name, row, key, row[code])
                else:
                    captions[code][name] = None

    for code, names in maps.items():
        # with the names other asset modules serve from the language's files (read when the
        # file is written, after every module has declared its own)
        add_data(f"locale/{code}/names.json",
                 lambda code=code, names=names: dict(sorted(served(code, names).items())))

    for first in LANGUAGES:
        for second in LANGUAGES:
            if (first, second) == ("en", "zh"):
                continue  # the atlas's own pictures
            folder = f"locale/pair/{first}-{second}"
            names = dict(captions[second])
            for first_lit, name in BUTTON.items():
                names[name] = f"{folder}/{name}"
                add_file(names[name], *BUTTON_SIZE, art.language_button, (),
                         left_active=first_lit, left=SHORT_NAMES[first],
                         right=SHORT_NAMES[second])
            add_data(f"{folder}.json", lambda names=names: dict(sorted(names.items())))


declare()
