#pragma once

#include "stagekit/base/Color.h"

// The look shared by everything a host draws over the game.
namespace host_style {

// One of the fonts the package ships; the text backend falls back when it is missing.
constexpr const char* kFont = "fonts/NotoSans-Regular.ttf";
constexpr const char* kBoldFont = "fonts/NotoSans-Bold.ttf";
const stagekit::Color4B PANEL(24, 24, 32, 225);
const stagekit::Color4B SCRIM(0, 0, 0, 235);
const stagekit::Color4B ACCENT(255, 196, 0, 255);
const stagekit::Color4B BUTTON(60, 60, 76, 255);

} // namespace host_style
