"""Pictures with words, drawn once per language folder from words.json: the home screen's
three menu tabs and the caption of the free-diamonds row of the settings."""
import json
import pathlib

from tools.art.registry import draw
from tools.art.svg import darker, fit_size, lighter, round_rect

from look import DIAMOND, LILAC, PINK, PINK_SOFT, SKY, WHITE, diamond, gear_glyph, house_glyph, note_icon

WORDS = json.loads((pathlib.Path(__file__).with_name("words.json")).read_text(encoding="utf-8"))


def words(lang):
    if lang not in WORDS:
        raise LookupError(f"words.json has no words for the language folder '{lang}'")
    return WORDS[lang]


def _label(doc, text, cx, baseline, size, max_width, **kw):
    doc.text(cx, baseline, text, fit_size(text, size, max_width), **kw)


def _tab(doc, color, text, glyph):
    """A menu tab: a raised bubble with its icon over its word; the lowest 28 pixels stay
    free, since the menu's front strip covers them on the tabs not chosen."""
    w, h = doc.width, doc.height
    top, bottom = 4, h - 28
    doc.path(round_rect(10, top + 6, w - 20, bottom - top - 6, 30), fill=darker(color, 0.18))
    doc.path(round_rect(10, top, w - 20, bottom - top - 6, 30), fill=doc.linear([(0, lighter(color, 0.3)), (1, color)]))
    doc.path(round_rect(24, top + 5, w - 48, 30, 15), fill=WHITE, opacity=0.25)
    glyph(doc, w / 2, top + 38)
    _label(doc, text, w / 2, bottom - 18, 25, w - 40, fill=WHITE, stroke=darker(color, 0.22), stroke_width=4)


@draw("menu/btn_home.png")
def menu_home(doc, lang):
    _tab(doc, PINK_SOFT, words(lang)["home"], lambda d, x, y: house_glyph(d, x, y, 46))


@draw("menu/btn_song.png")
def menu_songs(doc, lang):
    _tab(doc, LILAC, words(lang)["songs"], lambda d, x, y: note_icon(d, x, y, 48))


@draw("menu/btn_setting.png")
def menu_settings(doc, lang):
    _tab(doc, SKY, words(lang)["settings"], lambda d, x, y: gear_glyph(d, x, y, 46, hole=SKY))


@draw("setting/5.png")
def free_diamonds(doc, lang):
    """The caption of the settings' video row: what a watched video gives."""
    w, h = doc.width, doc.height
    text = words(lang)["free"]
    _label(doc, text, w - 8, 48, 38, w - 16, fill=PINK, anchor="end")
    # "+5" and a diamond, right-aligned on the second line.
    doc.text(w - 70, h - 18, "+5", 42, fill=WHITE, stroke=PINK, stroke_width=7, anchor="end")
    diamond(doc, w - 36, h - 33, 48, 42, color=DIAMOND)
