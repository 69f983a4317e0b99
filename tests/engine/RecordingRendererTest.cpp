/*
 * Drives the recording renderer directly, without a stage or a view, and reads back what it kept.
 * Draws and scissor changes made between beginFrame and endFrame collect in the current frame, and
 * endFrame turns that into the last frame. Until then lastFrame still gives the one before, which
 * is also what readPixels passes to the installed reader.
 */
#include "stagekit/backends/headless/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stagekit;

namespace {

void drawQuad(RecordingRenderer& renderer, float x, Texture2D* texture = nullptr,
              BlendMode blend = BlendMode::NORMAL) {
    V2F_C4B_T2F quad[4];
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of the index picks the right side and bit 1 the upper one, so corner 3 for x = 100
        // lies at (110, 10).
        quad[i].position = Vec2(x + (i & 1) * 10.0f, (i >> 1) * 10.0f);
        quad[i].color = Color4B(10, 20, 30, 40);
    }
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(texture, quad, 4, indices, 6, blend);
    // The renderer copied them: scribbling on the caller's buffer changes nothing.
    quad[0].position = Vec2(-1000, -1000);
}

} // namespace

TEST(RecordingRendererTest, KeepsTheLastFinishedFrameWithCopiedGeometry) {
    RecordingRenderer renderer;
    auto* fakeTexture = reinterpret_cast<Texture2D*>(0x1000); // only compared, never used
    renderer.beginFrame(Size(720, 1280), Color4F::kBlack);
    drawQuad(renderer, 0);
    drawQuad(renderer, 100, fakeTexture, BlendMode::ADDITIVE);
    EXPECT_TRUE(renderer.isInFrame());
    // No frame has ended yet, so the last frame is still empty although two draws were made.
    EXPECT_EQ(renderer.lastFrame().commands.size(), 0u);
    renderer.endFrame();

    const RecordedFrame& frame = renderer.lastFrame();
    EXPECT_EQ(frame.designSize, Size(720, 1280));
    // With no view, the frame is the design area.
    EXPECT_EQ(frame.frameSize, Size(720, 1280));
    EXPECT_EQ(frame.viewport, Rect(0, 0, 720, 1280));
    ASSERT_EQ(frame.drawCount(), 2u);
    // Two draws of six indices each make 12 / 3 = 4 triangles.
    EXPECT_EQ(frame.triangleCount(), 4u);
    const DrawCommand& second = frame.commands[1];
    EXPECT_EQ(second.texture, fakeTexture);
    EXPECT_EQ(second.blend, BlendMode::ADDITIVE);
    // Each command must lead to its own vertices: the second draw starts at x = 100, the first at
    // 0.
    EXPECT_EQ(frame.vertices(second)[0].position, Vec2(100, 0));
    EXPECT_EQ(frame.vertices(second)[3].position, Vec2(110, 10));
    EXPECT_EQ(frame.vertices(frame.commands[0])[0].position, Vec2(0, 0));
    // Indices stay relative to their own draw: the last one reads 3, not 7, although four vertices
    // of the first draw come before.
    EXPECT_EQ(frame.indices(second)[5], 3);
    EXPECT_EQ(renderer.getFrameCount(), 1u);

    // The next frame replaces it only when it ends.
    renderer.beginFrame(Size(720, 1280), Color4F::kWhite);
    drawQuad(renderer, 300);
    EXPECT_EQ(renderer.lastFrame().drawCount(), 2u);
    renderer.endFrame();
    EXPECT_EQ(renderer.lastFrame().drawCount(), 1u);
    EXPECT_EQ(renderer.lastFrame().clearColor, Color4F::kWhite);
    // Ending a frame also empties the current one, so its draws can't run on into the next frame.
    EXPECT_TRUE(renderer.currentFrame().commands.empty());
}

TEST(RecordingRendererTest, DrawsCarryTheIntersectionOfThePushedScissors) {
    RecordingRenderer renderer;
    renderer.beginFrame(Size(720, 1280), Color4F::kBlack);
    renderer.pushScissor(Rect(0, 0, 100, 100));
    // The two areas overlap from (50, 50) to (100, 100), so the draw inside both must carry a clip
    // of 50 x 50.
    renderer.pushScissor(Rect(50, 50, 100, 100));
    drawQuad(renderer, 0);
    renderer.popScissor();
    drawQuad(renderer, 0);
    renderer.popScissor();
    drawQuad(renderer, 0);
    renderer.endFrame();

    const std::vector<DrawCommand>& commands = renderer.lastFrame().commands;
    // Scissor changes are recorded as commands among the draws: two pushes, two pops and three
    // draws.
    ASSERT_EQ(commands.size(), 7u);
    using T = DrawCommand::Type;
    const T types[] = {T::PUSH_SCISSOR, T::PUSH_SCISSOR, T::TRIANGLES, T::POP_SCISSOR,
                       T::TRIANGLES,    T::POP_SCISSOR,  T::TRIANGLES};
    for (std::size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(commands[i].type, types[i]) << i;
    EXPECT_EQ(commands[1].clip, Rect(50, 50, 100, 100)); // as given
    EXPECT_TRUE(commands[2].clipped);
    EXPECT_EQ(commands[2].clip, Rect(50, 50, 50, 50));
    // Popping the inner scissor brings back the outer area, not an unclipped state.
    EXPECT_EQ(commands[4].clip, Rect(0, 0, 100, 100));
    // Outside all scissors only the flag is checked; the clip rectangle is not.
    EXPECT_FALSE(commands[6].clipped);
}

TEST(RecordingRendererTest, ReadPixelsAsksTheInstalledReaderAboutTheLastFrame) {
    RecordingRenderer renderer;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    renderer.beginFrame(Size(4, 2), Color4F::kBlack);
    drawQuad(renderer, 0);
    renderer.endFrame();
    // Without a reader there is nothing to turn commands into pixels, so the call fails even
    // though a frame has ended.
    EXPECT_FALSE(renderer.readPixels(rgba, w, h));

    std::size_t seenDraws = 0;
    // The reader sets the size and fills the buffer itself, and its return value becomes that of
    // readPixels. It captures seenDraws by reference to show which frame it was given.
    renderer.setPixelReader(
        [&](const RecordedFrame& frame, std::vector<uint8_t>& out, int& width, int& height) {
            seenDraws = frame.drawCount();
            width = static_cast<int>(frame.designSize.width);
            height = static_cast<int>(frame.designSize.height);
            out.assign(static_cast<std::size_t>(width * height * 4), 255);
            return true;
        });
    EXPECT_TRUE(renderer.readPixels(rgba, w, h));
    EXPECT_EQ(seenDraws, 1u);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    // Four bytes for each pixel: 4 * 2 * 4 = 32.
    EXPECT_EQ(rgba.size(), 32u);
}
