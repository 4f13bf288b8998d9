"""The more-apps board that hangs on the main menu.

Files: moreapp/more_board.png (a sign on ropes; the board is drawn with its hanging point at
(0.52, 0.67) of the picture, y up, where the ring is, and the icon's centre at (120, 130)
from the bottom left) and moreapp/more_icon_default.png (the icon shown until a recommended
app's icon is stored: four app tiles, one of them a plus).
"""
from fwcontent.draw import INK, circle, lighter, paint, rounded_rect, set_colour, sparkle
from fwcontent.registry import add_file

BOARD_W, BOARD_H = 250, 420
RING = (BOARD_W * 0.52, BOARD_H * (1 - 0.67))  # the hanging point, y down
ICON = 150
PANEL = (14, 190, 222, 214)  # x, y, w, h, y down; the icon sits in it at (120, 290)


def rope(ctx, x1, y1, x2, y2):
    for width, colour in ((11, INK), (5, (214, 158, 92))):
        ctx.move_to(x1, y1)
        ctx.line_to(x2, y2)
        set_colour(ctx, colour)
        ctx.set_line_width(width)
        ctx.set_line_cap(1)  # round
        ctx.stroke()


def board(ctx, w, h):
    rx, ry = RING
    px, py, pw, ph = PANEL
    # the string it hangs by, above the ring, and the two ropes to the sign's corners
    rope(ctx, rx, 0, rx, ry)
    rope(ctx, rx, ry, px + 26, py + 12)
    rope(ctx, rx, ry, px + pw - 26, py + 12)
    circle(ctx, rx, ry, 12)
    paint(ctx, (255, 214, 60), line=5)
    circle(ctx, rx, ry, 4)
    paint(ctx, INK, line=0)
    # the sign: a shadow, the plank, a lighter frame where the icon goes
    ctx.save()
    ctx.translate(0, 6)
    rounded_rect(ctx, px, py, pw, ph, 30)
    set_colour(ctx, (0, 0, 0), 0.2)
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, px, py, pw, ph, 30)
    paint(ctx, (255, 150, 60), line=7)
    rounded_rect(ctx, px + 14, py + 14, pw - 28, ph - 28, 22)
    paint(ctx, lighter((255, 150, 60), 0.45), line=4)
    # nails at the ropes' ends and a sparkle on the corner
    for x in (px + 26, px + pw - 26):
        circle(ctx, x, py + 12, 6)
        paint(ctx, (200, 200, 215), line=3)
    sparkle(ctx, px + pw - 14, py + ph - 16, 13, line=3)
    sparkle(ctx, px + 12, py + ph - 30, 9, fill=(255, 255, 255), line=3)


def default_icon(ctx, w, h):
    ctx.save()
    ctx.translate(0, 4)
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 32)
    set_colour(ctx, (0, 0, 0), 0.18)
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 32)
    paint(ctx, (80, 170, 250), line=6)
    tile, gap = 46, 12
    x0 = (w - 2 * tile - gap) / 2
    y0 = (h - 2 * tile - gap) / 2
    colours = [(255, 90, 90), (255, 214, 60), (90, 205, 90), (255, 255, 255)]
    for i, colour in enumerate(colours):
        x = x0 + (i % 2) * (tile + gap)
        y = y0 + (i // 2) * (tile + gap)
        rounded_rect(ctx, x, y, tile, tile, 12)
        paint(ctx, colour, line=5)
    # the last tile is a plus: more apps
    cx, cy = x0 + tile * 1.5 + gap, y0 + tile * 1.5 + gap
    for dx, dy in ((1, 0), (0, 1)):
        ctx.move_to(cx - dx * 13, cy - dy * 13)
        ctx.line_to(cx + dx * 13, cy + dy * 13)
    set_colour(ctx, (80, 170, 250))
    ctx.set_line_width(8)
    ctx.set_line_cap(1)
    ctx.stroke()
    # a shine across the top left
    rounded_rect(ctx, 22, 16, 44, 10, 5)
    set_colour(ctx, (255, 255, 255), 0.5)
    ctx.fill()


add_file("moreapp/more_board.png", BOARD_W, BOARD_H, board)
add_file("moreapp/more_icon_default.png", ICON, ICON, default_icon)
