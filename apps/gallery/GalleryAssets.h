#pragma once

#include <string>

// The gallery's own pictures, drawn at run time so that it needs nothing from the package: a
// sprite sheet with its property list (four sprites, a nine-patch panel, a progress bar), a
// digit atlas for a character-map label, and a particle file with its texture.
namespace gallery_assets {

constexpr int kDigitWidth = 24;
constexpr int kDigitHeight = 40;

// Frame names in the sheet.
constexpr const char* kBall = "gallery_ball.png";
constexpr const char* kStar = "gallery_star.png";
constexpr const char* kGem = "gallery_gem.png";
constexpr const char* kTile = "gallery_tile.png";
constexpr const char* kPanel = "gallery_panel.png";
constexpr const char* kBar = "gallery_bar.png";
constexpr int kPanelSize = 48;
constexpr int kPanelInset = 16;

struct Files {
    std::string sheetPlist;
    std::string digits;
    std::string particlePlist;
};

// Draws the pictures and writes them, with their property lists, into `folder` (created when
// missing). False when a file cannot be written.
bool write(const std::string& folder, Files& files);

} // namespace gallery_assets
