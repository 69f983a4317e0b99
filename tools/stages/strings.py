"""Writes the interface string tables language/<folder>/strMap.xml from assets/strings/.

Sources: keys.txt lists every key (with the printf conversions its text must hold) and
<folder>.json holds one language's texts, an object from key to text. Every language must
have exactly the listed keys, with exactly the listed conversions and no other "%", so a
missing translation or a stray format cannot reach the game. Every language that
assets/data/language_support.json offers as supported must have a source.

The table format: a "string" element holding one empty "item" element per entry, with the
attributes "key" and "value"; values are escaped so white space and line breaks survive.
"""
import json
import re

from tools.stage_error import StageError
from tools.stages.data import read_languages

# A printf conversion: flags, width, precision, length and the conversion letter.
_CONVERSION = re.compile(r"%[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|z|j|t)?[a-zA-Z%]")


def read_keys(path):
    """keys.txt: one key per line, then the conversions its text must hold; "#" starts a note."""
    keys = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        fields = line.split("#", 1)[0].split()
        if not fields:
            continue
        key, conversions = fields[0], fields[1:]
        if key in keys:
            raise StageError(f"{path.name}:{number}: key {key} listed twice")
        keys[key] = conversions
    return keys


def check_language(name, texts, keys):
    """Returns the problems of one language's texts, empty when it is complete and safe."""
    problems = []
    for key in keys:
        if key not in texts:
            problems.append(f"{name}: missing {key}")
    for key, text in texts.items():
        if key not in keys:
            problems.append(f"{name}: {key} is not in keys.txt")
            continue
        if not isinstance(text, str) or not text.strip():
            problems.append(f"{name}: {key} is empty")
            continue
        found = _CONVERSION.findall(text)
        if found != keys[key] or text.count("%") != len(found):
            wanted = " ".join(keys[key]) or "no conversion"
            problems.append(f"{name}: {key} must hold {wanted}: {text!r}")
    return problems


def escape_attribute(text):
    text = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
    return text.replace("\n", "&#10;").replace("\r", "&#13;").replace("\t", "&#9;")


def string_table(texts, keys):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<string>"]
    for key in keys:
        lines.append(f'    <item key="{escape_attribute(key)}" value="{escape_attribute(texts[key])}"/>')
    lines.append("</string>")
    return "\n".join(lines) + "\n"


def run(ctx):
    source = ctx.assets / "strings"
    keys = read_keys(source / "keys.txt")
    languages = {}
    problems = []
    for path in sorted(source.glob("*.json")):
        texts = json.loads(path.read_text(encoding="utf-8"))
        problems += check_language(path.stem, texts, keys)
        languages[path.stem] = texts
    if "english" not in languages:
        problems.append("english: missing (every other language falls back to it)")
    offered = [entry["type"] for entry in read_languages(ctx.assets) if entry.get("support", True)]
    for folder in offered:
        if folder not in languages:
            problems.append(f"{folder}: offered as supported but has no {folder}.json")
    if problems:
        raise StageError("string tables:\n  " + "\n  ".join(problems))

    for name, texts in languages.items():
        target = ctx.out / "language" / name
        target.mkdir(parents=True, exist_ok=True)
        (target / "strMap.xml").write_text(string_table(texts, keys), encoding="utf-8")
    ctx.log(f"strings: {len(languages)} languages, {len(keys)} keys")
