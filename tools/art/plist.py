"""Writing XML property lists: sprite sheets and particle systems."""
from xml.sax.saxutils import escape

HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
          '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
          '<plist version="1.0">\n')


def _value(value, indent):
    pad = "    " * indent
    if isinstance(value, bool):
        return f"{pad}<{'true' if value else 'false'}/>\n"
    if isinstance(value, int):
        return f"{pad}<integer>{value}</integer>\n"
    if isinstance(value, float):
        text = repr(round(value, 6))
        return f"{pad}<real>{text}</real>\n"
    if isinstance(value, str):
        return f"{pad}<string>{escape(value)}</string>\n"
    if isinstance(value, dict):
        out = f"{pad}<dict>\n"
        for key in sorted(value):
            out += f"{pad}    <key>{escape(key)}</key>\n" + _value(value[key], indent + 1)
        return out + f"{pad}</dict>\n"
    if isinstance(value, (list, tuple)):
        out = f"{pad}<array>\n"
        for item in value:
            out += _value(item, indent + 1)
        return out + f"{pad}</array>\n"
    raise TypeError(f"plist: cannot write {type(value).__name__}")


def dumps(root):
    return HEADER + _value(root, 0) + "</plist>\n"


def _number(value):
    return str(int(value)) if float(value).is_integer() else repr(float(value))


def sprite_sheet(texture_name, sheet_size, frames):
    """The sheet's property list; frames maps name -> (x, y, w, h) of an unrotated frame, or
    (x, y, w, h, (tx, ty, sw, sh)) of one trimmed from a picture of sw x sh whose kept part
    starts at (tx, ty)."""
    entries = {}
    for name, frame in frames.items():
        x, y, w, h = frame[:4]
        tx, ty, sw, sh = frame[4] if len(frame) > 4 else (0, 0, w, h)
        # The kept part's centre from the original's, y up.
        ox = tx + w / 2 - sw / 2
        oy = sh / 2 - (ty + h / 2)
        entries[name] = {
            "frame": f"{{{{{x},{y}}},{{{w},{h}}}}}",
            "offset": f"{{{_number(ox)},{_number(oy)}}}",
            "rotated": False,
            "sourceColorRect": f"{{{{{tx},{ty}}},{{{w},{h}}}}}",
            "sourceSize": f"{{{sw},{sh}}}",
        }
    return dumps({
        "frames": entries,
        "metadata": {
            "format": 2,
            "realTextureFileName": texture_name,
            "size": f"{{{sheet_size[0]},{sheet_size[1]}}}",
            "textureFileName": texture_name,
        },
    })
