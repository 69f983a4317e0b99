#pragma once

#include <cstdint>

// How the programs read the package's scrambled pictures: what the package build and every
// program that shows the package's art agree on, apart from the game.
namespace package_decoding {

// The key the package's pictures are scrambled with; a build setting.
int32_t assetKey();
// Lets the file loader read the package's scrambled pictures (png and jpg) with that key.
void install();

} // namespace package_decoding
