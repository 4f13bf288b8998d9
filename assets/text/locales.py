"""Every language's own files, from the sentence table.

The game asks for a row's English name on one side of its language button and for the
Chinese name on the other. When a side stands for another language, the game's file lookup
serves those names from locale/<code>/ through locale/<code>/names.json, written here:

    request name -> "locale/<code>/<file>" (or a file of the root), or null when the language
                    has no file of its own for that row (the request is then served as asked)

Spanish, French, German, Italian, Brazilian Portuguese and Russian get a voice and a picture
per row under the row's English name; both of the row's names map to them. English and
Chinese map the other side's names to their own files (English: the Chinese names; Chinese:
the English names), so either can stand on either side. Only colour words and sentence
pictures change with the language; unit titles, the logo and the caption stay.
"""
from fwcontent import draw
from fwcontent.registry import add_data, add_file, add_speech

from lib import texts

DRAWN = ("colour", "sentence")


def draw_text(ctx, w, h, style, s, colour, latin):
    def letter():
        if style == "colour":
            texts.colour_word(ctx, w, h, s, colour)
        else:
            texts.sentence(ctx, w, h, s)

    if latin:
        with draw.typeface(draw.LATIN_FONT):
            letter()
    else:
        letter()


def picture_file(code, name, row, key, text):
    path = f"locale/{code}/{name}"
    w, h = texts.SIZES[row["style"]]
    add_file(path, w, h, draw_text, (), style=row["style"], s=text,
             colour=key if row["style"] == "colour" else None, latin=code in texts.LOCALES)
    return path


def declare():
    table = texts.load()
    maps = {code: {} for code in ("en", "zh") + texts.LOCALES}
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
            maps["en"][picture_zh] = picture_file("en", picture, row, key, row["en"]) \
                if picture else None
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

    for code, names in maps.items():
        add_data(f"locale/{code}/names.json", lambda names=names: dict(sorted(names.items())))


declare()
