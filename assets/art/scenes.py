"""Full-screen pictures at the 720 x 1280 design size: the splash, the home and listen
backgrounds and one game background per theme. They stay light and calm in the middle,
where tiles and texts go, and carry their decoration near the edges."""
import math

from tools.art.registry import draw, theme_list
from tools.art.svg import fmt, lighter, mix, note, round_rect, snowflake, sparkle

from look import GOLD, PINK, PINK_DEEP, WHITE, confetti, glow
from tiles import THEMES


def background_theme(index):
    """The theme whose "bg" is the picture number; picture 0, shown when no theme is known,
    is drawn as the first theme's."""
    themes = theme_list()
    if index == 0 and themes:
        return themes[0]["type"]
    for item in themes:
        if item["bg"] == index:
            return item["type"]
    return None


SKIES = {
    "black": ("#f4f2fb", "#dcd7ef", "#b7aee0"),
    "pink": ("#fff3f8", "#ffd5e6", "#ff9cc4"),
    "yellow": ("#fffaeb", "#ffeab8", "#ffc95c"),
    "violet": ("#f7f3ff", "#e0d4ff", "#b59cff"),
    "blue": ("#f0f7ff", "#d2e6ff", "#8ec2ff"),
    "cyan": ("#eefcfd", "#c9f2f6", "#7fdde8"),
    "green": ("#f1fcf4", "#d2f3dc", "#8fe0a8"),
    "pig": ("#eaf8ff", "#d3effa", "#9fd8ee"),
    "ice": ("#f5fbff", "#ddf1fb", "#a9dcf3"),
    "rabbit": ("#eefaf2", "#cdeed8", "#93d8aa"),
}


def _bokeh(doc, w, h, colors, seed, count=14):
    state = seed * 9973 + 5
    def rnd():
        nonlocal state
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        return state / 0x7FFFFFFF
    for i in range(count):
        # Keep the big soft discs near the top and bottom thirds.
        band = rnd()
        y = h * (0.02 + 0.28 * rnd()) if band < 0.5 else h * (0.7 + 0.28 * rnd())
        x = w * rnd()
        r = 40 + 110 * rnd()
        glow(doc, x, y, r, colors[i % len(colors)], 0.35 + 0.25 * rnd())


def _hills(doc, w, h, color, y, amp, phase, opacity=1.0):
    d = f"M0,{fmt(y)}"
    steps = 12
    for i in range(1, steps + 1):
        x = w * i / steps
        d += f" L{fmt(x)},{fmt(y - amp * math.sin(phase + i * math.pi / 4))}"
    d += f" V{h} H0 Z"
    doc.path(d, fill=color, opacity=opacity, stroke=color, stroke_width=1, stroke_linejoin="round")


def _waves(doc, w, h, color, y, amp, opacity):
    d = f"M0,{fmt(y)} C{fmt(w * 0.25)},{fmt(y - amp)} {fmt(w * 0.5)},{fmt(y + amp)} {fmt(w * 0.75)},{fmt(y)} " \
        f"S{fmt(w)},{fmt(y - amp)} {fmt(w + 10)},{fmt(y)} V{h} H0 Z"
    doc.path(d, fill=color, opacity=opacity)


def _cloud(doc, cx, cy, s, opacity=0.9):
    for dx, dy, r in ((-0.35, 0.05, 0.28), (0, -0.12, 0.38), (0.38, 0.04, 0.3), (0.1, 0.12, 0.3), (-0.12, 0.14, 0.26)):
        doc.circle(cx + dx * s, cy + dy * s, r * s, fill=WHITE, opacity=opacity)


def _flower(doc, cx, cy, s, petal, center=GOLD):
    for k in range(5):
        a = math.radians(k * 72 - 90)
        doc.ellipse(cx + s * 0.3 * math.cos(a), cy + s * 0.3 * math.sin(a), s * 0.22, s * 0.3, fill=petal,
                    transform=f"rotate({k * 72} {fmt(cx + s * 0.3 * math.cos(a))} {fmt(cy + s * 0.3 * math.sin(a))})")
    doc.circle(cx, cy, s * 0.16, fill=center)


def theme_background(doc, theme, seed):
    w, h = doc.width, doc.height
    top, mid, deep = SKIES[theme]
    doc.rect(0, 0, w, h, fill=doc.linear([(0, top), (0.55, mid), (1, mix(mid, deep, 0.5))]))
    glow_color = THEMES[theme]["glow"] if theme not in ("black", "ice", "rabbit") else lighter(deep, 0.5)
    _bokeh(doc, w, h, [WHITE, lighter(deep, 0.4), glow_color], seed)
    if theme == "pig":
        for cx, cy, s in ((140, 190, 120), (560, 120, 90), (600, 1040, 130), (110, 1130, 100)):
            _cloud(doc, cx, cy, s)
        confetti(doc, (0, 0, w, h), 26, ["#ff9cbc", "#ffb8cd", WHITE], seed, shapes=("heart", "circle"))
        _hills(doc, w, h, "#c8eec0", h - 120, 30, 0.3, 0.9)
        _hills(doc, w, h, "#ade3a4", h - 60, 20, 1.4, 1.0)
    elif theme == "ice":
        for i, (cx, cy, r) in enumerate(((90, 160, 40), (620, 260, 30), (540, 90, 22), (80, 980, 34),
                                         (640, 1120, 44), (360, 60, 18), (200, 1190, 26))):
            doc.path(snowflake(cx, cy, r), fill="none", stroke=WHITE, stroke_width=max(3, r * 0.12),
                     stroke_linecap="round", opacity=0.9)
        confetti(doc, (0, 0, w, h), 40, [WHITE, "#e6f7ff"], seed, shapes=("circle",))
        _hills(doc, w, h, WHITE, h - 110, 30, 1.1, 0.95)
        _hills(doc, w, h, "#e3f5ff", h - 60, 20, 2.0, 1.0)
    elif theme == "rabbit":
        _hills(doc, w, h, "#cdeecb", h - 150, 40, 0.6, 0.9)
        _hills(doc, w, h, "#b5e3b2", h - 80, 26, 1.7, 1.0)
        for i, (cx, cy) in enumerate(((70, 1200), (200, 1235), (470, 1215), (640, 1190), (330, 1250))):
            _flower(doc, cx, cy, 34, ["#ffc2d9", WHITE, "#e3d6ff"][i % 3])
        for cx, cy, s in ((130, 170, 110), (590, 110, 90)):
            _cloud(doc, cx, cy, s)
        confetti(doc, (0, 0, w, h * 0.8), 18, ["#d9ccff", WHITE], seed, shapes=("sparkle", "circle"))
    else:
        confetti(doc, (0, 0, w, h), 30, [WHITE, lighter(deep, 0.2)], seed, shapes=("sparkle", "note", "circle"))
        _waves(doc, w, h, WHITE, h - 140, 40, 0.35)
        _waves(doc, w, h, lighter(deep, 0.3), h - 80, 30, 0.45)
    if theme == "black":
        # A row of piano keys along the bottom edge.
        kw = w / 12
        for i in range(12):
            doc.path(round_rect(i * kw + 2, h - 60, kw - 4, 70, 8), fill=WHITE, opacity=0.7)
        for i in (0, 1, 3, 4, 5, 7, 8, 10):
            doc.path(round_rect((i + 1) * kw - kw * 0.28, h - 60, kw * 0.56, 38, 5), fill="#6d6491", opacity=0.55)


@draw("img/game_bg_{index}.jpg", index="[0-9]+")
def game_background(doc, index):
    theme = background_theme(int(index))
    if theme is None:
        raise ValueError(f"no theme uses background {index}")
    theme_background(doc, theme, int(index) + 3)


@draw("img/bg_home.png")
def home_background(doc):
    w, h = doc.width, doc.height
    doc.rect(0, 0, w, h, fill=doc.linear([(0, "#ffe9f2"), (0.5, "#fff4f8"), (1, "#f1e8ff")]))
    _bokeh(doc, w, h, [WHITE, "#ffc9de", "#e2d5ff"], 11, count=16)
    confetti(doc, (0, 0, w, h), 34, ["#ffb3cf", "#d8c8ff", WHITE], 5, shapes=("heart", "sparkle", "circle"))
    _waves(doc, w, h, WHITE, h - 220, 50, 0.4)
    _waves(doc, w, h, "#ffd8e8", h - 140, 40, 0.5)


@draw("img/bg_listen.jpg")
def listen_background(doc):
    w, h = doc.width, doc.height
    doc.rect(0, 0, w, h, fill=doc.linear([(0, "#e9e0ff"), (0.45, "#fbeaf6"), (1, "#ffe8dc")]))
    _bokeh(doc, w, h, [WHITE, "#d5c6ff", "#ffd0e6"], 21, count=18)
    confetti(doc, (0, 0, w, h), 40, [WHITE, "#cbb8ff", "#ffb8d6"], 9, shapes=("note", "sparkle", "circle"))
    # A soft stage light over the line where the balls land.
    glow(doc, w / 2, h * 0.45, w * 0.55, WHITE, 0.55)
    _waves(doc, w, h, WHITE, h - 150, 36, 0.45)


def _logo_flower(doc, cx, cy, s):
    colors = ["#ff8fb8", "#ffb1cd", "#c9b2ff", "#ffa3c6", "#b49bff"]
    for k in range(5):
        a = k * 72 - 90
        rad = math.radians(a)
        px, py = cx + s * 0.26 * math.cos(rad), cy + s * 0.26 * math.sin(rad)
        doc.ellipse(px, py, s * 0.2, s * 0.29, fill=doc.linear([(0, WHITE), (1, colors[k])]),
                    transform=f"rotate({a + 90} {fmt(px)} {fmt(py)})", stroke=WHITE, stroke_width=s * 0.015)
    doc.circle(cx, cy, s * 0.2, fill=doc.linear([(0, "#fff3a6"), (1, "#ffb640")]), stroke=WHITE,
               stroke_width=s * 0.02)
    doc.path(note(cx + s * 0.01, cy, s * 0.24), fill=WHITE)


@draw("splash_logo.png")
def splash_logo(doc):
    s = doc.width
    doc.path(round_rect(16, 24, s - 32, s - 32, 110), fill="#d9629a", opacity=0.35)
    doc.path(round_rect(16, 16, s - 32, s - 32, 110), fill=doc.linear([(0, "#ffb3d1"), (1, "#b08cff")]))
    doc.path(round_rect(40, 32, s - 80, s * 0.36, 80), fill=WHITE, opacity=0.18)
    _logo_flower(doc, s / 2, s / 2, s * 0.78)
    for fx, fy, r in ((0.2, 0.2, 20), (0.82, 0.24, 14), (0.8, 0.8, 22)):
        doc.path(sparkle(s * fx, s * fy, r), fill=WHITE)


@draw("splash_bg.jpg")
def splash_background(doc):
    w, h = doc.width, doc.height
    doc.rect(0, 0, w, h, fill=doc.linear([(0, "#ffd6e7"), (0.55, "#f3dcff"), (1, "#d9c8ff")]))
    _bokeh(doc, w, h, [WHITE, "#ffc0da", "#d9c8ff"], 31, count=18)
    confetti(doc, (0, 0, w, h), 40, [WHITE, "#ffb3cf"], 13, shapes=("note", "sparkle", "heart"))
    glow(doc, w / 2, h * 0.4, 330, WHITE, 0.7)
    _logo_flower(doc, w / 2, h * 0.4, 400)
    # The splash is scaled to the window's height, so a tall phone shows only its middle (about
    # 590 of 720 at 9:19.5): the title keeps inside that.
    doc.text(w / 2, h * 0.62, "Melody Bloom", 76, fill=WHITE, stroke=PINK_DEEP, stroke_width=11)
    doc.text(w / 2, h * 0.62 + 64, "piano tiles in full bloom", 34, fill=PINK, weight="bold")
    # Piano keys along the bottom.
    kw = w / 10
    for i in range(10):
        doc.path(round_rect(i * kw + 3, h - 150, kw - 6, 170, 14), fill=WHITE, opacity=0.92)
    for i in (0, 1, 3, 4, 5, 7, 8):
        doc.path(round_rect((i + 1) * kw - kw * 0.28, h - 150, kw * 0.56, 95, 10), fill="#8a6fd8", opacity=0.85)
