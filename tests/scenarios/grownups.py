"""Helpers for the grown-ups' pages: finding the gate in a dump, passing it, the corner's tabs."""

import functools

from scenario import Session, find, run

PARENT_BUTTON = "1200 700"
TV_BUTTON = "269 40"
# The corner's tabs, top to bottom, and its "back to the game" button.
TABS = {"sound": (165, 600), "language": (165, 500), "time": (165, 400), "played": (165, 300),
        "pictures": (165, 200), "privacy": (165, 100)}
BACK_TO_GAME = (1100, 712)
# Before the menu takes taps (it enters on the frame after the intro).
MENU = "wait 1\n"


def centre(box):
    return (box[0] + box[2] / 2, box[1] + box[3] / 2)


def tap(point):
    return "tap %.1f %.1f\n" % tuple(point)


def page_of(dump, cls):
    nodes = find(dump, lambda n: n["class"] == cls)
    return nodes[0] if nodes else None


def gate_of(dump):
    """(question caption, {number: choice node}) of the gate in a dump, or None."""
    gate = page_of(dump, "ParentalGate")
    if gate is None:
        return None
    captions = [c for c in gate["children"] if c["class"] == "CornerCaption"]
    question = [c for c in captions if not c["text"].isdigit()][0]
    choices = {int(c["text"]): c for c in captions if c["text"].isdigit()}
    return question, choices


def asked(run_result):
    """The number the gate asked for, from its log line."""
    line = [m for m in run_result.logs() if m.startswith("corner: gate asks for ")][-1]
    return int(line.rsplit(" ", 1)[1])


@functools.cache
def gate_answer(opening, flags):
    """Runs `opening` (a script that ends with the gate open) and returns (the right choice's
    point, a wrong choice's point, the number asked). The same opening, seed and flags ask the
    same question again."""
    r = run(opening + "dump gate.json\n", *flags)
    question, choices = gate_of(r.dump("gate.json"))
    number = asked(r)
    wrong = [n for n in choices if n != number][0]
    return centre(choices[number]["box"]), centre(choices[wrong]["box"]), number


def open_gate(session, opening):
    """Plays `opening` (a script that ends with the gate open) in the session and reads the
    gate there: returns (the right choice's point, a wrong choice's point, the number asked)."""
    session.send(opening)
    question, choices = gate_of(session.dump("gate.json"))
    number = asked(session.so_far())
    wrong = [n for n in choices if n != number][0]
    return centre(choices[number]["box"]), centre(choices[wrong]["box"]), number


def through_gate(opening, *flags, writable=None):
    """A session that has played `opening` and answered the gate right; the reading of the
    gate takes no time, so the trace is that of `opening` and the answer alone."""
    session = Session(*flags, writable=writable)
    right, _, _ = open_gate(session, opening)
    session.send(tap(right))
    return session


def pages(r):
    """The pages opened and closed, without the close of a page still open when the run
    ended (the scene leaves the stage then)."""
    out = [(e["name"], e["op"]) for e in r.of("page")]
    last = r.events[-1]["t"] if r.events else 0
    if r.of("page") and r.of("page")[-1]["op"] == "close" and r.of("page")[-1]["t"] == last \
            and len(out) > 1 and out[-2] == (out[-1][0], "open") \
            and r.of("page")[-2]["t"] != last:
        out.pop()
    return out
