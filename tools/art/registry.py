"""The drawings: functions that draw one picture, found by the picture's name.

Drawing modules register a function for a name pattern such as "block_{theme}.png"; the
pattern's fields are handed to the function as keyword arguments, together with the
picture's Doc (already of the manifest's size) and, for pictures of a language sheet, the
language folder as `lang`. What the data files say about the themes reaches the drawings
through theme(), from the checked theme list the art stage hands over first.
"""
import re

_drawings = []
_theme_list = []


def draw(*patterns, **fields):
    """Registers a drawing for name patterns; a field matches letters and digits unless a
    regular expression is given for it by keyword."""
    def register(func):
        for pattern in patterns:
            regex = ""
            for part in re.split(r"(\{[a-z_]+\})", pattern):
                if part.startswith("{") and part.endswith("}"):
                    field = part[1:-1]
                    regex += f"(?P<{field}>{fields.get(field, '[A-Za-z0-9]+')})"
                else:
                    regex += re.escape(part)
            _drawings.append((re.compile(regex + "$"), func, pattern))
        return func
    return register


def find(name):
    """(function, fields) of the drawing for a picture name, or (None, None)."""
    for regex, func, _ in _drawings:
        match = regex.match(name)
        if match:
            return func, match.groupdict()
    return None, None


def patterns():
    return [p for _, _, p in _drawings]


def use_theme_list(themes):
    """The checked theme list the drawings draw from, in its order."""
    _theme_list[:] = themes


def theme_list():
    return list(_theme_list)


def theme(kind):
    """The theme list's entry of a theme type."""
    for item in _theme_list:
        if item["type"] == kind:
            return item
    raise LookupError(f"theme '{kind}' is not in the theme list")
