"""A small SVG writer for the game's pictures.

A Doc is one picture of a fixed pixel size. Drawing code adds shapes to it and asks it for
gradients and filters; every id it hands out is unique within the picture, so pictures can be
drawn independently and rendered one by one.
"""
import math

# Fonts for text drawn into pictures: Latin, Cyrillic and Vietnamese from Noto Sans, Arabic
# from Noto Sans Arabic, Chinese, Japanese and Korean from Droid Sans Fallback.
FONT_STACK = "Noto Sans, Noto Sans Arabic, Droid Sans Fallback, DejaVu Sans, sans-serif"


def fmt(value):
    """Numbers as short, stable text."""
    if isinstance(value, float):
        text = f"{value:.2f}".rstrip("0").rstrip(".")
        return "0" if text in ("-0", "") else text
    return str(value)


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def attrs(**kw):
    out = []
    for key, value in kw.items():
        if value is None:
            continue
        out.append(f'{key.rstrip("_").replace("_", "-")}="{esc(fmt(value))}"')
    return " ".join(out)


def rgb(color):
    """'#rrggbb' from a colour given as text or as an (r, g, b) triple."""
    if isinstance(color, str):
        return color
    r, g, b = color[:3]
    return f"#{int(r):02x}{int(g):02x}{int(b):02x}"


def parse(color):
    color = rgb(color).lstrip("#")
    return tuple(int(color[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    """The colour t of the way from a to b."""
    ca, cb = parse(a), parse(b)
    return rgb(tuple(round(ca[i] + (cb[i] - ca[i]) * t) for i in range(3)))


def lighter(color, t):
    return mix(color, "#ffffff", t)


def darker(color, t):
    return mix(color, "#000000", t)


class Doc:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self._next = 0

    # -- ids, gradients and filters -------------------------------------------------------
    def uid(self, stem="d"):
        self._next += 1
        return f"{stem}{self._next}"

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        """A linear gradient; stops are (offset, colour[, opacity]). Returns a paint."""
        gid = self.uid("g")
        parts = [f'<linearGradient id="{gid}" {attrs(x1=x1, y1=y1, x2=x2, y2=y2)} '
                 f'gradientUnits="{units}">']
        parts += [self._stop(s) for s in stops]
        parts.append("</linearGradient>")
        self.defs.append("".join(parts))
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        gid = self.uid("g")
        parts = [f'<radialGradient id="{gid}" {attrs(cx=cx, cy=cy, r=r, fx=fx, fy=fy)} '
                 f'gradientUnits="{units}">']
        parts += [self._stop(s) for s in stops]
        parts.append("</radialGradient>")
        self.defs.append("".join(parts))
        return f"url(#{gid})"

    @staticmethod
    def _stop(stop):
        offset, color = stop[0], stop[1]
        opacity = stop[2] if len(stop) > 2 else 1
        return f'<stop {attrs(offset=offset)} stop-color="{rgb(color)}" {attrs(stop_opacity=opacity)}/>'

    def shadow(self, dx=0, dy=3, blur=3, color="#000000", opacity=0.25):
        """A drop-shadow filter. Returns the filter reference."""
        fid = self.uid("f")
        self.defs.append(
            f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="160%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{fmt(blur)}"/>'
            f'<feOffset dx="{fmt(dx)}" dy="{fmt(dy)}" result="o"/>'
            f'<feFlood flood-color="{rgb(color)}" flood-opacity="{fmt(opacity)}"/>'
            f'<feComposite in2="o" operator="in"/>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
        return f"url(#{fid})"

    def blur(self, amount):
        fid = self.uid("f")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{fmt(amount)}"/></filter>')
        return f"url(#{fid})"

    def clip_rect(self, x, y, w, h, rx=0):
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}"><rect {attrs(x=x, y=y, width=w, height=h, rx=rx)}/>'
                         f'</clipPath>')
        return f"url(#{cid})"

    def clip_path(self, d):
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
        return f"url(#{cid})"

    # -- shapes ----------------------------------------------------------------------------
    def add(self, element):
        self.body.append(element)
        return self

    def rect(self, x, y, w, h, rx=0, fill="#ffffff", **kw):
        return self.add(f'<rect {attrs(x=x, y=y, width=w, height=h, rx=rx, fill=rgb(fill) if fill else "none", **kw)}/>')

    def circle(self, cx, cy, r, fill="#ffffff", **kw):
        return self.add(f'<circle {attrs(cx=cx, cy=cy, r=r, fill=rgb(fill) if fill else "none", **kw)}/>')

    def ellipse(self, cx, cy, rx, ry, fill="#ffffff", **kw):
        return self.add(f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=rgb(fill) if fill else "none", **kw)}/>')

    def path(self, d, fill="#ffffff", **kw):
        return self.add(f'<path d="{d}" {attrs(fill=rgb(fill) if fill else "none", **kw)}/>')

    def line(self, x1, y1, x2, y2, stroke="#ffffff", width=2, **kw):
        return self.add(f'<line {attrs(x1=x1, y1=y1, x2=x2, y2=y2, stroke=rgb(stroke), stroke_width=width, stroke_linecap="round", **kw)}/>')

    def text(self, x, y, content, size, fill="#ffffff", anchor="middle", weight="bold",
             stroke=None, stroke_width=None, family=FONT_STACK, **kw):
        """Text with its baseline at y; a stroke, if given, is painted under the fill."""
        paint = None
        if stroke:
            paint = "stroke"
        return self.add(
            f'<text {attrs(x=x, y=y, font_family=family, font_size=size, font_weight=weight, text_anchor=anchor, fill=rgb(fill), stroke=rgb(stroke) if stroke else None, stroke_width=stroke_width, stroke_linejoin="round" if stroke else None, paint_order=paint, **kw)}>'
            f'{esc(content)}</text>')

    def group(self, inner, **kw):
        """Wraps shapes added by `inner(doc)` into a <g> with the given attributes."""
        start = len(self.body)
        inner(self)
        children = self.body[start:]
        del self.body[start:]
        return self.add(f'<g {attrs(**kw)}>' + "".join(children) + "</g>")

    def svg(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">'
                + ("<defs>" + "".join(self.defs) + "</defs>" if self.defs else "")
                + "".join(self.body) + "</svg>\n")


# -- path builders ---------------------------------------------------------------------------

def _pts(points):
    return " ".join(f"{fmt(float(x))},{fmt(float(y))}" for x, y in points)


def polygon(points):
    return "M" + " L".join(f"{fmt(float(x))},{fmt(float(y))}" for x, y in points) + " Z"


def round_rect(x, y, w, h, r):
    """A rounded rectangle as path data; r may be one radius or (tl, tr, br, bl)."""
    tl, tr, br, bl = (r, r, r, r) if not isinstance(r, (tuple, list)) else r
    return (f"M{fmt(x + tl)},{fmt(y)} H{fmt(x + w - tr)} "
            f"A{fmt(tr)},{fmt(tr)} 0 0 1 {fmt(x + w)},{fmt(y + tr)} V{fmt(y + h - br)} "
            f"A{fmt(br)},{fmt(br)} 0 0 1 {fmt(x + w - br)},{fmt(y + h)} H{fmt(x + bl)} "
            f"A{fmt(bl)},{fmt(bl)} 0 0 1 {fmt(x)},{fmt(y + h - bl)} V{fmt(y + tl)} "
            f"A{fmt(tl)},{fmt(tl)} 0 0 1 {fmt(x + tl)},{fmt(y)} Z")


def star(cx, cy, outer, inner=None, points=5, rotation=-90, roundness=0.0):
    """A star; with roundness > 0 its tips are softened by quadratic curves."""
    inner = inner if inner is not None else outer * 0.48
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rotation + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    if roundness <= 0:
        return polygon(pts)
    n = len(pts)
    d = []
    for i in range(n):
        p, q, s = pts[i - 1], pts[i], pts[(i + 1) % n]
        a = (q[0] + (p[0] - q[0]) * roundness, q[1] + (p[1] - q[1]) * roundness)
        b = (q[0] + (s[0] - q[0]) * roundness, q[1] + (s[1] - q[1]) * roundness)
        d.append(("M" if i == 0 else "L") + f"{fmt(a[0])},{fmt(a[1])} Q{fmt(q[0])},{fmt(q[1])} {fmt(b[0])},{fmt(b[1])}")
    return " ".join(d) + " Z"


def heart(cx, cy, w, h):
    """A heart whose box is w x h centred on (cx, cy)."""
    x0, y0 = cx - w / 2, cy - h / 2
    def p(u, v):
        return f"{fmt(x0 + u * w)},{fmt(y0 + v * h)}"
    return (f"M{p(0.5, 0.28)} C{p(0.5, 0.1)} {p(0.3, 0.0)} {p(0.2, 0.02)} "
            f"C{p(0.05, 0.05)} {p(0.0, 0.2)} {p(0.0, 0.32)} "
            f"C{p(0.0, 0.55)} {p(0.25, 0.75)} {p(0.5, 1.0)} "
            f"C{p(0.75, 0.75)} {p(1.0, 0.55)} {p(1.0, 0.32)} "
            f"C{p(1.0, 0.2)} {p(0.95, 0.05)} {p(0.8, 0.02)} "
            f"C{p(0.7, 0.0)} {p(0.5, 0.1)} {p(0.5, 0.28)} Z")


def gem(cx, cy, w, h):
    """The outline of a cut diamond and its facet lines, as (outline, facets)."""
    x0, y0 = cx - w / 2, cy - h / 2
    top = y0 + h * 0.32
    outline = polygon([(x0 + w * 0.22, y0), (x0 + w * 0.78, y0), (x0 + w, top),
                       (cx, y0 + h), (x0, top)])
    facets = (f"M{fmt(x0)},{fmt(top)} H{fmt(x0 + w)} "
              f"M{fmt(x0 + w * 0.22)},{fmt(y0)} L{fmt(x0 + w * 0.36)},{fmt(top)} L{fmt(cx)},{fmt(y0 + h)} "
              f"M{fmt(x0 + w * 0.78)},{fmt(y0)} L{fmt(x0 + w * 0.64)},{fmt(top)} L{fmt(cx)},{fmt(y0 + h)} "
              f"M{fmt(x0 + w * 0.36)},{fmt(top)} L{fmt(cx)},{fmt(y0)} L{fmt(x0 + w * 0.64)},{fmt(top)}")
    return outline, facets


def crown(cx, cy, w, h):
    x0, y0 = cx - w / 2, cy - h / 2
    return polygon([(x0, y0 + h * 0.22), (x0 + w * 0.27, y0 + h * 0.55), (cx, y0),
                    (x0 + w * 0.73, y0 + h * 0.55), (x0 + w, y0 + h * 0.22),
                    (x0 + w * 0.88, y0 + h * 0.82), (x0 + w * 0.12, y0 + h * 0.82)]) + \
        " " + round_rect(x0 + w * 0.12, y0 + h * 0.86, w * 0.76, h * 0.14, h * 0.05)


def note(cx, cy, size):
    """An eighth note, about size high, centred on (cx, cy)."""
    s = size
    x, y = cx - s * 0.1, cy - s * 0.5
    head_cx, head_cy = x - s * 0.14, y + s * 0.82
    return (f"M{fmt(x)},{fmt(y)} h{fmt(s * 0.1)} "
            f"c{fmt(s * 0.02)},{fmt(s * 0.14)} {fmt(s * 0.34)},{fmt(s * 0.2)} {fmt(s * 0.28)},{fmt(s * 0.48)} "
            f"c{fmt(-s * 0.08)},{fmt(-s * 0.16)} {fmt(-s * 0.2)},{fmt(-s * 0.22)} {fmt(-s * 0.28)},{fmt(-s * 0.22)} "
            f"V{fmt(head_cy)} h{fmt(-s * 0.1)} Z "
            f"M{fmt(head_cx - s * 0.19)},{fmt(head_cy)} "
            f"a{fmt(s * 0.19)},{fmt(s * 0.14)} -20 1 0 {fmt(s * 0.38)},0 "
            f"a{fmt(s * 0.19)},{fmt(s * 0.14)} -20 1 0 {fmt(-s * 0.38)},0 Z")


def triangle_right(cx, cy, size):
    h = size
    w = size * 0.9
    return polygon([(cx - w * 0.4, cy - h / 2), (cx + w * 0.6, cy), (cx - w * 0.4, cy + h / 2)])


def chevron(cx, cy, w, h, down=True):
    if down:
        return f"M{fmt(cx - w / 2)},{fmt(cy - h / 2)} L{fmt(cx)},{fmt(cy + h / 2)} L{fmt(cx + w / 2)},{fmt(cy - h / 2)}"
    return f"M{fmt(cx - w / 2)},{fmt(cy + h / 2)} L{fmt(cx)},{fmt(cy - h / 2)} L{fmt(cx + w / 2)},{fmt(cy + h / 2)}"


def sparkle(cx, cy, r, thin=0.18):
    """A four-pointed twinkle."""
    t = r * thin
    return (f"M{fmt(cx)},{fmt(cy - r)} Q{fmt(cx + t)},{fmt(cy - t)} {fmt(cx + r)},{fmt(cy)} "
            f"Q{fmt(cx + t)},{fmt(cy + t)} {fmt(cx)},{fmt(cy + r)} "
            f"Q{fmt(cx - t)},{fmt(cy + t)} {fmt(cx - r)},{fmt(cy)} "
            f"Q{fmt(cx - t)},{fmt(cy - t)} {fmt(cx)},{fmt(cy - r)} Z")


def cross(cx, cy, size, width):
    """An X made of two round-capped strokes, as path data to be stroked."""
    h = size / 2
    return (f"M{fmt(cx - h)},{fmt(cy - h)} L{fmt(cx + h)},{fmt(cy + h)} "
            f"M{fmt(cx + h)},{fmt(cy - h)} L{fmt(cx - h)},{fmt(cy + h)}")


def snowflake(cx, cy, r):
    """Six arms with small branches, as path data to be stroked."""
    d = []
    for k in range(6):
        a = math.radians(k * 60 - 90)
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        d.append(f"M{fmt(cx)},{fmt(cy)} L{fmt(ex)},{fmt(ey)}")
        for f in (0.55,):
            bx, by = cx + r * f * math.cos(a), cy + r * f * math.sin(a)
            for side in (-1, 1):
                b = a + side * math.radians(40)
                d.append(f"M{fmt(bx)},{fmt(by)} L{fmt(bx + r * 0.3 * math.cos(b))},{fmt(by + r * 0.3 * math.sin(b))}")
    return " ".join(d)


def text_width(text, size):
    """A close guess of the drawn width of bold text, for fitting it into a box."""
    width = 0.0
    for ch in text:
        code = ord(ch)
        if ch == " ":
            width += 0.27
        elif 0x2E80 <= code <= 0x9FFF or 0xAC00 <= code <= 0xD7AF or 0xF900 <= code <= 0xFFEF:
            width += 1.0
        elif 0x0600 <= code <= 0x06FF:
            width += 0.5
        elif ch.isdigit():
            width += 0.6
        elif ch.isupper():
            width += 0.7
        elif ch in "iljtf.,:;'!|":
            width += 0.32
        elif ch in "mwMW":
            width += 0.9
        else:
            width += 0.6
    return width * size


def fit_size(text, size, max_width):
    """The largest font size up to `size` at which the text fits max_width."""
    guess = text_width(text, size)
    return size if guess <= max_width else size * max_width / guess
