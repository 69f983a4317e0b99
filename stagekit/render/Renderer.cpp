/*
 * Builds index lists that split four-corner quads into two triangles: quad 1 gets 4, 5, 6, 6, 5,
 * 7.
 */
#include "stagekit/render/Renderer.h"

namespace stagekit {

void fillQuadIndices(uint16_t* indices, std::size_t quadCount) {
    static const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
    for (std::size_t q = 0; q < quadCount; ++q)
        for (int k = 0; k < 6; ++k)
            indices[q * 6 + k] = static_cast<uint16_t>(q * 4 + pattern[k]);
}

} // namespace stagekit
