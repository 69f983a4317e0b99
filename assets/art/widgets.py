"""Buttons, panels, icons and bars of the interface screens."""
import math

from tools.art.registry import draw
from tools.art.svg import darker, fmt, heart, lighter, polygon, round_rect, sparkle

from look import (DIAMOND, GOLD, GOLD_DEEP, GREY, GREY_DEEP, LILAC, LILAC_LIGHT, MINT, PINK_DEEP,
                  PINK_LIGHT, PINK_SOFT, SKY, WHITE, arrow_left, candy, card, check_icon,
                  chevron_icon, close_glyph, crown_icon, diamond, gear_glyph, glow, header_card,
                  heart_icon, house_glyph, lock_icon, note_icon, pill, round_badge, speaker_glyph,
                  star_icon, video_icon)

# -- stars and crowns -------------------------------------------------------------------------


@draw("{prefix}_{crown}_{lit}.png", prefix="game/star|revive/star|over/star|song/star",
      crown="[01]", lit="[01]")
def star_frame(doc, prefix, crown, lit):
    s = doc.width
    lit = lit == "1"
    # The game scene shows its stars over the themed board: give them a white rim there.
    rim = WHITE if prefix == "game/star" else None
    if lit and prefix in ("over/star", "revive/star"):
        glow(doc, s / 2, s / 2, s / 2, "#fff3b0", 0.8)
    if crown == "1":
        crown_icon(doc, s / 2, s / 2 + s * 0.02, s * 0.78, s * 0.62, lit=lit, rim=rim)
    else:
        star_icon(doc, s / 2, s / 2 + s * 0.03, s * 0.42, lit=lit, rim=rim)


# -- shared buttons ---------------------------------------------------------------------------


@draw("btn_back.png")
def btn_back(doc):
    s = doc.width
    round_badge(doc, s / 2, s / 2 - 2, s / 2 - 5, PINK_SOFT)
    arrow_left(doc, s / 2 - 2, s / 2 - 2, s * 0.62, width=s * 0.11)


@draw("btn_bg.png", "quit/btn_bg.png", "purchase/btn_bg.png", "revive/btn_bg.png",
      "level/recieve_btn.png", "rate/btn_feedback.png")
def pill_button(doc):
    colors = {176: PINK_SOFT, 220: PINK_SOFT, 250: MINT, 230: PINK_SOFT, 260: "#ff7fb0", 440: LILAC}
    candy(doc, 2, 2, doc.width - 4, doc.height - 4, colors.get(doc.width, PINK_SOFT))


@draw("item_bg.9.png")
def item_bg(doc):
    """The list-row background, stretched as a nine-patch with 30-pixel caps."""
    w, h = doc.width, doc.height
    doc.path(round_rect(4, 8, w - 8, h - 10, 28), fill="#f3b6cf", opacity=0.55)
    doc.path(round_rect(4, 4, w - 8, h - 10, 28), fill=WHITE)
    doc.path(round_rect(4, 4, w - 8, h - 10, 28), fill="none", stroke=PINK_LIGHT, stroke_width=3)


# -- song rows ---------------------------------------------------------------------------------


def _state_disc(doc, color):
    s = doc.width
    doc.circle(s / 2, s / 2 + 3, s / 2 - 4, fill=darker(color, 0.12), opacity=0.45)
    doc.circle(s / 2, s / 2, s / 2 - 4, fill=doc.linear([(0, lighter(color, 0.45)), (1, color)]))
    doc.circle(s / 2, s / 2, s / 2 - 10, fill="none", stroke=WHITE, stroke_width=3, opacity=0.7)


@draw("song/icon_lock.png")
def song_lock(doc):
    s = doc.width
    _state_disc(doc, LILAC_LIGHT)
    lock_icon(doc, s / 2, s / 2 + 2, s * 0.6, color=LILAC)


@draw("song/icon_star.png")
def song_star(doc):
    s = doc.width
    _state_disc(doc, "#ffe3ee")
    star_icon(doc, s / 2, s / 2 + 2, s * 0.3, lit=True)


@draw("song/icon_crown.png")
def song_crown(doc):
    s = doc.width
    _state_disc(doc, "#fff0c2")
    crown_icon(doc, s / 2, s / 2 + 2, s * 0.56, s * 0.44, lit=True)


@draw("song/listen.png")
def song_listen(doc):
    s = doc.width
    round_badge(doc, s / 2, s / 2 - 1, s / 2 - 3, SKY, ring_width=3)
    # Headphones.
    doc.path(f"M{fmt(s * 0.28)},{fmt(s * 0.58)} V{fmt(s * 0.48)} A{fmt(s * 0.22)},{fmt(s * 0.22)} 0 0 1 "
             f"{fmt(s * 0.72)},{fmt(s * 0.48)} V{fmt(s * 0.58)}", fill="none", stroke=WHITE,
             stroke_width=s * 0.07, stroke_linecap="round")
    for x in (0.24, 0.64):
        doc.path(round_rect(s * x, s * 0.52, s * 0.12, s * 0.2, s * 0.05), fill=WHITE)


@draw("song/like_enable.png")
def like_on(doc):
    heart_icon(doc, doc.width / 2, doc.height / 2, doc.width * 0.8, doc.height * 0.8, lit=True)


@draw("song/like_disable.png")
def like_off(doc):
    heart_icon(doc, doc.width / 2, doc.height / 2, doc.width * 0.78, doc.height * 0.78, color=PINK_LIGHT,
               lit=False)


@draw("song/unlock_diamond.png", "level/diamond_icon.png", "home/diamond_light.png", "top/diamond.png",
      "revive/diamond_icon.png")
def small_diamond(doc):
    w, h = doc.width, doc.height
    diamond(doc, w / 2, h / 2, w * 0.86, h * 0.8)


@draw("song/unlock_video.png", "purchase/video.png", "revive/video_icon.png")
def small_video(doc):
    w, h = doc.width, doc.height
    video_icon(doc, w / 2, h / 2, w * 0.86, h * 0.72, color=WHITE)
    doc.circle(w * 0.29, h / 2, h * 0.12, fill=SKY if w < 48 else MINT)


def _topic_button(doc, down):
    w, h = doc.width, doc.height
    candy(doc, 2, 2, w - 4, h - 4, LILAC)
    doc.circle(36, (h - 5) / 2, 17, fill=WHITE, opacity=0.3)
    chevron_icon(doc, 36, (h - 5) / 2 + (1 if down else -1), 16, 9, down=down, width=5)
    note_icon(doc, 70, (h - 5) / 2, 26, opacity=0.85)


@draw("topic/btn_not_expand.png")
def topic_folded(doc):
    _topic_button(doc, True)


@draw("topic/btn_expand.png")
def topic_open(doc):
    _topic_button(doc, False)


# -- the song list switch ---------------------------------------------------------------------


@draw("rank/bg.png")
def rank_bg(doc):
    w, h = doc.width, doc.height
    pill(doc, 2, 4, w - 4, h - 4, "#f2b2cc", opacity=0.6)
    pill(doc, 2, 2, w - 4, h - 6, WHITE)
    doc.path(round_rect(2, 2, w - 4, h - 6, (h - 6) / 2), fill="none", stroke=PINK_LIGHT, stroke_width=3)


def _rank_part(doc, left_round, right_round):
    w, h = doc.width, doc.height
    r = (h - 6) / 2
    radii = (r if left_round else 12, r if right_round else 12, r if right_round else 12, r if left_round else 12)
    doc.path(round_rect(6, 6, w - 12, h - 14, tuple(max(v - 4, 0) for v in radii)),
             fill=doc.linear([(0, PINK_SOFT), (1, PINK_DEEP)]))
    doc.path(round_rect(16, 9, w - 32, (h - 14) * 0.38, 10), fill=WHITE, opacity=0.25)


@draw("rank/left.png")
def rank_left(doc):
    _rank_part(doc, True, False)


@draw("rank/center.png")
def rank_center(doc):
    _rank_part(doc, False, False)


@draw("rank/right.png")
def rank_right(doc):
    _rank_part(doc, False, True)


@draw("rank/split.png")
def rank_split(doc):
    doc.rect(1, 2, 2, doc.height - 4, rx=1, fill=PINK_LIGHT)


# -- level dialog -----------------------------------------------------------------------------


@draw("level/lv_circle.png")
def lv_circle(doc):
    s = doc.width
    for i in range(12):
        a = math.radians(i * 30)
        doc.path(sparkle(s / 2 + s * 0.44 * math.cos(a), s / 2 + s * 0.44 * math.sin(a), s * 0.05),
                 fill=WHITE, opacity=0.85)
    doc.circle(s / 2, s / 2 + 3, s * 0.38, fill="#d9579a", opacity=0.35)
    doc.circle(s / 2, s / 2, s * 0.38, fill=doc.linear([(0, "#ffe0ef"), (1, "#ffb8d8")]))
    doc.circle(s / 2, s / 2, s * 0.34, fill=WHITE)
    doc.circle(s / 2, s / 2, s * 0.34, fill="none", stroke="#ffd2e6", stroke_width=4)


@draw("level/song_icon.png", "song_info/song_icon.png")
def song_note_icon(doc):
    s = doc.width
    doc.circle(s / 2, s / 2, s / 2 - 1, fill=doc.linear([(0, "#ffa4c8"), (1, PINK_DEEP)]))
    note_icon(doc, s / 2 + 1, s / 2, s * 0.58)


@draw("song_info/record_icon.png")
def record_icon(doc):
    s = doc.width
    doc.circle(s / 2, s / 2, s / 2 - 1, fill=doc.linear([(0, "#ffe27a"), (1, GOLD_DEEP)]))
    # A small trophy.
    doc.path(f"M{fmt(s * 0.3)},{fmt(s * 0.26)} H{fmt(s * 0.7)} V{fmt(s * 0.4)} "
             f"A{fmt(s * 0.2)},{fmt(s * 0.2)} 0 0 1 {fmt(s * 0.3)},{fmt(s * 0.4)} Z", fill=WHITE)
    doc.rect(s * 0.46, s * 0.56, s * 0.08, s * 0.12, fill=WHITE)
    doc.rect(s * 0.34, s * 0.68, s * 0.32, s * 0.08, rx=s * 0.03, fill=WHITE)


@draw("level/progress_bg.png", "home/task_progress_bg.png")
def track(doc):
    w, h = doc.width, doc.height
    pill(doc, 1, 1, w - 2, h - 2, "#f6c6da")
    pill(doc, 3, 3, w - 6, h - 6, doc.linear([(0, "#fde7f0"), (1, WHITE)]))


@draw("level/progress_front.png", "home/task_progress.png")
def track_fill(doc):
    w, h = doc.width, doc.height
    pill(doc, 3, 3, w - 6, h - 6, doc.linear([(0, "#ffa0c6"), (1, PINK_DEEP)]))
    pill(doc, 8, 5, w - 16, (h - 6) * 0.36, WHITE, opacity=0.35)


@draw("level/exp.png")
def level_exp(doc):
    s = doc.width
    star_icon(doc, s / 2, s / 2 + 1, s * 0.46, lit=True)
    doc.text(s / 2, s / 2 + 7, "XP", s * 0.24, fill=WHITE, stroke=GOLD_DEEP, stroke_width=3)


# -- daily task row ---------------------------------------------------------------------------


@draw("home/gift_icon.png")
def gift(doc):
    s = doc.width
    glow(doc, s / 2, s / 2, s / 2, "#ffe6a8", 0.7)
    body = doc.linear([(0, "#ff9cc4"), (1, PINK_DEEP)])
    doc.path(round_rect(s * 0.2, s * 0.44, s * 0.6, s * 0.42, 8), fill=body)
    doc.path(round_rect(s * 0.15, s * 0.32, s * 0.7, s * 0.16, 7), fill=doc.linear([(0, "#ffb5d3"), (1, "#ff6fa8")]))
    doc.rect(s * 0.45, s * 0.32, s * 0.1, s * 0.54, fill=GOLD)
    for side in (-1, 1):
        doc.path(f"M{fmt(s / 2)},{fmt(s * 0.32)} C{fmt(s / 2 + side * s * 0.05)},{fmt(s * 0.1)} "
                 f"{fmt(s / 2 + side * s * 0.3)},{fmt(s * 0.12)} {fmt(s / 2 + side * s * 0.12)},{fmt(s * 0.32)} Z",
                 fill=GOLD, stroke=GOLD_DEEP, stroke_width=2)
    doc.path(sparkle(s * 0.8, s * 0.2, s * 0.08), fill=WHITE)


@draw("home/xp.png")
def home_xp(doc):
    s = doc.width
    doc.circle(s / 2, s / 2, s / 2 - 1, fill=doc.linear([(0, "#c9b6ff"), (1, "#8e6cf5")]))
    doc.text(s / 2, s / 2 + s * 0.14, "XP", s * 0.4, fill=WHITE)


# -- settings -----------------------------------------------------------------------------------


def _setting_tile(doc, color, rounded_right=True):
    """The coloured block at a settings row's left end; the row's own background is white."""
    w, h = doc.width, doc.height
    doc.path(round_rect(6, 6, w - 12, h - 12, 26), fill=doc.linear([(0, lighter(color, 0.3)), (1, color)]))
    doc.path(round_rect(16, 12, w - 32, (h - 12) * 0.36, 20), fill=WHITE, opacity=0.2)


@draw("setting/theme_icon.png")
def setting_theme(doc):
    s = doc.width
    _setting_tile(doc, PINK_SOFT)
    # A palette with paint dots.
    doc.path(f"M{fmt(s * 0.5)},{fmt(s * 0.22)} C{fmt(s * 0.8)},{fmt(s * 0.22)} {fmt(s * 0.84)},{fmt(s * 0.5)} "
             f"{fmt(s * 0.74)},{fmt(s * 0.58)} C{fmt(s * 0.66)},{fmt(s * 0.64)} {fmt(s * 0.6)},{fmt(s * 0.6)} "
             f"{fmt(s * 0.6)},{fmt(s * 0.7)} C{fmt(s * 0.6)},{fmt(s * 0.8)} {fmt(s * 0.5)},{fmt(s * 0.8)} "
             f"{fmt(s * 0.44)},{fmt(s * 0.79)} C{fmt(s * 0.22)},{fmt(s * 0.76)} {fmt(s * 0.18)},{fmt(s * 0.6)} "
             f"{fmt(s * 0.18)},{fmt(s * 0.5)} C{fmt(s * 0.18)},{fmt(s * 0.32)} {fmt(s * 0.32)},{fmt(s * 0.22)} "
             f"{fmt(s * 0.5)},{fmt(s * 0.22)} Z", fill=WHITE)
    for fx, fy, c in ((0.34, 0.4, PINK_DEEP), (0.5, 0.32, GOLD), (0.66, 0.4, SKY), (0.32, 0.58, MINT),
                      (0.44, 0.68, LILAC)):
        doc.circle(s * fx, s * fy, s * 0.055, fill=c)


@draw("setting/video_icon.png")
def setting_video(doc):
    s = doc.width
    _setting_tile(doc, MINT)
    video_icon(doc, s / 2, s / 2, s * 0.5, s * 0.34)
    doc.circle(s * 0.42, s / 2, s * 0.07, fill=MINT)
    doc.path(sparkle(s * 0.76, s * 0.28, s * 0.07), fill=WHITE)


@draw("setting/rate_icon.png")
def setting_rate(doc):
    s = doc.width
    _setting_tile(doc, GOLD)
    star_icon(doc, s / 2, s / 2 + 2, s * 0.28, lit=True, rim=WHITE)


@draw("setting/lang_icon.png")
def setting_lang(doc):
    s = doc.width
    _setting_tile(doc, SKY)
    cx, cy, r = s / 2, s / 2, s * 0.25
    doc.circle(cx, cy, r, fill="none", stroke=WHITE, stroke_width=s * 0.04)
    doc.ellipse(cx, cy, r * 0.45, r, fill="none", stroke=WHITE, stroke_width=s * 0.03)
    doc.line(cx - r, cy, cx + r, cy, stroke=WHITE, width=s * 0.03)
    doc.path(f"M{fmt(cx - r * 0.85)},{fmt(cy - r * 0.5)} Q{fmt(cx)},{fmt(cy - r * 0.3)} {fmt(cx + r * 0.85)},{fmt(cy - r * 0.5)} "
             f"M{fmt(cx - r * 0.85)},{fmt(cy + r * 0.5)} Q{fmt(cx)},{fmt(cy + r * 0.3)} {fmt(cx + r * 0.85)},{fmt(cy + r * 0.5)}",
             fill="none", stroke=WHITE, stroke_width=s * 0.025)


@draw("setting/general_icon.png")
def setting_general(doc):
    s = doc.width
    _setting_tile(doc, LILAC)
    gear_glyph(doc, s * 0.4, s * 0.46, s * 0.42, hole=LILAC)


@draw("setting/sound_on.png")
def sound_on(doc):
    s = doc.width
    round_badge(doc, s / 2, s / 2 - 1, s / 2 - 3, "#9b84ff", ring_width=3)
    speaker_glyph(doc, s / 2 + 1, s / 2 - 1, s * 0.5, on=True)


@draw("setting/soud_off.png")
def sound_off(doc):
    s = doc.width
    round_badge(doc, s / 2, s / 2 - 1, s / 2 - 3, GREY_DEEP, ring_width=3)
    speaker_glyph(doc, s / 2 - 2, s / 2 - 1, s * 0.5, on=False)


@draw("setting/select.png")
def tick(doc):
    s = doc.width
    doc.circle(s / 2, s / 2, s / 2 - 2, fill=doc.linear([(0, "#7ee6c4"), (1, "#2fbf94")]))
    check_icon(doc, s / 2, s / 2, s * 0.5)


# -- top bar ------------------------------------------------------------------------------------


@draw("top/lv.png")
def top_lv(doc):
    w, h = doc.width, doc.height
    star_icon(doc, w / 2, h / 2 + 1, h * 0.5, lit=True, rim=WHITE)
    doc.text(w / 2, h / 2 + 6, "LV", h * 0.34, fill=WHITE, stroke=GOLD_DEEP, stroke_width=3)


@draw("top/plus.png")
def top_plus(doc):
    s = doc.width
    doc.circle(s / 2, s / 2, s / 2 - 1, fill=WHITE)
    doc.circle(s / 2, s / 2, s / 2 - 4, fill=doc.linear([(0, "#7ee6c4"), (1, "#2fbf94")]))
    doc.path(f"M{s / 2},{s * 0.28} V{s * 0.72} M{s * 0.28},{s / 2} H{s * 0.72}", fill="none", stroke=WHITE,
             stroke_width=s * 0.13, stroke_linecap="round")


@draw("img/home/top/bg.png")
def top_bg(doc):
    w, h = doc.width, doc.height
    doc.rect(0, 0, w, h - 6, fill=doc.linear([(0, "#ffe4ef", 0.96), (1, "#ffd0e2", 0.96)]))
    doc.rect(0, h - 8, w, 4, fill=WHITE, opacity=0.9)
    doc.rect(0, h - 4, w, 4, fill="#f7b4cf", opacity=0.5)


@draw("img/home/top/item_bg.png")
def counter_bg(doc):
    w, h = doc.width, doc.height
    pill(doc, 2, 4, w - 4, h - 8, "#ffffff", opacity=0.85)
    pill(doc, 2, 4, w - 4, h - 8, "none", stroke="#f6b3cd", stroke_width=2)


@draw("img/home/top/item_front.png")
def counter_xp_fill(doc):
    w, h = doc.width, doc.height
    pill(doc, 4, 6, w - 8, h - 12, doc.linear([(0, "#c9b5ff"), (1, "#8f6df2")]))
    pill(doc, 10, 8, w - 20, (h - 12) * 0.36, WHITE, opacity=0.3)


@draw("img/home/top/item_mid.png")
def counter_diamond_fill(doc):
    w, h = doc.width, doc.height
    pill(doc, 4, 6, w - 8, h - 12, doc.linear([(0, "#ffa8cb"), (1, "#ff5b9c")]))
    pill(doc, 10, 8, w - 20, (h - 12) * 0.36, WHITE, opacity=0.3)


@draw("img/home/top/item_layout.png")
def counter_frame(doc):
    w, h = doc.width, doc.height
    pill(doc, 2, 4, w - 4, h - 8, "none", stroke=WHITE, stroke_width=3)


# -- diamond dialog -----------------------------------------------------------------------------


@draw("purchase/item_bg.png")
def purchase_row(doc):
    w, h = doc.width, doc.height
    doc.path(round_rect(2, 6, w - 4, h - 8, 30), fill="#e0609a", opacity=0.5)
    doc.path(round_rect(2, 2, w - 4, h - 8, 30), fill=doc.linear([(0, "#ffa3c7"), (1, "#ff6fa8")]))
    doc.path(round_rect(14, 6, w - 28, (h - 8) * 0.34, 18), fill=WHITE, opacity=0.22)


@draw("purchase/diamond_1.png")
def purchase_diamond(doc):
    w, h = doc.width, doc.height
    glow(doc, w / 2, h / 2, h * 0.55, WHITE, 0.7)
    diamond(doc, w / 2, h / 2 + 2, w * 0.74, h * 0.7)


# -- rate dialog --------------------------------------------------------------------------------


@draw("rate/star_disable.png")
def rate_star_off(doc):
    s = doc.width
    star_icon(doc, s / 2, s / 2 + 2, s * 0.44, lit=False)


@draw("rate/star_enable.png")
def rate_star_on(doc):
    s = doc.width
    star_icon(doc, s / 2, s / 2 + 2, s * 0.44, lit=True)


# -- revive dialog ------------------------------------------------------------------------------


@draw("revive/count_down_bg.png")
def count_down_bg(doc):
    s = doc.width
    doc.circle(s / 2, s / 2 + 4, s / 2 - 6, fill="#e06a9f", opacity=0.35)
    doc.circle(s / 2, s / 2, s / 2 - 6, fill=WHITE)
    doc.circle(s / 2, s / 2, s / 2 - 16, fill=doc.radial([(0, WHITE), (1, "#ffe3ef")]))


@draw("revive/count_down_round.png")
def count_down_ring(doc):
    """The spinning ring: a bright arc that fades along its length."""
    s = doc.width
    r = s / 2 - 8
    for i in range(24):
        a0 = math.radians(-90 + i * 10)
        a1 = math.radians(-90 + i * 10 + 11)
        doc.path(f"M{fmt(s / 2 + r * math.cos(a0))},{fmt(s / 2 + r * math.sin(a0))} "
                 f"A{fmt(r)},{fmt(r)} 0 0 1 {fmt(s / 2 + r * math.cos(a1))},{fmt(s / 2 + r * math.sin(a1))}",
                 fill="none", stroke=PINK_DEEP, stroke_width=10, stroke_linecap="butt",
                 opacity=round(1 - i / 24, 3))
    a = math.radians(-90)
    doc.circle(s / 2 + r * math.cos(a), s / 2 + r * math.sin(a), 8, fill=WHITE, stroke=PINK_DEEP, stroke_width=3)


@draw("revive/count_down_round_2.png")
def count_down_track(doc):
    s = doc.width
    doc.circle(s / 2, s / 2, s / 2 - 8, fill="none", stroke="#ffd0e2", stroke_width=10)


@draw("img/close_red.png", "img/dialog_cancel.png")
def close_red(doc):
    s = doc.width
    round_badge(doc, s / 2, s / 2 - 2, s / 2 - 5, "#ff6f86", ring_width=4)
    close_glyph(doc, s / 2, s / 2 - 2, s * 0.3)


@draw("img/close_white.png")
def close_white(doc):
    s = doc.width
    doc.circle(s / 2, s / 2, s / 2 - 3, fill="#ffffff", opacity=0.3)
    doc.circle(s / 2, s / 2, s / 2 - 3, fill="none", stroke=WHITE, stroke_width=3)
    close_glyph(doc, s / 2, s / 2, s * 0.32, width=s * 0.1)


# -- dialog panels ------------------------------------------------------------------------------


@draw("img/bg_revive.png", "img/dialog_bg.png")
def dialog_plain(doc):
    """The revive panel: a white card; its countdown sits on the top edge."""
    w, h = doc.width, doc.height
    card(doc, 8, 40, w - 16, h - 48, r=40)
    for fx, fy, s in ((0.12, 0.2, 10), (0.88, 0.26, 12), (0.08, 0.78, 7), (0.92, 0.7, 8)):
        doc.path(sparkle(w * fx, h * fy, s), fill=PINK_LIGHT)


@draw("img/bg_level.png")
def dialog_level(doc):
    w, h = doc.width, doc.height
    header_card(doc, 6, 6, w - 12, h - 12, 250, top="#ffa0c8", bottom="#c49bff")


@draw("img/bg_purchase.png")
def dialog_purchase(doc):
    """The counter sits on the band and the video row just below it; the rest of the card holds
    a heap of diamonds, what the row gives, so the card does not look half built."""
    w, h = doc.width, doc.height
    header_card(doc, 6, 6, w - 12, h - 12, 112, top="#ffa0c8", bottom="#ff7fb2")
    cx, cy = w / 2, h - 120
    glow(doc, cx, cy, 150, "#bfeaff", 0.8)
    doc.ellipse(cx, cy + 62, 170, 20, fill="#f3c9dc", opacity=0.55)
    for dx, dy, s, color in ((-118, 38, 62, "#b49bff"), (118, 38, 62, "#ff8fb8"),
                             (-62, 22, 84, DIAMOND), (62, 22, 84, "#7fd8ff"), (0, -8, 118, DIAMOND)):
        diamond(doc, cx + dx, cy + dy, s, s * 0.84, color=color)
    for fx, fy, r in ((0.2, 0.62, 11), (0.8, 0.6, 13), (0.33, 0.86, 8), (0.68, 0.88, 9), (0.5, 0.6, 7)):
        doc.path(sparkle(w * fx, h * fy, r), fill="#ffd86b")


@draw("img/bg_rate.png")
def dialog_rate(doc):
    w, h = doc.width, doc.height
    header_card(doc, 6, 6, w - 12, h - 12, 118, top="#ffa0c8", bottom="#c49bff")


@draw("img/home/top_unlock_songs.png")
def unlock_banner(doc):
    w, h = doc.width, doc.height
    band = doc.linear([(0, "#ff9cc6"), (1, "#b08cff")], x1=0, y1=0, x2=1, y2=0)
    doc.path(f"M40,30 H{w - 40} L{w - 10},{h / 2 + 10} L{w - 40},{h - 20} H40 L10,{h / 2 + 10} Z",
             fill=darker("#d47fb0", 0.1), opacity=0.5, transform="translate(0,6)")
    doc.path(f"M40,30 H{w - 40} L{w - 10},{h / 2 + 10} L{w - 40},{h - 20} H40 L10,{h / 2 + 10} Z", fill=band)
    doc.path(f"M50,38 H{w - 50}", fill="none", stroke=WHITE, stroke_width=3, opacity=0.5)
    for fx, fy, s in ((0.08, 0.2, 12), (0.94, 0.16, 14), (0.5, 0.1, 9), (0.2, 0.88, 8), (0.8, 0.9, 10)):
        doc.path(sparkle(w * fx, h * fy, s), fill=GOLD)


@draw("img/tips_bg.png")
def tips_bg(doc):
    w, h = doc.width, doc.height
    doc.path(round_rect(4, 8, w - 8, h - 10, 36), fill="#9ccdf0", opacity=0.45)
    doc.path(round_rect(4, 4, w - 8, h - 10, 36), fill=WHITE, opacity=0.96)
    doc.path(round_rect(4, 4, w - 8, h - 10, 36), fill="none", stroke="#bfe6ff", stroke_width=4)
    note_icon(doc, 30, 34, 28, color="#8fd3ff")
    doc.path(sparkle(w - 30, h - 34, 10), fill="#8fd3ff")


@draw("img/game_songinfo_bg.png")
def songinfo_bg(doc):
    w, h = doc.width, doc.height
    doc.rect(0, 0, w, h, fill=doc.linear([(0, "#fff6fa", 0.9), (1, "#ffe6f0", 0.96)]))
    doc.rect(0, 0, w, 5, fill=WHITE)
    doc.rect(0, 5, w, 3, fill=PINK_LIGHT)
    for fx, fy, s in ((0.93, 0.2, 12), (0.86, 0.42, 7), (0.97, 0.5, 6)):
        doc.path(sparkle(w * fx, h * fy, s), fill=PINK_LIGHT)


@draw("img/bg_language_item.png")
def language_row(doc):
    w, h = doc.width, doc.height
    doc.path(round_rect(4, 6, w - 8, h - 8, (h - 8) / 2), fill="#a7d8e3", opacity=0.5)
    doc.path(round_rect(4, 2, w - 8, h - 8, (h - 8) / 2), fill=WHITE, opacity=0.96)
    doc.path(round_rect(4, 2, w - 8, h - 8, (h - 8) / 2), fill="none", stroke="#cdeaf1", stroke_width=3)


@draw("img/game_seperator.png")
def separator(doc):
    doc.rect(0, 0, doc.width, doc.height, fill=WHITE, opacity=0.55)


# -- color chooser -------------------------------------------------------------------------------


@draw("color/select_bg.png")
def select_bg(doc):
    w, h = doc.width, doc.height
    doc.rect(0, 0, w, h, fill=doc.linear([(0, WHITE, 0.75), (1, "#ffe9f2", 0.85)]))
    doc.rect(0, 0, w, 4, fill=WHITE)
    doc.rect(0, h - 4, w, 4, fill=PINK_LIGHT, opacity=0.8)


@draw("color/select_status.png")
def select_status(doc):
    s = doc.width
    doc.circle(s / 2, s / 2, s / 2 - 4, fill="none", stroke=PINK_DEEP, stroke_width=6)
    doc.circle(s * 0.8, s * 0.2, s * 0.15, fill=PINK_DEEP, stroke=WHITE, stroke_width=3)
    check_icon(doc, s * 0.8, s * 0.2, s * 0.16, width=3.5)


# -- result scene ---------------------------------------------------------------------------------


@draw("over/bg.png")
def over_bg(doc):
    w, h = doc.width, doc.height
    card(doc, 24, 60, w - 48, h - 70, r=48)
    # A light ribbon over the top edge, behind the pink title.
    ribbon = f"M70,20 H{w - 70} L{w - 40},80 L{w - 70},140 H70 L40,80 Z"
    doc.path(ribbon, fill="#e9a3c4", opacity=0.45, transform="translate(0,6)")
    doc.path(ribbon, fill=doc.linear([(0, WHITE), (1, "#ffe8f2")]), stroke="#ffb3d1", stroke_width=5,
             stroke_linejoin="round")
    for x in (92, w - 92):
        doc.path(heart(x, 80, 30, 27), fill=PINK_SOFT)
    # Soft hearts and sparkles on the card.
    for fx, fy, s in ((0.1, 0.3, 12), (0.9, 0.34, 14), (0.12, 0.62, 8), (0.88, 0.66, 10), (0.5, 0.97, 9)):
        doc.path(sparkle(w * fx, h * fy, s), fill=PINK_LIGHT)
    doc.rect(80, h * 0.53, w - 160, 3, rx=1.5, fill=PINK_LIGHT)


def _round_button(doc, color, glyph):
    s = doc.width
    round_badge(doc, s / 2, s / 2 - 3, s / 2 - 8, color, ring_width=s * 0.06)
    glyph(doc, s)


@draw("over/btn_replay.png")
def over_replay(doc):
    def glyph(d, s):
        r = s * 0.2
        cx, cy = s / 2, s / 2 - 3
        d.path(f"M{fmt(cx + r)},{fmt(cy)} A{fmt(r)},{fmt(r)} 0 1 1 {fmt(cx + r * 0.3)},{fmt(cy - r * 0.95)}",
               fill="none", stroke=WHITE, stroke_width=s * 0.07, stroke_linecap="round")
        d.path(polygon([(cx + r * 0.05, cy - r * 1.45), (cx + r * 0.75, cy - r * 0.95), (cx + r * 0.05, cy - r * 0.45)]),
               fill=WHITE, stroke=WHITE, stroke_width=s * 0.03, stroke_linejoin="round")
    _round_button(doc, MINT, glyph)


@draw("over/btn_home.png")
def over_home(doc):
    _round_button(doc, SKY, lambda d, s: house_glyph(d, s / 2, s / 2 - 2, s * 0.42))


@draw("over/btn_share.png")
def over_share(doc):
    def glyph(d, s):
        cx, cy = s / 2, s / 2 - 3
        pts = [(cx + s * 0.14, cy - s * 0.14), (cx - s * 0.14, cy), (cx + s * 0.14, cy + s * 0.14)]
        d.path(f"M{fmt(pts[0][0])},{fmt(pts[0][1])} L{fmt(pts[1][0])},{fmt(pts[1][1])} L{fmt(pts[2][0])},{fmt(pts[2][1])}",
               fill="none", stroke=WHITE, stroke_width=s * 0.045)
        for x, y in pts:
            d.circle(x, y, s * 0.07, fill=WHITE)
    _round_button(doc, LILAC, glyph)


@draw("over/btn_like.png")
def over_like(doc):
    _round_button(doc, PINK_SOFT, lambda d, s: d.path(heart(s / 2, s / 2 - 1, s * 0.4, s * 0.36), fill=WHITE))


@draw("over/item_go.png")
def over_go(doc):
    s = doc.width
    doc.circle(s / 2, s / 2, s / 2 - 2, fill=doc.linear([(0, "#ffa3c7"), (1, PINK_DEEP)]))
    doc.path(f"M{s * 0.42},{s * 0.3} L{s * 0.62},{s / 2} L{s * 0.42},{s * 0.7}", fill="none", stroke=WHITE,
             stroke_width=s * 0.12, stroke_linecap="round", stroke_linejoin="round")


# -- listen scene --------------------------------------------------------------------------------


@draw("listen/line.png")
def listen_line(doc):
    w, h = doc.width, doc.height
    doc.rect(0, h / 2 - 5, w, 10, rx=5, fill=doc.linear([(0, "#ffb3d1", 0.2), (0.5, WHITE), (1, "#c4a8ff", 0.2)],
                                                     x1=0, y1=0, x2=1, y2=0))
    doc.rect(0, h / 2 - 1.5, w, 3, fill=WHITE)


@draw("listen/ball.png")
def listen_ball(doc):
    s = doc.width
    glow(doc, s / 2, s / 2, s / 2, "#ffd0e6", 0.8)
    doc.circle(s / 2, s / 2, s * 0.3, fill=doc.radial([(0, WHITE), (0.5, "#ffb7d6"), (1, PINK_DEEP)], fx=0.35, fy=0.3))
    doc.ellipse(s * 0.42, s * 0.38, s * 0.09, s * 0.06, fill=WHITE, opacity=0.9)


@draw("listen/volume_bar.png")
def listen_bar(doc):
    w, h = doc.width, doc.height
    doc.rect(2, 0, w - 4, h, rx=(w - 4) / 2, fill=doc.linear([(0, "#ffd3e6"), (0.5, "#ff8fbe"), (1, "#b49bff")]))


@draw("listen/play.png")
def listen_play(doc):
    candy(doc, 2, 2, doc.width - 4, doc.height - 4, "#ff7fb0", depth=7)


def _skip(doc, forward):
    s = doc.width
    round_badge(doc, s / 2, s / 2 - 2, s / 2 - 6, LILAC, ring_width=5)
    sign = 1 if forward else -1
    cx, cy = s / 2, s / 2 - 2
    for k in (-1, 1):
        x = cx + k * s * 0.09
        doc.path(polygon([(x - sign * s * 0.1, cy - s * 0.14), (x + sign * s * 0.1, cy), (x - sign * s * 0.1, cy + s * 0.14)]),
                 fill=WHITE, stroke=WHITE, stroke_width=s * 0.03, stroke_linejoin="round")


@draw("listen/last.png")
def listen_last(doc):
    _skip(doc, False)


@draw("listen/next.png")
def listen_next(doc):
    _skip(doc, True)


# -- keyboard tips: the column keys A S D F of the keyboard mode (the desktop's --keys) ------


@draw("keyboard_tips/bg.png")
def keyboard_bg(doc):
    doc.rect(0, 0, doc.width, doc.height, fill=WHITE, opacity=0.35)


@draw("keyboard_tips/key_{index}.png", index="[0-3]")
def keyboard_key(doc, index):
    s = doc.width
    candy(doc, 4, 4, s - 8, s - 8, LILAC, r=18, depth=8)
    doc.text(s / 2, s / 2 + 10, "ASDF"[int(index)], 40, fill=WHITE)


# -- pictures the data files name -----------------------------------------------------------
# The task and topic lists name their own pictures; whatever they are called, they are drawn
# by role: a topic's picture at the right end of its row (scaled to the row's height) and the
# task markers along the daily task track.

TOPIC_HUES = [PINK_SOFT, LILAC, SKY, MINT, GOLD, "#ff9f8a", "#8fd3ff", "#c49bff"]


def _motif_bell(d, cx, cy, r, color):
    d.path(f"M{fmt(cx - r * 0.6)},{fmt(cy + r * 0.45)} Q{fmt(cx - r * 0.6)},{fmt(cy - r * 0.7)} {fmt(cx)},{fmt(cy - r * 0.7)} "
           f"Q{fmt(cx + r * 0.6)},{fmt(cy - r * 0.7)} {fmt(cx + r * 0.6)},{fmt(cy + r * 0.45)} "
           f"L{fmt(cx + r * 0.75)},{fmt(cy + r * 0.6)} H{fmt(cx - r * 0.75)} Z", fill=color)
    d.circle(cx, cy + r * 0.72, r * 0.16, fill=color)
    d.circle(cx, cy - r * 0.78, r * 0.1, fill=color)


def _motif_moon(d, cx, cy, r, color):
    d.path(f"M{fmt(cx + r * 0.2)},{fmt(cy - r * 0.75)} A{fmt(r * 0.75)},{fmt(r * 0.75)} 0 1 0 {fmt(cx + r * 0.55)},{fmt(cy + r * 0.5)} "
           f"A{fmt(r * 0.6)},{fmt(r * 0.6)} 0 1 1 {fmt(cx + r * 0.2)},{fmt(cy - r * 0.75)} Z", fill=color)
    d.path(sparkle(cx + r * 0.55, cy - r * 0.35, r * 0.22), fill=color)


def _motif_balloon(d, cx, cy, r, color):
    d.ellipse(cx, cy - r * 0.15, r * 0.5, r * 0.62, fill=color)
    d.path(f"M{fmt(cx)},{fmt(cy + r * 0.47)} q{fmt(-r * 0.12)},{fmt(r * 0.2)} 0,{fmt(r * 0.4)}", fill="none",
           stroke=color, stroke_width=r * 0.06, stroke_linecap="round")
    d.ellipse(cx - r * 0.18, cy - r * 0.38, r * 0.1, r * 0.16, fill=WHITE, opacity=0.7)


def _motif_guitar(d, cx, cy, r, color):
    d.circle(cx - r * 0.1, cy + r * 0.35, r * 0.42, fill=color)
    d.circle(cx + r * 0.12, cy - r * 0.05, r * 0.32, fill=color)
    d.path(round_rect(cx + r * 0.15, cy - r * 0.95, r * 0.16, r * 0.9, r * 0.05), fill=color,
           transform=f"rotate(25 {fmt(cx + r * 0.23)} {fmt(cy - r * 0.5)})")
    d.circle(cx - r * 0.02, cy + r * 0.2, r * 0.13, fill=WHITE, opacity=0.9)


def _motif_piano(d, cx, cy, r, color):
    d.path(round_rect(cx - r * 0.8, cy - r * 0.45, r * 1.6, r * 0.9, r * 0.12), fill=color)
    for k in range(6):
        d.rect(cx - r * 0.7 + k * r * 0.235, cy - r * 0.08, r * 0.2, r * 0.45, rx=r * 0.03, fill=WHITE)
    note_icon(d, cx + r * 0.05, cy - r * 0.62, r * 0.5, color=color)


def _motif_dance(d, cx, cy, r, color):
    note_icon(d, cx - r * 0.3, cy + r * 0.05, r * 0.85, color=color,
              transform=f"rotate(-15 {fmt(cx - r * 0.3)} {fmt(cy)})")
    d.path(heart(cx + r * 0.42, cy - r * 0.3, r * 0.55, r * 0.5), fill=color)


MOTIFS = {"classical": _motif_piano, "carol": _motif_bell, "child": _motif_balloon, "folk": _motif_guitar,
          "danc": _motif_dance, "calm": _motif_moon}


@draw("@topic")
def topic_picture(doc, role, position, id, color, name="", **_):
    """A topic's picture: its colour, softened, with a motif picked from its file name."""
    w, h = doc.width, doc.height
    base = "#%02x%02x%02x" % tuple(color) if color and tuple(color) != (255, 255, 255) else \
        TOPIC_HUES[position % len(TOPIC_HUES)]
    soft = lighter(base, 0.35)
    motif = next((f for key, f in MOTIFS.items() if key in name.rsplit("/", 1)[-1]), None)
    # Fades in from the left so it blends into the white row.
    mask = doc.uid("m")
    doc.defs.append(f'<linearGradient id="{mask}g" x1="0" y1="0" x2="1" y2="0">'
                    f'<stop offset="0" stop-color="#fff" stop-opacity="0"/>'
                    f'<stop offset="0.35" stop-color="#fff" stop-opacity="1"/></linearGradient>'
                    f'<mask id="{mask}"><rect width="{w}" height="{h}" fill="url(#{mask}g)"/></mask>')
    def art(d):
        d.path(round_rect(0, 0, w, h, (0, 28, 28, 0)), fill=d.linear([(0, lighter(base, 0.7)), (1, soft)]))
        d.circle(w * 0.66, h * 0.5, h * 0.38, fill=WHITE, opacity=0.3)
        d.circle(w * 0.66, h * 0.5, h * 0.3, fill=WHITE, opacity=0.92)
        if motif:
            motif(d, w * 0.66, h * 0.5, h * 0.22, soft)
        else:
            note_icon(d, w * 0.665, h * 0.5, h * 0.3, color=soft)
        for fx, fy, r in ((0.3, 0.2, 12), (0.92, 0.16, 9), (0.9, 0.84, 14), (0.36, 0.84, 8)):
            d.path(sparkle(w * fx, h * fy, r), fill=WHITE, opacity=0.9)
    doc.group(art, mask=f"url(#{mask})")


@draw("@task", "@task_disable")
def task_marker(doc, role, position, id, **_):
    s = doc.width
    lit = role == "task"
    color = [PINK_SOFT, LILAC, SKY, MINT, GOLD][position % 5] if lit else GREY
    doc.circle(s / 2, s / 2 + 2, s / 2 - 3, fill=darker(color, 0.2), opacity=0.5)
    doc.circle(s / 2, s / 2, s / 2 - 3, fill=WHITE)
    doc.circle(s / 2, s / 2, s / 2 - 7, fill=doc.linear([(0, lighter(color, 0.35)), (1, color)]))
    if lit:
        check_icon(doc, s / 2, s / 2 + 1, s * 0.44)
    else:
        doc.text(s / 2, s / 2 + s * 0.15, str(id), s * 0.42, fill=WHITE)
