"""Digit atlases: one row of equal cells, in character order from the atlas's first
character, as the character-map labels read them. Atlases whose label is tinted by the game
are drawn white; the others carry their own colours."""
from tools.art.registry import draw
from tools.art.svg import fmt

from look import PINK_DEEP, WHITE

# Noto Sans digits stand 0.714 em tall above the baseline.
CAP = 0.714


def _glyphs(doc, chars, cell_w, cell_h, size, paint):
    for i, ch in enumerate(chars):
        cx = i * cell_w + cell_w / 2
        cy = cell_h / 2
        if ch in "./+-":
            # '.' and '/' stand for plus and minus in the diamond atlas; '/' is the plus in
            # front of a long tile's score.
            plus = ch == "." or (ch == "/" and paint.get("slash_is_plus"))
            arm = size * 0.3
            bar = size * 0.13
            d = f"M{fmt(cx - arm)},{fmt(cy)} H{fmt(cx + arm)}"
            if plus:
                d += f" M{fmt(cx)},{fmt(cy - arm)} V{fmt(cy + arm)}"
            if paint.get("stroke"):
                doc.path(d, fill="none", stroke=paint["stroke"], stroke_width=bar + 2 * paint["stroke_width"],
                         stroke_linecap="round")
            doc.path(d, fill="none", stroke=paint["fill"], stroke_width=bar, stroke_linecap="round")
            continue
        doc.text(cx, cy + size * CAP / 2, ch, size, fill=paint["fill"], stroke=paint.get("stroke"),
                 stroke_width=paint.get("stroke_width"))


def _atlas(doc, chars, size, **paint):
    cell_w = doc.width // len(chars)
    _glyphs(doc, chars, cell_w, doc.height, size, paint)


@draw("fonts/num_game_score.png")
def game_score(doc):
    # White with a pink rim: the running score stands over every theme's background.
    _atlas(doc, "0123456789", 60, fill=WHITE, stroke="#e0508e", stroke_width=6)


@draw("fonts/num_over_score.png")
def over_score(doc):
    # Tinted pink by the result scene.
    _atlas(doc, "0123456789", 64, fill=doc.linear([(0, WHITE), (1, "#e6e0ea")]))


@draw("fonts/num_revive_counter.png")
def revive_counter(doc):
    _atlas(doc, "0123456789", 96, fill=doc.linear([(0, "#ff9cc4"), (1, PINK_DEEP)]), stroke=WHITE,
           stroke_width=6)


@draw("fonts/num_diamond.png")
def diamond_digits(doc):
    # As large as the 23 x 29 cells allow: the top bar's counters read at a glance, and the
    # digits stand close together.
    _atlas(doc, "./0123456789", 32, fill=WHITE, stroke="#e0508e", stroke_width=3.5)


@draw("img/number/game_long_tile_score.png")
def long_tile_score(doc):
    # Tinted with the theme's score colour.
    _atlas(doc, "/0123456789", 78, fill=WHITE, stroke="#9a9a9a", stroke_width=4, slash_is_plus=True)
