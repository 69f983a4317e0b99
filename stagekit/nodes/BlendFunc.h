#pragma once

#include "stagekit/render/Renderer.h"

#include <cstdint>

namespace stagekit {

// A source/destination blend factor pair as data files and older drawing code write it
// (the GL enum values). The renderer knows two modes; anything whose destination factor is
// kOne adds light, everything else blends normally.
struct BlendFunc {
    static constexpr uint32_t kZero = 0;
    static constexpr uint32_t kOne = 1;
    static constexpr uint32_t kSrcAlpha = 0x0302;         // 770
    static constexpr uint32_t kOneMinusSrcAlpha = 0x0303; // 771

    uint32_t src = kSrcAlpha;
    uint32_t dst = kOneMinusSrcAlpha;

    BlendMode toBlendMode() const { return dst == kOne ? BlendMode::ADDITIVE : BlendMode::NORMAL; }
    static BlendFunc fromBlendMode(BlendMode mode) {
        return mode == BlendMode::ADDITIVE ? BlendFunc{kSrcAlpha, kOne}
                                           : BlendFunc{kSrcAlpha, kOneMinusSrcAlpha};
    }
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc kAlphaNonPremultiplied;
    static const BlendFunc kAdditive;
};

inline const BlendFunc BlendFunc::kAlphaNonPremultiplied{BlendFunc::kSrcAlpha,
                                                         BlendFunc::kOneMinusSrcAlpha};
inline const BlendFunc BlendFunc::kAdditive{BlendFunc::kSrcAlpha, BlendFunc::kOne};

} // namespace stagekit
