#pragma once

#include "stagekit/render/Renderer.h"

#include <cstdint>

namespace stagekit {

// A source/destination blend factor pair as data files and older drawing code write it
// (the GL enum values). The renderer knows two modes; anything whose destination factor is
// ONE adds light, everything else blends normally.
struct BlendFunc {
    static constexpr uint32_t ZERO = 0;
    static constexpr uint32_t ONE = 1;
    static constexpr uint32_t SRC_ALPHA = 0x0302;           // 770
    static constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303; // 771

    uint32_t src = SRC_ALPHA;
    uint32_t dst = ONE_MINUS_SRC_ALPHA;

    BlendMode toBlendMode() const { return dst == ONE ? BlendMode::ADDITIVE : BlendMode::NORMAL; }
    static BlendFunc fromBlendMode(BlendMode mode) {
        return mode == BlendMode::ADDITIVE ? BlendFunc{SRC_ALPHA, ONE}
                                           : BlendFunc{SRC_ALPHA, ONE_MINUS_SRC_ALPHA};
    }
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};

inline const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::SRC_ALPHA,
                                                          BlendFunc::ONE_MINUS_SRC_ALPHA};
inline const BlendFunc BlendFunc::ADDITIVE{BlendFunc::SRC_ALPHA, BlendFunc::ONE};

} // namespace stagekit
