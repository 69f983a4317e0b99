"""Particle textures and the home screen's menu bar."""
from tools.art.registry import draw
from tools.art.svg import heart, note, sparkle

from look import PINK_LIGHT, WHITE, glow


@draw("particle/game_bg_1.png")
def note_particle(doc):
    s = doc.width
    glow(doc, s / 2, s / 2, s / 2, WHITE, 0.35)
    doc.path(note(s / 2, s / 2, s * 0.7), fill=WHITE)


@draw("particle/game_bg_2.png")
def bubble_particle(doc):
    s = doc.width
    doc.circle(s / 2, s / 2, s * 0.42, fill=doc.radial([(0, WHITE, 0.05), (0.75, WHITE, 0.35), (1, WHITE, 0.9)]))
    doc.ellipse(s * 0.36, s * 0.32, s * 0.1, s * 0.06, fill=WHITE, opacity=0.95)


@draw("particle/heart.png")
def heart_particle(doc):
    s = doc.width
    doc.path(heart(s / 2, s / 2, s * 0.86, s * 0.78), fill=WHITE)


@draw("particle/home_bg_1.png")
def sparkle_particle(doc):
    s = doc.width
    glow(doc, s / 2, s / 2, s / 2, WHITE, 0.6)
    doc.path(sparkle(s / 2, s / 2, s * 0.48, 0.12), fill=WHITE)


@draw("particle/Music_texture.png")
def burst_particle(doc):
    s = doc.width
    glow(doc, s / 2, s / 2, s / 2, WHITE, 0.5)
    doc.path(note(s / 2, s / 2, s * 0.62), fill=WHITE)


@draw("img/home/bg_menu.png")
def menu_bar(doc):
    w, h = doc.width, doc.height
    doc.path(f"M0,40 Q0,14 30,14 H{w - 30} Q{w},14 {w},40 V{h} H0 Z", fill="#f4b6cf", opacity=0.5)
    doc.path(f"M0,44 Q0,18 30,18 H{w - 30} Q{w},18 {w},44 V{h} H0 Z",
             fill=doc.linear([(0, WHITE, 0.97), (1, "#ffeef5", 0.97)]))


@draw("img/home/bg_menu_front.png")
def menu_front(doc):
    w, h = doc.width, doc.height
    doc.rect(0, 4, w, h - 4, fill=WHITE)
    doc.rect(0, 0, w, 5, rx=2, fill=PINK_LIGHT)
