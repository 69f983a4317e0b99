"""Packing sprite frames into one sheet: a maximal-rectangles packer.

Each frame keeps `padding` empty pixels to its neighbours and to the sheet's right and
bottom edges, so filtered drawing never picks up the next frame's pixels.
"""
from tools.stage_error import StageError


class Packer:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.free = [(0, 0, width, height)]

    def insert(self, w, h):
        """Best-short-side-fit place for a w x h box, or None when it does not fit."""
        best = None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                short = min(fw - w, fh - h)
                long_ = max(fw - w, fh - h)
                score = (short, long_, fy, fx)
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            return None
        x, y = best[1], best[2]
        self._split(x, y, w, h)
        return x, y

    def _split(self, x, y, w, h):
        result = []
        for fx, fy, fw, fh in self.free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                result.append((fx, fy, fw, fh))
                continue
            if x > fx:
                result.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                result.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                result.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                result.append((fx, y + h, fw, fy + fh - y - h))
        # Drop free rectangles contained in others.
        pruned = []
        for i, a in enumerate(result):
            contained = False
            for j, b in enumerate(result):
                if i != j and b[0] <= a[0] and b[1] <= a[1] and \
                        a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]:
                    if a != b or i > j:
                        contained = True
                        break
            if not contained:
                pruned.append(a)
        self.free = pruned


WIDTH_STEP = 32


def pack(sizes, padding=2, max_side=4096):
    """Places frames {name: (w, h)}; returns (sheet size, {name: (x, y)}).

    Tries sheet widths from narrow to wide in steps of WIDTH_STEP and keeps the smallest area
    (the memory the decoded sheet takes); the height is trimmed to what the frames use.
    """
    order = sorted(sizes, key=lambda n: (-max(sizes[n]), -sizes[n][0] * sizes[n][1], n))
    widest = max(w for w, _ in sizes.values()) + padding
    best = None
    for width in range(WIDTH_STEP, max_side + 1, WIDTH_STEP):
        if width < widest:
            continue
        packer = Packer(width, max_side)
        places = {}
        for name in order:
            w, h = sizes[name]
            spot = packer.insert(w + padding, h + padding)
            if spot is None:
                break
            places[name] = spot
        if len(places) < len(order):
            continue
        height = max(places[n][1] + sizes[n][1] + padding for n in places)
        # Of equal areas the narrower sheet, found first, stays.
        score = width * height
        if best is None or score < best[0]:
            best = (score, (width, height), places)
    if best is None:
        raise StageError(f"art: frames do not fit a {max_side} x {max_side} sheet")
    return best[1], best[2]
