"""What the coloring units' scenario tests share: the colour catalogue as the tests see it,
the way to a pot and its paint copy, and scripts timed in frames from a unit's start."""

from scenario import by_tag

TINT = {411: (20, 70, 133), 412: (144, 46, 35), 413: (20, 180, 30), 414: (254, 66, 20),
        415: (255, 85, 88), 416: (236, 209, 14), 417: (127, 31, 95), 418: (248, 55, 50),
        419: (178, 178, 178), 420: (21, 21, 21), 421: (255, 255, 255)}
WORD = {411: "blue", 412: "brown", 413: "green", 414: "orange", 415: "pink", 416: "yellow",
        417: "purple", 418: "red", 419: "gray", 420: "black", 421: "white"}
POT_W, POT_H = 130, 170


class Script:
    """A script whose clock is kept in frames from the scene's start; `opening` is the way
    to the unit (the scene runs when its last tap has finished)."""

    def __init__(self, opening):
        self.lines = [opening]
        self.frame = 0

    @property
    def t(self):
        return self.frame / 60

    def at(self, seconds):
        target = round(seconds * 60)
        assert target >= self.frame, (seconds, self.t)
        if target > self.frame:
            self.lines.append(f"frames {target - self.frame}\n")
        self.frame = target
        return self

    def tap(self, point):
        self.lines.append(f"tap {point[0]} {point[1]}\n")
        self.frame += 2
        return self

    def drag(self, a, b, frames):
        # a frame after the touch begins, one a move, one after it ends
        self.lines.append(f"drag {a[0]} {a[1]} {b[0]} {b[1]} {frames / 60}\n")
        self.frame += frames + 2
        return self

    def key(self, name):
        self.lines.append(f"key {name}\n")
        return self

    def add(self, line):
        """A command that takes no frames (dump, screenshot, key, host ...)."""
        self.lines.append(line + "\n")
        return self

    def dump(self, name):
        self.lines.append(f"dump {name}\n")
        return self

    def screenshot(self, name):
        self.lines.append(f"screenshot {name}\n")
        return self

    def text(self):
        return "".join(self.lines)


def layer(dump):
    return dump["children"][0]


def centre(box):
    return (box[0] + box[2] / 2, box[1] + box[3] / 2)


def palette(dump):
    return [n for n in layer(dump)["children"] if n["class"] == "PaletteScrollView"][0]


def pot_launch(dump, tag):
    """Where the paint copy of a pot starts: the pot's screen position plus half a pot."""
    view = palette(dump)
    container = view["children"][0]
    pot = by_tag(container, tag, "MQColorSprite")
    return (view["x"] + container["x"] + pot["x"] + POT_W / 2,
            view["y"] + container["y"] + pot["y"] + POT_H / 2)


def pot_point(dump, tag):
    x, y = centre(by_tag(palette(dump), tag, "MQColorSprite")["box"])
    return (round(x), round(y))
