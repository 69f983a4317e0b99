"""The shared look: palette, buttons, cards and the small icons many pictures use.

Colours follow the texts the screens draw on top: pink titles (250, 102, 154), blue tips
(32, 180, 242), lilac and sky accents; panels are white so those texts read, buttons are
saturated pastels so white button texts read.
"""
import math

from tools.art.svg import (chevron, crown, darker, fmt, gem, heart, lighter, mix, note, polygon,
                     round_rect, sparkle, star, triangle_right)

PINK = "#fa669a"
PINK_DEEP = "#ff4f99"
PINK_SOFT = "#ff8fb8"
PINK_LIGHT = "#ffc7dc"
PINK_PALE = "#fff0f6"
LILAC = "#b39aff"
LILAC_LIGHT = "#e4dbff"
SKY = "#55b5ff"
BLUE = "#20b4f2"
MINT = "#4fd3a8"
GOLD = "#ffc83d"
GOLD_DEEP = "#ff9a1f"
CREAM = "#fffaf5"
GREY = "#d9d0e6"
GREY_DEEP = "#b8abc9"
DIAMOND = "#42c2ff"
WHITE = "#ffffff"
INK = "#5b4a6b"


def candy(doc, x, y, w, h, color, r=None, gloss=True, depth=5):
    """A raised, glossy button face filling (x, y, w, h): a darker base under a lit face."""
    r = h / 2 if r is None else r
    doc.path(round_rect(x, y + depth, w, h - depth, min(r, (h - depth) / 2)), fill=darker(color, 0.16))
    face = doc.linear([(0, lighter(color, 0.28)), (1, color)])
    doc.path(round_rect(x, y, w, h - depth, min(r, (h - depth) / 2)), fill=face)
    if gloss:
        gh = (h - depth) * 0.42
        gr = min(r, gh / 2)
        doc.path(round_rect(x + min(r, w / 4) * 0.6, y + 3, w - min(r, w / 4) * 1.2, gh, gr),
                 fill="#ffffff", opacity=0.32)


def card(doc, x, y, w, h, r=34, fill=WHITE, border=PINK_LIGHT, border_width=5, shade=True):
    """A white panel with a soft pink rim."""
    if shade:
        doc.path(round_rect(x, y + 6, w, h - 6, r), fill=darker(border, 0.08), opacity=0.55)
        h -= 6
    doc.path(round_rect(x, y, w, h, r), fill=border)
    inner = doc.linear([(0, fill), (1, mix(fill, PINK_PALE, 0.6))])
    b = border_width
    doc.path(round_rect(x + b, y + b, w - 2 * b, h - 2 * b, max(r - b, 2)), fill=inner)


def header_card(doc, x, y, w, h, header, top=PINK_SOFT, bottom=PINK, r=38):
    """A panel whose upper band (header pixels high) is coloured for white titles."""
    card(doc, x, y, w, h, r=r)
    clip = doc.clip_path(round_rect(x + 5, y + 5, w - 10, h - 16, r - 5))
    band = doc.linear([(0, top), (1, bottom)])
    doc.add(f'<g clip-path="{clip}">'
            f'<path d="M{fmt(x)},{fmt(y)} H{fmt(x + w)} V{fmt(y + header - 18)} '
            f'Q{fmt(x + w * 0.75)},{fmt(y + header + 10)} {fmt(x + w / 2)},{fmt(y + header - 4)} '
            f'Q{fmt(x + w * 0.25)},{fmt(y + header - 18)} {fmt(x)},{fmt(y + header + 2)} Z" fill="{band}"/>'
            f'</g>')
    # A few sparkles on the band.
    for fx, fy, s in ((0.1, 0.3, 9), (0.88, 0.22, 12), (0.8, 0.62, 6), (0.2, 0.7, 5)):
        doc.path(sparkle(x + w * fx, y + header * fy, s), fill="#ffffff", opacity=0.7)


def pill(doc, x, y, w, h, fill, **kw):
    doc.path(round_rect(x, y, w, h, h / 2), fill=fill, **kw)


def diamond(doc, cx, cy, w, h, color=DIAMOND, outline=True):
    shape, facets = gem(cx, cy, w, h)
    if outline:
        doc.path(shape, fill="none", stroke=darker(color, 0.3), stroke_width=max(1.5, w * 0.08),
                 stroke_linejoin="round")
    doc.path(shape, fill=doc.linear([(0, lighter(color, 0.55)), (0.5, color), (1, darker(color, 0.12))]))
    doc.path(facets, fill="none", stroke="#ffffff", stroke_width=max(1, w * 0.035), opacity=0.75,
             stroke_linejoin="round")
    doc.path(sparkle(cx - w * 0.22, cy - h * 0.2, w * 0.14), fill="#ffffff", opacity=0.95)


def star_icon(doc, cx, cy, r, lit=True, rim=None):
    """A rounded star: gold when lit, soft lilac grey when not."""
    d = star(cx, cy, r, r * 0.5, roundness=0.16)
    if lit:
        doc.path(d, fill=rim or darker(GOLD_DEEP, 0.05), stroke=rim or darker(GOLD_DEEP, 0.05),
                 stroke_width=r * 0.16, stroke_linejoin="round")
        doc.path(d, fill=doc.linear([(0, "#fff3a6"), (0.55, GOLD), (1, GOLD_DEEP)]))
        doc.path(star(cx, cy - r * 0.06, r * 0.55, r * 0.27, roundness=0.2), fill="#ffffff", opacity=0.35)
        doc.path(sparkle(cx - r * 0.3, cy - r * 0.28, r * 0.2), fill="#ffffff", opacity=0.9)
    else:
        doc.path(d, fill=rim or GREY_DEEP, stroke=rim or GREY_DEEP, stroke_width=r * 0.16,
                 stroke_linejoin="round")
        doc.path(d, fill=doc.linear([(0, "#f4eefa"), (1, GREY)]))


def crown_icon(doc, cx, cy, w, h, lit=True, rim=None):
    d = crown(cx, cy, w, h)
    if lit:
        edge = rim or darker(GOLD_DEEP, 0.05)
        doc.path(d, fill=edge, stroke=edge, stroke_width=w * 0.08, stroke_linejoin="round")
        doc.path(d, fill=doc.linear([(0, "#fff3a6"), (0.6, GOLD), (1, GOLD_DEEP)]))
        for fx, fy, c in ((0.5, 0.62, PINK_DEEP), (0.25, 0.66, SKY), (0.75, 0.66, SKY)):
            doc.circle(cx - w / 2 + w * fx, cy - h / 2 + h * fy, w * 0.065, fill=c)
        for fx in (0.0, 0.5, 1.0):
            doc.circle(cx - w / 2 + w * fx, cy - h / 2 + h * (0.2 if fx != 0.5 else 0.0), w * 0.07,
                       fill="#fff3a6", stroke=edge, stroke_width=w * 0.03)
    else:
        edge = rim or GREY_DEEP
        doc.path(d, fill=edge, stroke=edge, stroke_width=w * 0.08, stroke_linejoin="round")
        doc.path(d, fill=doc.linear([(0, "#f4eefa"), (1, GREY)]))


def heart_icon(doc, cx, cy, w, h, color=PINK_DEEP, lit=True):
    d = heart(cx, cy, w, h)
    if lit:
        doc.path(d, fill=darker(color, 0.12), stroke=darker(color, 0.12), stroke_width=w * 0.08,
                 stroke_linejoin="round")
        doc.path(d, fill=doc.linear([(0, lighter(color, 0.35)), (1, color)]))
        doc.ellipse(cx - w * 0.22, cy - h * 0.2, w * 0.12, h * 0.08, fill="#ffffff", opacity=0.7,
                    transform=f"rotate(-35 {fmt(cx - w * 0.22)} {fmt(cy - h * 0.2)})")
    else:
        doc.path(d, fill="#ffffff", stroke=color, stroke_width=w * 0.09, stroke_linejoin="round")


def lock_icon(doc, cx, cy, s, color=LILAC):
    doc.path(f"M{fmt(cx - s * 0.22)},{fmt(cy)} V{fmt(cy - s * 0.12)} "
             f"A{fmt(s * 0.22)},{fmt(s * 0.22)} 0 0 1 {fmt(cx + s * 0.22)},{fmt(cy - s * 0.12)} V{fmt(cy)}",
             fill="none", stroke=darker(color, 0.15), stroke_width=s * 0.1, stroke_linecap="round")
    doc.path(round_rect(cx - s * 0.34, cy - s * 0.04, s * 0.68, s * 0.5, s * 0.1),
             fill=doc.linear([(0, lighter(color, 0.3)), (1, color)]))
    doc.circle(cx, cy + s * 0.17, s * 0.07, fill="#ffffff")
    doc.rect(cx - s * 0.025, cy + s * 0.18, s * 0.05, s * 0.13, rx=s * 0.02, fill="#ffffff")


def video_icon(doc, cx, cy, w, h, color=WHITE):
    """A film camera: a rounded body and a lens wedge on its right."""
    bw = w * 0.66
    doc.path(round_rect(cx - w / 2, cy - h / 2, bw, h, h * 0.22), fill=color)
    doc.path(polygon([(cx - w / 2 + bw + w * 0.02, cy - h * 0.08), (cx + w / 2, cy - h * 0.42),
                      (cx + w / 2, cy + h * 0.42), (cx - w / 2 + bw + w * 0.02, cy + h * 0.08)]), fill=color)
    return cx - w / 2 + bw / 2


def play_icon(doc, cx, cy, s, color=WHITE, **kw):
    doc.path(triangle_right(cx, cy, s), fill=color, stroke=color, stroke_width=s * 0.12,
             stroke_linejoin="round", **kw)


def note_icon(doc, cx, cy, s, color=WHITE, **kw):
    doc.path(note(cx, cy, s), fill=color, **kw)


def check_icon(doc, cx, cy, s, color=WHITE, width=None):
    doc.path(f"M{fmt(cx - s * 0.38)},{fmt(cy + s * 0.02)} L{fmt(cx - s * 0.1)},{fmt(cy + s * 0.3)} "
             f"L{fmt(cx + s * 0.4)},{fmt(cy - s * 0.28)}", fill="none", stroke=color,
             stroke_width=width or s * 0.16, stroke_linecap="round", stroke_linejoin="round")


def close_glyph(doc, cx, cy, s, color=WHITE, width=None):
    h = s / 2
    doc.path(f"M{fmt(cx - h)},{fmt(cy - h)} L{fmt(cx + h)},{fmt(cy + h)} M{fmt(cx + h)},{fmt(cy - h)} "
             f"L{fmt(cx - h)},{fmt(cy + h)}", fill="none", stroke=color, stroke_width=width or s * 0.28,
             stroke_linecap="round")


def round_badge(doc, cx, cy, r, color, ring=WHITE, ring_width=None):
    """A glossy disc with a white rim, the base of round icon buttons."""
    rw = ring_width if ring_width is not None else r * 0.1
    doc.circle(cx, cy + r * 0.06, r, fill=darker(color, 0.2), opacity=0.5)
    doc.circle(cx, cy, r, fill=ring)
    doc.circle(cx, cy, r - rw, fill=doc.linear([(0, lighter(color, 0.3)), (1, color)]))
    doc.ellipse(cx, cy - r * 0.45, r * 0.55, r * 0.28, fill="#ffffff", opacity=0.28)


def house_glyph(doc, cx, cy, s, color=WHITE):
    doc.path(polygon([(cx - s * 0.5, cy - s * 0.02), (cx, cy - s * 0.46), (cx + s * 0.5, cy - s * 0.02)]),
             fill="none", stroke=color, stroke_width=s * 0.12, stroke_linejoin="round", stroke_linecap="round")
    doc.path(round_rect(cx - s * 0.34, cy - s * 0.06, s * 0.68, s * 0.5, s * 0.08), fill=color)
    doc.path(round_rect(cx - s * 0.09, cy + s * 0.14, s * 0.18, s * 0.3, s * 0.05), fill=darker(color, 0.25),
             opacity=0.6)


def gear_glyph(doc, cx, cy, s, color=WHITE, hole=None):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4) - 90)
        r = s * (0.5 if (i % 4) in (1, 2) else 0.38)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    doc.path(polygon(pts), fill=color, stroke=color, stroke_width=s * 0.04, stroke_linejoin="round")
    doc.circle(cx, cy, s * 0.15, fill=hole or "#000000", opacity=1 if hole else 0.0)


def speaker_glyph(doc, cx, cy, s, color=WHITE, on=True):
    doc.path(polygon([(cx - s * 0.45, cy - s * 0.15), (cx - s * 0.22, cy - s * 0.15), (cx + s * 0.05, cy - s * 0.4),
                      (cx + s * 0.05, cy + s * 0.4), (cx - s * 0.22, cy + s * 0.15), (cx - s * 0.45, cy + s * 0.15)]),
             fill=color, stroke=color, stroke_width=s * 0.06, stroke_linejoin="round")
    if on:
        for k, r in enumerate((0.2, 0.36)):
            doc.path(f"M{fmt(cx + s * 0.15)},{fmt(cy - s * r)} A{fmt(s * r)},{fmt(s * r)} 0 0 1 "
                     f"{fmt(cx + s * 0.15)},{fmt(cy + s * r)}", fill="none", stroke=color,
                     stroke_width=s * 0.08, stroke_linecap="round",
                     transform=f"translate({fmt(-s * 0.1 + k * 0.0)},0)")
    else:
        close_glyph(doc, cx + s * 0.3, cy, s * 0.3, color=color, width=s * 0.08)


def arrow_left(doc, cx, cy, s, color=WHITE, width=None):
    doc.path(f"M{fmt(cx + s * 0.12)},{fmt(cy - s * 0.32)} L{fmt(cx - s * 0.22)},{fmt(cy)} "
             f"L{fmt(cx + s * 0.12)},{fmt(cy + s * 0.32)}", fill="none", stroke=color,
             stroke_width=width or s * 0.16, stroke_linecap="round", stroke_linejoin="round")


def chevron_icon(doc, cx, cy, w, h, down=True, color=WHITE, width=6):
    doc.path(chevron(cx, cy, w, h, down), fill="none", stroke=color, stroke_width=width,
             stroke_linecap="round", stroke_linejoin="round")


def glow(doc, cx, cy, r, color, strength=0.8):
    doc.circle(cx, cy, r, fill=doc.radial([(0, color, strength), (1, color, 0)]))


def confetti(doc, box, count, colors, seed, shapes=("circle", "sparkle", "note")):
    """Deterministic scattered decoration inside box (x, y, w, h)."""
    x0, y0, w, h = box
    state = seed * 7919 + 17
    def rnd():
        nonlocal state
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        return state / 0x7FFFFFFF
    for i in range(count):
        cx, cy = x0 + rnd() * w, y0 + rnd() * h
        s = 4 + rnd() * 12
        color = colors[i % len(colors)]
        kind = shapes[int(rnd() * len(shapes)) % len(shapes)]
        op = 0.35 + rnd() * 0.45
        if kind == "circle":
            doc.circle(cx, cy, s * 0.6, fill=color, opacity=op)
        elif kind == "sparkle":
            doc.path(sparkle(cx, cy, s), fill=color, opacity=op)
        elif kind == "heart":
            doc.path(heart(cx, cy, s * 1.6, s * 1.4), fill=color, opacity=op)
        elif kind == "star":
            doc.path(star(cx, cy, s, s * 0.5, roundness=0.2), fill=color, opacity=op)
        else:
            doc.path(note(cx, cy, s * 2.2), fill=color, opacity=op,
                     transform=f"rotate({fmt(rnd() * 40 - 20)} {fmt(cx)} {fmt(cy)})")
