"""Turning SVG text into PNG and JPG files, with a cache keyed by the SVG's content.

rsvg-convert draws the SVG; ImageMagick's convert puts sprite sheets together and writes
JPG. Rendered pictures are kept in the cache folder under the hash of what made them, so a
rebuild only draws what changed.
"""
import concurrent.futures
import hashlib
import os
import pathlib
import shutil
import struct
import subprocess
import threading

from tools.stage_error import StageError

# Bump when the way pictures are made changes without their SVG changing.
RENDER_VERSION = "1"
JPEG_QUALITY = 92


def tool(name):
    # /usr/local/bin may hold a stand-in for ImageMagick's convert; prefer the real one.
    for candidate in (f"/usr/bin/{name}", shutil.which(name)):
        if candidate and os.path.exists(candidate):
            return candidate
    raise StageError(f"art: the program '{name}' is missing (install the Debian package "
                       f"{'librsvg2-bin' if name == 'rsvg-convert' else 'imagemagick'})")


def digest(*parts):
    h = hashlib.sha1(RENDER_VERSION.encode())
    for part in parts:
        h.update(part.encode() if isinstance(part, str) else part)
        h.update(b"\0")
    return h.hexdigest()


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise StageError(f"art: {path} is not a PNG file")
    return struct.unpack(">II", head[16:24])


# IM writes its own time stamps into PNG files unless told not to; pictures must not
# change between two builds of the same sources.
_PNG_OUT = ["-strip", "-define", "png:exclude-chunks=date,time"]


class Renderer:
    def __init__(self, cache_dir, jobs=None):
        self.cache = pathlib.Path(cache_dir)
        self.cache.mkdir(parents=True, exist_ok=True)
        self.rsvg = tool("rsvg-convert")
        self.convert = tool("convert")
        self.jobs = jobs or max(2, os.cpu_count() or 2)
        self.drawn = 0
        self.used = set()
        self._lock = threading.Lock()

    def _use(self, target):
        with self._lock:
            self.used.add(target.name)
        return target

    def prune(self):
        """Removes cached files this build did not use (old versions of pictures)."""
        removed = 0
        for path in self.cache.iterdir():
            if path.name not in self.used:
                path.unlink()
                removed += 1
        return removed

    @staticmethod
    def _tmp(target):
        return target.with_name(f"{target.stem}.{os.getpid()}.{threading.get_ident()}.tmp{target.suffix}")

    def _render_png(self, svg, target):
        tmp = self._tmp(target)
        subprocess.run([self.rsvg, "-f", "png", "-o", str(tmp)], input=svg.encode(),
                       check=True, stderr=subprocess.PIPE)
        tmp.replace(target)

    def png(self, svg):
        """The cached PNG drawn from the SVG text (drawn now if needed)."""
        target = self.cache / f"{digest('png', svg)}.png"
        if not target.exists():
            self._render_png(svg, target)
            self.drawn += 1
        return self._use(target)

    def jpg(self, svg):
        target = self.cache / f"{digest('jpg', svg, str(JPEG_QUALITY))}.jpg"
        if not target.exists():
            source = self.png(svg)
            tmp = self._tmp(target)
            subprocess.run([self.convert, str(source), "-background", "white", "-flatten",
                            "-strip", "-sampling-factor", "4:2:0", "-quality", str(JPEG_QUALITY),
                            f"jpg:{tmp}"], check=True, stderr=subprocess.PIPE)
            tmp.replace(target)
            self.drawn += 1
        return self._use(target)

    def many(self, jobs):
        """Renders [(kind, svg)] in parallel; returns the cached paths in the same order."""
        def one(job):
            kind, svg = job
            return self.jpg(svg) if kind == "jpg" else self.png(svg)
        unique = list(dict.fromkeys(jobs))  # equal pictures are drawn once
        with concurrent.futures.ThreadPoolExecutor(self.jobs) as pool:
            done = dict(zip(unique, pool.map(one, unique)))
        return [done[job] for job in jobs]

    def trimmed(self, path, keep):
        """The PNG without the fully transparent rows and columns around its drawing, but for
        `keep` of them on each side (so that filtered drawing still finds transparent pixels
        past the edge); cached. Returns (path, (x, y, w, h)): the picture kept and where it lies
        in the original. A picture with nothing to cut comes back as it is."""
        w, h = png_size(path)
        key = digest("trim", path.name, str(keep))
        box_file = self.cache / f"{key}.box"
        target = self.cache / f"{key}.png"
        if not box_file.exists():
            # The alpha channel, ringed with a transparent pixel so that the corners tell the
            # trim what to cut; the box is in the ringed picture.
            out = subprocess.run([self.convert, str(path), "-alpha", "extract", "-bordercolor",
                                  "black", "-border", "1", "-format", "%@", "info:"],
                                 check=True, capture_output=True, text=True).stdout.strip()
            size, _, rest = out.partition("+")
            bw, bh = (int(v) for v in size.split("x"))
            bx, by = (int(v) - 1 for v in rest.split("+"))
            if bw <= 0 or bh <= 0 or bx < 0 or by < 0:
                bx, by, bw, bh = 0, 0, w, h  # nothing drawn, or the ring itself was cut
            x0, y0 = max(0, bx - keep), max(0, by - keep)
            x1, y1 = min(w, bx + bw + keep), min(h, by + bh + keep)
            box = (x0, y0, x1 - x0, y1 - y0)
            if box != (0, 0, w, h):
                tmp = self._tmp(target)
                subprocess.run([self.convert, str(path), "-crop",
                                f"{box[2]}x{box[3]}+{box[0]}+{box[1]}", "+repage"] + _PNG_OUT +
                               [f"PNG32:{tmp}"], check=True, stderr=subprocess.PIPE)
                tmp.replace(target)
                self.drawn += 1
            tmp = self._tmp(box_file)
            tmp.write_text(" ".join(str(v) for v in box))
            tmp.replace(box_file)
        box = tuple(int(v) for v in box_file.read_text().split())
        self._use(box_file)
        if box == (0, 0, w, h):
            return path, box
        return self._use(target), box

    def sheet(self, size, placements, edge=0):
        """One PNG of the given size with each (png path, x, y) copied in; cached. With `edge`,
        each picture's outer pixels are also repeated that many pixels outward around it."""
        key = digest("sheet", f"{size[0]}x{size[1]}", f"edge {edge}",
                     *[f"{p.name}@{x},{y}" for p, x, y in placements])
        target = self._use(self.cache / f"{key}.png")
        if target.exists():
            return target
        args = [self.convert, "-size", f"{size[0]}x{size[1]}", "xc:none"]
        for path, x, y in placements:
            if edge:
                w, h = png_size(path)
                args += ["(", str(path), "-virtual-pixel", "edge", "-filter", "point", "-set",
                         "option:distort:viewport", f"{w + 2 * edge}x{h + 2 * edge}-{edge}-{edge}",
                         "-distort", "SRT", "0", "+repage", ")",
                         "-geometry", f"+{x - edge}+{y - edge}", "-compose", "over", "-composite"]
            else:
                args += [str(path), "-geometry", f"+{x}+{y}", "-compose", "over", "-composite"]
        tmp = self._tmp(target)
        subprocess.run(args + _PNG_OUT + [f"PNG32:{tmp}"], check=True, stderr=subprocess.PIPE)
        tmp.replace(target)
        self.drawn += 1
        return target
