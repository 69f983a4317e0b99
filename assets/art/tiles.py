"""The tiles of every theme: short, pressed and long tiles, the press mark and light spots,
plus the start, loading and error tiles.

Long tiles are cut into cells (bottom a, middle b, top c) that the game stacks and stretches,
so their shading runs across the tile only, never along it: the cells meet without seams.
"""
from tools.art.registry import draw, theme as theme_entry
from tools.art.svg import darker, fmt, lighter, note, polygon, round_rect, snowflake, sparkle

from look import GOLD, WHITE, glow

# How each theme's tiles look; the colours the game itself uses come from the theme list.
THEMES = {
    "black": {"top": "#3b3d5c", "bottom": "#1d1e33", "glow": "#b39aff"},
    "pink": {"top": "#ff8dba", "bottom": "#f0498a", "glow": "#ffd0e3"},
    "yellow": {"top": "#ffd866", "bottom": "#f7a21e", "glow": "#fff2b8"},
    "violet": {"top": "#b59cff", "bottom": "#7a55e6", "glow": "#e6dcff"},
    "blue": {"top": "#6cb6ff", "bottom": "#2f74ec", "glow": "#d3e8ff"},
    "cyan": {"top": "#5fe3ee", "bottom": "#13aec4", "glow": "#d2f8fb"},
    "green": {"top": "#7fe39b", "bottom": "#2fb45f", "glow": "#d8f8e0"},
    "pig": {"top": "#ffbcd0", "bottom": "#ff7fa6", "glow": "#fff0f5"},
    "ice": {"top": "#aee6ff", "bottom": "#3ea7e8", "glow": "#ffffff"},
    "rabbit": {"top": "#f1ebff", "bottom": "#b39ff5", "glow": "#ffffff"},
}

THEME_RE = "|".join(THEMES)


def press_color(theme):
    """The theme's pressed-tile colour from the theme list, so the press mark matches the
    colour layer the game draws under it."""
    return tuple(theme_entry(theme)["press_color"])


def _face(doc, theme, x, y, w, h, r):
    t = THEMES[theme]
    doc.path(round_rect(x, y, w, h, r), fill=darker(t["bottom"], 0.12))
    doc.path(round_rect(x + 3, y + 3, w - 6, h - 6, r - 2),
             fill=doc.linear([(0, t["top"]), (1, t["bottom"])]))
    # A soft sheen over the upper part.
    sheen = 0.1 if theme == "black" else 0.22
    doc.path(round_rect(x + 10, y + 10, w - 20, h * 0.3, 16), fill=doc.linear([(0, "#ffffff", sheen), (1, "#ffffff", 0)]))


def _pig_face(doc, cx, cy, s):
    # Ears.
    for side in (-1, 1):
        doc.path(polygon([(cx + side * s * 0.18, cy - s * 0.55), (cx + side * s * 0.46, cy - s * 0.78),
                          (cx + side * s * 0.44, cy - s * 0.38)]), fill="#ff7fa3", stroke="#ff7fa3",
                 stroke_width=s * 0.08, stroke_linejoin="round")
        doc.path(polygon([(cx + side * s * 0.24, cy - s * 0.54), (cx + side * s * 0.41, cy - s * 0.67),
                          (cx + side * s * 0.4, cy - s * 0.45)]), fill="#ffd3df")
    doc.ellipse(cx, cy - s * 0.12, s * 0.52, s * 0.46, fill="#ffd0dd")
    for side in (-1, 1):
        doc.ellipse(cx + side * s * 0.2, cy - s * 0.26, s * 0.06, s * 0.08, fill="#4a2b3a")
        doc.circle(cx + side * s * 0.2 - s * 0.02, cy - s * 0.29, s * 0.022, fill=WHITE)
        doc.ellipse(cx + side * s * 0.36, cy - s * 0.02, s * 0.09, s * 0.05, fill="#ff8fb0", opacity=0.8)
    doc.ellipse(cx, cy + s * 0.04, s * 0.2, s * 0.14, fill="#ff8fab", stroke="#f2729a", stroke_width=s * 0.02)
    for side in (-1, 1):
        doc.ellipse(cx + side * s * 0.07, cy + s * 0.04, s * 0.035, s * 0.055, fill="#c9516f")


def _rabbit_face(doc, cx, cy, s):
    for side in (-1, 1):
        ex = cx + side * s * 0.2
        doc.ellipse(ex, cy - s * 0.72, s * 0.12, s * 0.36, fill=WHITE, stroke="#d9ccff",
                    stroke_width=s * 0.02, transform=f"rotate({side * 10} {fmt(ex)} {fmt(cy - s * 0.4)})")
        doc.ellipse(ex, cy - s * 0.7, s * 0.06, s * 0.26, fill="#ffc2d6",
                    transform=f"rotate({side * 10} {fmt(ex)} {fmt(cy - s * 0.4)})")
    doc.ellipse(cx, cy - s * 0.12, s * 0.44, s * 0.38, fill=WHITE)
    for side in (-1, 1):
        doc.ellipse(cx + side * s * 0.17, cy - s * 0.2, s * 0.055, s * 0.075, fill="#3f3358")
        doc.circle(cx + side * s * 0.17 - s * 0.02, cy - s * 0.23, s * 0.02, fill=WHITE)
        doc.ellipse(cx + side * s * 0.3, cy - s * 0.04, s * 0.08, s * 0.045, fill="#ffb3cc", opacity=0.85)
        for k in (-1, 1):
            doc.line(cx + side * s * 0.12, cy - s * 0.02 + k * s * 0.02, cx + side * s * 0.42,
                     cy - s * 0.02 + k * s * 0.07, stroke="#c8b8f0", width=s * 0.012)
    doc.path(polygon([(cx - s * 0.05, cy - s * 0.08), (cx + s * 0.05, cy - s * 0.08), (cx, cy - s * 0.02)]),
             fill="#ff8fb0", stroke="#ff8fb0", stroke_width=s * 0.02, stroke_linejoin="round")
    doc.path(f"M{fmt(cx)},{fmt(cy - s * 0.02)} q{fmt(-s * 0.02)},{fmt(s * 0.07)} {fmt(-s * 0.08)},{fmt(s * 0.05)} "
             f"M{fmt(cx)},{fmt(cy - s * 0.02)} q{fmt(s * 0.02)},{fmt(s * 0.07)} {fmt(s * 0.08)},{fmt(s * 0.05)}",
             fill="none", stroke="#9d86d9", stroke_width=s * 0.015, stroke_linecap="round")


def _ice_facets(doc, x, y, w, h):
    for pts, op in (([(x, y + h * 0.2), (x + w * 0.55, y), (x + w * 0.2, y + h * 0.45)], 0.22),
                    ([(x + w, y + h * 0.35), (x + w * 0.6, y + h * 0.62), (x + w, y + h * 0.8)], 0.18),
                    ([(x, y + h * 0.7), (x + w * 0.35, y + h), (x, y + h)], 0.16)):
        doc.path(polygon(pts), fill=WHITE, opacity=op)


def _motif(doc, theme, cx, cy, s):
    """The emblem in the middle of a tile."""
    if theme == "pig":
        _pig_face(doc, cx, cy, s)
    elif theme == "rabbit":
        _rabbit_face(doc, cx, cy, s)
    elif theme == "ice":
        doc.path(snowflake(cx, cy, s * 0.42), fill="none", stroke=WHITE, stroke_width=s * 0.05,
                 stroke_linecap="round", opacity=0.85)
    else:
        doc.path(note(cx, cy, s * 0.55), fill=WHITE, opacity=0.16 if theme != "black" else 0.1)


@draw("block_{theme}.png", theme=THEME_RE)
def block(doc, theme):
    w, h = doc.width, doc.height
    _face(doc, theme, 2, 2, w - 4, h - 4, 20)
    if theme == "ice":
        _ice_facets(doc, 5, 5, w - 10, h - 10)
        # A snowy cap along the top edge.
        doc.path(f"M5,22 Q5,5 22,5 H{w - 22} Q{w - 5},5 {w - 5},22 V34 q-18,12 -30,2 q-14,16 -32,4 "
                 f"q-16,14 -34,0 q-18,12 -36,2 q-14,10 -28,-2 Z", fill=WHITE, opacity=0.92)
    if theme in ("pig", "rabbit"):
        _motif(doc, theme, w / 2, h * 0.58, w * 0.82)
    else:
        _motif(doc, theme, w / 2, h * 0.55, w * 0.8)


@draw("block_{theme}_pressed.png", theme=THEME_RE)
def block_pressed(doc, theme):
    w, h = doc.width, doc.height
    t = THEMES[theme]
    light = lighter(t["top"], 0.55) if theme != "black" else "#8b8ca8"
    doc.path(round_rect(2, 2, w - 4, h - 4, 20), fill=light)
    doc.path(round_rect(10, 10, w - 20, h - 20, 14), fill="none", stroke=WHITE, stroke_width=6, opacity=0.8)
    glow(doc, w / 2, h / 2, w * 0.45, WHITE, 0.55)


def _column(doc, theme, top_round, bottom_round):
    """A long tile's cell: side-to-side shading, rounded where it ends."""
    w, h = doc.width, doc.height
    t = THEMES[theme]
    r = 20
    radii = (r if top_round else 0, r if top_round else 0, r if bottom_round else 0, r if bottom_round else 0)
    y0 = 2 if top_round else 0
    y1 = h - 2 if bottom_round else h
    doc.path(round_rect(2, y0, w - 4, y1 - y0, radii), fill=darker(t["bottom"], 0.12))
    inner = (max(radii[0] - 2, 0), max(radii[1] - 2, 0), max(radii[2] - 2, 0), max(radii[3] - 2, 0))
    side = doc.linear([(0, t["bottom"]), (0.5, t["top"]), (1, t["bottom"])], x1=0, y1=0, x2=1, y2=0)
    doc.path(round_rect(5, y0 + (3 if top_round else 0), w - 10, y1 - y0 - (3 if top_round else 0) - (3 if bottom_round else 0), inner),
             fill=side)
    # The track the press runs along.
    ty0 = 60 if top_round else 0
    ty1 = h - 60 if bottom_round else h
    # Rounded only where the tile ends: square where it runs on into the next cell.
    tr = 5 if top_round else 0
    br = 5 if bottom_round else 0
    doc.path(round_rect(w / 2 - 5, ty0, 10, ty1 - ty0, (tr, tr, br, br)), fill=WHITE,
             opacity=0.28 if theme != "black" else 0.16)


@draw("block_{theme}_long_a.png", theme=THEME_RE)
def long_a(doc, theme):
    _column(doc, theme, top_round=False, bottom_round=True)
    w, h = doc.width, doc.height
    # Rabbit's cells are near white down the middle: a white ring would vanish there.
    ring = darker(THEMES[theme]["bottom"], 0.15) if theme == "rabbit" else WHITE
    doc.circle(w / 2, h - 62, 26, fill="none", stroke=ring, stroke_width=7, opacity=0.75)
    doc.circle(w / 2, h - 62, 10, fill=ring, opacity=0.75)


@draw("block_{theme}_long_b.png", theme=THEME_RE)
def long_b(doc, theme):
    _column(doc, theme, top_round=False, bottom_round=False)


@draw("block_{theme}_long_c.png", theme=THEME_RE)
def long_c(doc, theme):
    _column(doc, theme, top_round=True, bottom_round=False)
    w = doc.width
    if theme in ("pig", "rabbit"):
        _motif(doc, theme, w / 2, 150, w * 0.7)
    elif theme == "ice":
        doc.path(snowflake(w / 2, 92, 34), fill="none", stroke=WHITE, stroke_width=5, stroke_linecap="round")
    else:
        doc.path(note(w / 2, 92, 58), fill=WHITE, opacity=0.5)


@draw("block_{theme}_long_press_top.png", theme=THEME_RE)
def long_press_top(doc, theme):
    """The head of the press mark: its lower part is the press colour, exactly as the colour
    layer under it; the middle three quarters of its width cover the tile."""
    w, h = doc.width, doc.height
    color = "#%02x%02x%02x" % press_color(theme)
    x0, x1 = w * 0.125, w * 0.875
    cw = x1 - x0
    top = h * 0.044
    # The glow fades out before the picture's top edge, which would cut it off in a hard line.
    glow(doc, w / 2, top + cw * 0.42, top + cw * 0.42, WHITE, 0.55)
    head = (f"M{fmt(x0)},{h} V{fmt(top + cw * 0.42)} A{fmt(cw / 2)},{fmt(cw * 0.42)} 0 0 1 "
            f"{fmt(x1)},{fmt(top + cw * 0.42)} V{h} Z")
    doc.path(head, fill=color)
    doc.path(head, fill=doc.linear([(0, WHITE, 0.85), (0.45, WHITE, 0.15), (0.7, WHITE, 0)]))
    doc.path(f"M{fmt(x0 + 10)},{fmt(top + cw * 0.44)} A{fmt(cw / 2 - 10)},{fmt(cw * 0.42 - 8)} 0 0 1 "
             f"{fmt(x1 - 10)},{fmt(top + cw * 0.44)}", fill="none", stroke=WHITE, stroke_width=6,
             stroke_linecap="round", opacity=0.9)


@draw("block_{theme}_light_spot.png", theme=THEME_RE)
def light_spot(doc, theme):
    s = doc.width
    t = THEMES[theme]
    glow(doc, s / 2, s / 2, s / 2, t["glow"] if theme != "ice" else "#bfe9ff", 0.9)
    doc.circle(s / 2, s / 2, s * 0.2, fill=WHITE)
    doc.path(sparkle(s / 2, s / 2, s * 0.42, 0.12), fill=WHITE, opacity=0.9)


@draw("block_{theme}_light_spot_1.png", theme=THEME_RE)
def light_spot_inner(doc, theme):
    s = doc.width
    glow(doc, s / 2, s / 2, s / 2, WHITE, 1.0)
    doc.path(sparkle(s / 2, s / 2, s * 0.48, 0.14), fill=WHITE)
    doc.circle(s / 2, s / 2, s * 0.16, fill=lighter(GOLD, 0.6))


@draw("block_{theme}_light_spot_2.png", theme=THEME_RE)
def light_spot_outer(doc, theme):
    s = doc.width
    t = THEMES[theme]
    ring = t["glow"] if theme not in ("ice", "rabbit", "pig") else "#ffd6e6"
    doc.circle(s / 2, s / 2, s * 0.4, fill="none", stroke=ring, stroke_width=s * 0.1, opacity=0.9)
    doc.circle(s / 2, s / 2, s * 0.4, fill="none", stroke=WHITE, stroke_width=s * 0.04)


@draw("block_start.png")
def block_start(doc):
    w, h = doc.width, doc.height
    doc.path(round_rect(2, 2, w - 4, h - 4, 20), fill="#1f9bd6")
    doc.path(round_rect(5, 5, w - 10, h - 10, 18), fill=doc.linear([(0, "#6fd3ff"), (1, "#27a3e8")]))
    doc.path(round_rect(14, 14, w - 28, h - 28, 12), fill="none", stroke=WHITE, stroke_width=4, opacity=0.55)
    doc.path(round_rect(18, 16, w * 0.38, h * 0.36, 28), fill=WHITE, opacity=0.14)
    for fx, fy, s in ((0.22, 0.12, 10), (0.8, 0.2, 7), (0.76, 0.86, 12), (0.2, 0.82, 6)):
        doc.path(sparkle(w * fx, h * fy, s), fill=WHITE, opacity=0.8)


@draw("block_start_loading.png")
def block_start_loading(doc):
    s = doc.width
    import math
    for i in range(8):
        a = math.radians(i * 45 - 90)
        doc.circle(s / 2 + s * 0.36 * math.cos(a), s / 2 + s * 0.36 * math.sin(a), s * (0.06 + 0.008 * i),
                   fill=WHITE, opacity=0.25 + 0.1 * i)


@draw("block_red.png")
def block_red(doc):
    w, h = doc.width, doc.height
    doc.path(round_rect(2, 2, w - 4, h - 4, 20), fill="#d9304c")
    doc.path(round_rect(5, 5, w - 10, h - 10, 18), fill=doc.linear([(0, "#ff7b8c"), (1, "#ef3d5a")]))
    doc.path(round_rect(18, 16, w * 0.38, h * 0.36, 28), fill=WHITE, opacity=0.14)
    h2 = h / 2
    doc.path(f"M{w / 2 - 30},{h2 - 30} L{w / 2 + 30},{h2 + 30} M{w / 2 + 30},{h2 - 30} L{w / 2 - 30},{h2 + 30}",
             fill="none", stroke=WHITE, stroke_width=14, stroke_linecap="round", opacity=0.85)


@draw("color/icon_{theme}.png", theme=THEME_RE)
def theme_icon(doc, theme):
    """The slider's chip for a theme: a tiny tile of the theme on a white round."""
    s = doc.width
    t = THEMES[theme]
    doc.circle(s / 2, s / 2 + 2, s / 2 - 4, fill="#e9b8cf", opacity=0.6)
    doc.circle(s / 2, s / 2, s / 2 - 4, fill=WHITE)
    clip = doc.clip_path(f"M{s / 2},{s / 2} m-{s / 2 - 10},0 a{s / 2 - 10},{s / 2 - 10} 0 1 0 {s - 20},0 "
                         f"a{s / 2 - 10},{s / 2 - 10} 0 1 0 -{s - 20},0")
    def inner(d):
        d.rect(0, 0, s, s, fill=d.linear([(0, t["top"]), (1, t["bottom"])]))
        if theme in ("pig", "rabbit"):
            (_pig_face if theme == "pig" else _rabbit_face)(d, s / 2, s * 0.64, s * 0.62)
        elif theme == "ice":
            d.path(snowflake(s / 2, s / 2, s * 0.24), fill="none", stroke=WHITE, stroke_width=4,
                   stroke_linecap="round")
        else:
            d.path(note(s / 2, s / 2, s * 0.42), fill=WHITE, opacity=0.9)
    doc.group(inner, clip_path=clip)
