#pragma once

// Small pictures and readers for the tests of drawable nodes: PNG files built from a pixel
// function, written into the stage's package folder, and colour lookups in textures at the
// texture coordinates a node drew with.

#include "tests/support/Stage.h"

#include "stagekit/backends/headless/RecordingRenderer.h"
#include "stagekit/base/Color.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/Texture2D.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace picture {

using PixelFun = std::function<stagekit::Color4B(int x, int y)>; // y from the top

inline std::string png(int width, int height, const PixelFun& pixel) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            stagekit::Color4B c = pixel(x, y);
            unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

// A picture file of one colour in the stage's package.
inline void writeFlat(Stage& stage, const std::string& name, int width, int height,
                      stagekit::Color4B colour = stagekit::Color4B::kWhite) {
    stage.writeFile(name, png(width, height, [colour](int, int) { return colour; }));
}

// A picture file of one colour that is also cached as the sprite frame `name`.
inline void addFlatFrame(Stage& stage, const std::string& name, int width, int height,
                         stagekit::Color4B colour = stagekit::Color4B::kWhite) {
    writeFlat(stage, name, width, height, colour);
    stagekit::SpriteFrameCache::getInstance()->addSpriteFrame(
        stagekit::SpriteFrame::create(name, stagekit::Rect(0, 0, width, height)), name);
}

inline stagekit::Color4B texel(const stagekit::Texture2D* texture, int x, int y) {
    x = std::clamp(x, 0, texture->getPixelsWide() - 1);
    y = std::clamp(y, 0, texture->getPixelsHigh() - 1);
    const unsigned char* p =
        texture->getData() + (static_cast<size_t>(y) * texture->getPixelsWide() + x) * 4;
    return stagekit::Color4B(p[0], p[1], p[2], p[3]);
}

// The texel under a texture coordinate.
inline stagekit::Color4B sample(const stagekit::Texture2D* texture, const stagekit::Vec2& uv) {
    return texel(texture, static_cast<int>(std::floor(uv.x * texture->getPixelsWide())),
                 static_cast<int>(std::floor(uv.y * texture->getPixelsHigh())));
}

// The texel a little inside corner `corner` of a quad (towards the quad's centre), so that
// an edge coordinate does not land on the neighbouring texel.
inline stagekit::Color4B sampleCorner(const stagekit::Texture2D* texture,
                                      const stagekit::V2F_C4B_T2F* quad, int corner) {
    stagekit::Vec2 centre;
    for (int i = 0; i < 4; ++i)
        centre += quad[i].texCoord * 0.25f;
    return sample(texture, stagekit::Vec2::lerp(quad[corner].texCoord, centre, 0.1f));
}

// The triangle commands of a frame, in order.
inline std::vector<const stagekit::DrawCommand*> triangles(const stagekit::RecordedFrame& frame) {
    std::vector<const stagekit::DrawCommand*> out;
    for (const auto& command : frame.commands)
        if (command.type == stagekit::DrawCommand::Type::TRIANGLES)
            out.push_back(&command);
    return out;
}

inline void expectNear(const stagekit::Vec2& actual, const stagekit::Vec2& expected,
                       float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

// Four colours, one per quarter of a picture: the corners a test checks a quad against.
const stagekit::Color4B TOP_LEFT(255, 0, 0, 255);
const stagekit::Color4B TOP_RIGHT(0, 255, 0, 255);
const stagekit::Color4B BOTTOM_LEFT(0, 0, 255, 255);
const stagekit::Color4B BOTTOM_RIGHT(255, 255, 0, 255);

inline stagekit::Color4B quarter(int x, int y, int width, int height) {
    bool left = x < width / 2, top = y < height / 2;
    return top ? (left ? TOP_LEFT : TOP_RIGHT) : (left ? BOTTOM_LEFT : BOTTOM_RIGHT);
}

// A 64 x 64 sheet "img/sheet.png" with "img/sheet.plist" (format 2) holding three frames whose
// pictures are quartered in the four colours:
// - "plain.png": 10 x 6 at (2, 4), untrimmed;
// - "turned.png": 8 x 12, stored turned a quarter clockwise in the 12 x 8 region at (20, 0);
// - "trimmed.png": a 20 x 20 picture trimmed to its 10 x 8 part at (8, 8) (from the top
//   left), stored at (40, 2); its offset from the centre is (3, -2).
inline void writeSheet(Stage& stage) {
    auto pixel = [](int x, int y) {
        if (x >= 2 && x < 12 && y >= 4 && y < 10)
            return quarter(x - 2, y - 4, 10, 6);
        if (x >= 20 && x < 32 && y >= 0 && y < 8) {
            // Sheet (20 + 11 - oy, ox) holds the original's (ox, oy).
            int ox = y, oy = 11 - (x - 20);
            return quarter(ox, oy, 8, 12);
        }
        if (x >= 40 && x < 50 && y >= 2 && y < 10)
            return quarter(x - 40, y - 2, 10, 8);
        return stagekit::Color4B(0, 0, 0, 0);
    };
    stage.writeFile("img/sheet.png", png(64, 64, pixel));
    stage.writeFile("img/sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>plain.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{10,6}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{0,0},{10,6}}</string>
            <key>sourceSize</key><string>{10,6}</string>
        </dict>
        <key>turned.png</key>
        <dict>
            <key>frame</key><string>{{20,0},{8,12}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><true/>
            <key>sourceColorRect</key><string>{{0,0},{8,12}}</string>
            <key>sourceSize</key><string>{8,12}</string>
        </dict>
        <key>trimmed.png</key>
        <dict>
            <key>frame</key><string>{{40,2},{10,8}}</string>
            <key>offset</key><string>{3,-2}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{8,8},{10,8}}</string>
            <key>sourceSize</key><string>{20,20}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>sheet.png</string>
        <key>size</key><string>{64,64}</string>
    </dict>
</dict>
</plist>
)");
}

} // namespace picture

namespace stagekit {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
} // namespace stagekit
