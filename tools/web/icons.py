#!/usr/bin/env python3
"""The web page's icons, drawn from the game's splash logo (assets/art): icon-192.png and
icon-512.png for the app manifest, a maskable icon-maskable-512.png with the logo inside the
safe circle on the splash's pink, and favicon.ico (16, 32 and 48 pixels).

    python3 -m tools.web.icons OUT_DIR
"""
import pathlib
import subprocess
import sys

from tools.art import registry
from tools.art.raster import tool
from tools.art.svg import Doc
from tools.stages.art import load_drawings

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
# The splash background's top colour: the manifest's background and theme colour too.
SPLASH_PINK = "#ffd6e7"


def logo_svg(maskable):
    draw, _ = registry.find("splash_logo.png")
    inner = Doc(512, 512)
    draw(inner)
    if not maskable:
        return inner.svg()
    # A maskable icon may be cut to a circle of 80% of its width: the logo keeps inside it.
    body = inner.svg().split(">", 1)[1].rsplit("</svg>", 1)[0]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="512" height="512" viewBox="0 0 512 512">'
            f'<rect width="512" height="512" fill="{SPLASH_PINK}"/>'
            f'<g transform="translate(102.4 102.4) scale(0.6)">{body}</g></svg>')


def render(svg, size, target):
    subprocess.run([tool("rsvg-convert"), "-f", "png", "-w", str(size), "-h", str(size), "-o",
                    str(target)], input=svg.encode(), check=True)


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    load_drawings(ROOT / "assets" / "art")
    for size in (16, 32, 48, 192, 512):
        render(logo_svg(False), size, out / f"icon-{size}.png")
    render(logo_svg(True), 512, out / "icon-maskable-512.png")
    subprocess.run([tool("convert")] + [str(out / f"icon-{s}.png") for s in (16, 32, 48)]
                   + [str(out / "favicon.ico")], check=True)
    for size in (16, 32, 48):
        (out / f"icon-{size}.png").unlink()
    return 0


if __name__ == "__main__":
    sys.exit(main())
