#pragma once

#include <string>

namespace stagekit {
class Node;
class Sprite;
} // namespace stagekit

// The full-screen picture behind a board: "img/game_bg_<index>.jpg" of the current theme.

// The picture of a theme's background index.
std::string themeBackgroundFile(int bgIndex);

// A sprite of the current theme's picture, scaled by the background scale of the screen
// adaptation and centred on the window. Never null; a missing picture draws nothing.
stagekit::Sprite* createThemeBackground();

// Shows the current theme's picture on `background`, over its current content size (the whole
// picture when it had none). A picture that cannot be loaded leaves the old one.
void showThemeBackground(stagekit::Sprite* background);

// The two rising particle effects of the board screens, at the bottom corners of a `width`
// wide screen, at twice their size, behind `parent`'s other children; each leaves when done.
void addBackgroundParticles(stagekit::Node* parent, float width);
