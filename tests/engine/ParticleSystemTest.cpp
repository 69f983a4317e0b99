/*
 * Writes small particle files, loads them as emitters, and checks particle counts, positions and
 * colours frame by frame from what the renderer recorded. Tests begin with a shared set of
 * settings, change a few keys, and pass them to the fixture, which writes the file and creates the
 * system. A fixed time step and a seeded random engine make births and movement repeatable, so
 * exact frame numbers can be expected. Helpers near the end pack an image into text, to test
 * textures carried inside the particle file itself.
 */
#include "tests/support/PictureFixture.h"

#include "stagekit/base/Random.h"
#include "stagekit/nodes/ParticleSystem.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/render/TextureCache.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace stagekit;

namespace {

using Keys = std::map<std::string, std::string>;

// A still emitter: 8 particles living 2 s (4 born per second), no speed, no variance, size 4.
Keys stillEmitter() {
    // Start and finish values are equal and no variance is given, so size and colour stay constant
    // over a particle's life. Tests change their own copy of the map.
    return {{"maxParticles", "8"},          {"duration", "-1"},         {"emitterType", "0"},
            {"particleLifespan", "2"},      {"startParticleSize", "4"}, {"finishParticleSize", "4"},
            {"startColorRed", "1"},         {"startColorGreen", "0.5"}, {"startColorBlue", "0"},
            {"startColorAlpha", "1"},       {"finishColorRed", "1"},    {"finishColorGreen", "0.5"},
            {"finishColorBlue", "0"},       {"finishColorAlpha", "1"},  {"blendFuncSource", "770"},
            {"blendFuncDestination", "771"}};
}

// Values are pasted in without XML escaping, so they must not contain markup characters. Base64
// text meets this.
std::string plist(const Keys& keys) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& kv : keys) {
        // These two keys are written as strings and all others as numbers, so a new textual key
        // must be added here.
        bool text = kv.first == "textureFileName" || kv.first == "textureImageData";
        out << "<key>" << kv.first << "</key>" << (text ? "<string>" : "<real>") << kv.second
            << (text ? "</string>" : "</real>") << "\n";
    }
    out << "</dict></plist>\n";
    return out.str();
}

// With dt = 1/64 s every time is exact in binary, so frame counts are exact.
StageOptions sixtyFourthSeconds() {
    StageOptions options;
    options.dt = 1.0f / 64.0f;
    return options;
}

// Sets up a running scene with the fine time step and a known random seed, so no test depends on
// the random numbers another one drew.
class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() : stage(sixtyFourthSeconds()) {
        RandomEngine::getInstance()->seed(7);
        scene = Scene::create();
        stage.run(scene);
    }
    // The destructor body runs before the members are destroyed, so the cached textures are
    // dropped while the stage still exists. It also keeps textures from leaking into the next
    // test.
    ~ParticleSystemTest() override { TextureCache::destroyInstance(); }

    // Each call overwrites the same file, so only the latest settings are on disk. The default
    // position is the middle of the 720 by 1280 window. On a failed load it records a failure and
    // returns null, without stopping the test.
    ParticleSystemQuad* emitter(const Keys& keys, const Vec2& position = Vec2(360, 640)) {
        stage.writeFile("particle/test.plist", plist(keys));
        ParticleSystemQuad* system = ParticleSystemQuad::create("particle/test.plist");
        EXPECT_NE(system, nullptr);
        if (system)
            system->setPosition(position);
        return system;
    }

    // Centres of the quads the last frame drew for particles.
    std::vector<Vec2> drawnCentres(const DrawCommand** command = nullptr) {
        // Reads the recording of the latest frame, so at least one frame must have run since the
        // change being checked. If nothing was drawn, the result is empty and the command pointer
        // is left as it was.
        const RecordedFrame& frame = stage.renderer().lastFrame();
        auto draws = picture::triangles(frame);
        std::vector<Vec2> centres;
        if (draws.empty())
            return centres;
        // All particles are expected in a single draw, so only the first one is read.
        EXPECT_EQ(draws.size(), 1u);
        if (command)
            *command = draws[0];
        auto v = frame.vertices(*draws[0]);
        // Each particle is four consecutive vertices, and their mean is its centre.
        for (std::size_t q = 0; q + 3 < v.size; q += 4)
            centres.push_back(
                (v[q].position + v[q + 1].position + v[q + 2].position + v[q + 3].position) *
                0.25f);
        return centres;
    }

    Stage stage;
    Scene* scene = nullptr;
};

TEST_F(ParticleSystemTest, EmitsMaxParticlesOverTheirLifespan) {
    ParticleSystemQuad* system = emitter(stillEmitter());
    scene->addChild(system);
    // The rate is derived from the file: 8 particles over a lifespan of 2 s.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 4.0f);
    // One particle every 16 frames (strictly after a quarter second has gathered), the first
    // dies 2 s after its birth, and a full system stops gathering time.
    const struct {
        // Births fall on frames 17, 33, 49 and so on up to 129: six by frame 100 and eight by 129.
        // The birth frame already counts as an update, so the first particle uses up its 128
        // updates at frame 144.
        int frame;
        int count;
    } expected[] = {{1, 0}, {16, 0}, {17, 1}, {100, 6}, {129, 8}, {143, 8}, {144, 7}, {159, 7}};
    int done = 0;
    for (const auto& e : expected) {
        // The table holds absolute frame numbers, while the stage advances by a relative amount.
        stage.frames(e.frame - done);
        done = e.frame;
        EXPECT_EQ(system->getParticleCount(), e.count) << "after frame " << e.frame;
    }
}

TEST_F(ParticleSystemTest, DrawsAllParticlesInOneCallWithTheirSizeAndColour) {
    Keys keys = stillEmitter();
    keys["blendFuncDestination"] = "1";
    ParticleSystemQuad* system = emitter(keys);
    scene->addChild(system);
    // Frame 40 lies after the births at frames 17 and 33 and before the one at 49.
    stage.frames(40); // two particles
    const DrawCommand* command = nullptr;
    std::vector<Vec2> centres = drawnCentres(&command);
    ASSERT_EQ(centres.size(), 2u);
    EXPECT_EQ(command->blend, BlendMode::ADDITIVE);
    // Six indices for each of the two quads.
    EXPECT_EQ(command->indexCount, 12u);
    auto v = stage.renderer().lastFrame().vertices(*command);
    // Vertices 0 and 3 are opposite corners, so their difference gives width and height at once.
    EXPECT_NEAR(v[3].position.x - v[0].position.x, 4.0f, 1e-3f);
    EXPECT_NEAR(v[3].position.y - v[0].position.y, 4.0f, 1e-3f);
    // Green 0.5 is 127.5 on the byte scale and comes out as 128.
    EXPECT_EQ(v[0].color, Color4B(255, 128, 0, 255));
    for (const Vec2& c : centres)
        picture::expectNear(c, Vec2(360, 640));
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    Keys keys = stillEmitter();
    keys["speed"] = "80";
    keys["speedVariance"] = "40";
    keys["angleVariance"] = "180";
    keys["particleLifespanVariance"] = "0.5";
    // Seeding comes first and the old emitter is removed, so the new system draws its random
    // numbers from the start of the sequence.
    auto run = [&](uint32_t seed) {
        RandomEngine::getInstance()->seed(seed);
        scene->removeAllChildren();
        scene->addChild(emitter(keys));
        stage.frames(90);
        return drawnCentres();
    };
    std::vector<Vec2> first = run(11);
    std::vector<Vec2> again = run(11);
    std::vector<Vec2> other = run(12);
    // Births at frames 17, 33, 49, 65 and 81 make five. The shortest possible life is 1.5 s, or 96
    // frames, so none has died by frame 90.
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], again[i]);
    ASSERT_EQ(other.size(), first.size());
    EXPECT_NE(other[0], first[0]);
}

TEST_F(ParticleSystemTest, GravityModeMovesWithSpeedAndFallsWithGravity) {
    Keys keys = stillEmitter();
    keys["maxParticles"] = "1";
    // One particle per half second means a birth after 32 full frames, on the 33rd.
    keys["particleLifespan"] = "0.5"; // born at frame 33
    keys["speed"] = "128";
    keys["angle"] = "0";
    keys["gravityy"] = "-256";
    ParticleSystemQuad* system = emitter(keys);
    scene->addChild(system);
    stage.frames(33 + 15); // the particle has lived 16 updates: a quarter second
    std::vector<Vec2> centres = drawnCentres();
    ASSERT_EQ(centres.size(), 1u);
    const float t = 0.25f;
    // No horizontal force acts: 128 points per second for a quarter second is 32 points, so x is
    // 392.
    EXPECT_NEAR(centres[0].x, 360 + 128 * t, 0.01f);
    // Within a step of ½ g t².
    EXPECT_NEAR(centres[0].y, 640 - 0.5f * 256 * t * t, 256 * t / 64);
}

TEST_F(ParticleSystemTest, RadiusModeCirclesAtTheRadiusAndShrinksToTheEndRadius) {
    Keys keys = stillEmitter();
    keys["emitterType"] = "1";
    keys["maxParticles"] = "1";
    keys["particleLifespan"] = "1"; // born at frame 65
    keys["maxRadius"] = "50";
    keys["minRadius"] = "10";
    keys["rotatePerSecond"] = "360";
    keys["angle"] = "0";
    ParticleSystemQuad* system = emitter(keys);
    scene->addChild(system);
    stage.frames(65 + 31); // half its life: half a turn, radius half way
    std::vector<Vec2> centres = drawnCentres();
    ASSERT_EQ(centres.size(), 1u);
    Vec2 offset = centres[0] - Vec2(360, 640);
    // Half way from 50 to 10.
    EXPECT_NEAR(offset.length(), 30.0f, 0.01f);
    // Born on the left (angle 0 puts the particle at -radius), now across on the right.
    EXPECT_NEAR(offset.x, 30.0f, 0.05f);
    // Looser than the x check because, across from the start, a small angle error shows almost
    // entirely in y.
    EXPECT_NEAR(offset.y, 0.0f, 0.5f);
}

TEST_F(ParticleSystemTest, AutoRemovedWhenTheDurationIsOverAndTheLastParticleDied) {
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove);
        Keys keys = stillEmitter();
        keys["maxParticles"] = "4";
        // 4 / 0.25 gives 16 births per second, hence one in four frames. Emission lasts 32 frames,
        // so at frame 40 the system is inactive but its last particles are alive; by frame 60 all
        // have died.
        keys["particleLifespan"] = "0.25"; // one every 4 frames, living 16
        keys["duration"] = "0.5";
        ParticleSystemQuad* system = emitter(keys);
        system->setAutoRemoveOnFinish(autoRemove);
        // Keeps the system readable after it has removed itself from the scene.
        system->retain();
        scene->addChild(system);
        stage.frames(40);
        EXPECT_FALSE(system->isActive());
        EXPECT_GT(system->getParticleCount(), 0);
        EXPECT_EQ(system->getParent(), scene);
        stage.frames(20);
        EXPECT_EQ(system->getParticleCount(), 0);
        EXPECT_EQ(system->getParent() == nullptr, autoRemove);
        // Takes the system out in the case where it stayed, so that the next round starts without
        // it.
        system->removeFromParent();
        system->release();
    }
}

TEST_F(ParticleSystemTest, StopAndResetSystem) {
    ParticleSystemQuad* system = emitter(stillEmitter());
    scene->addChild(system);
    stage.frames(40);
    ASSERT_EQ(system->getParticleCount(), 2);
    system->stopSystem();
    // At frame 80 both particles, which live 128 updates, are still within their life, so the
    // count shows only that births have stopped.
    stage.frames(40);
    EXPECT_EQ(system->getParticleCount(), 2); // no new ones; the old ones live on
    // Clears the living particles at once, before any frame runs, and starts emission again.
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0);
    stage.frames(17);
    EXPECT_EQ(system->getParticleCount(), 1);
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhatParticlesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        Vec2 afterEmitterMoved;
        Vec2 afterParentMoved;
    };
    // The particle is born at (100, 100) + (10, 10) = (110, 110). Moving the emitter 50 right
    // carries only GROUPED along, to x = 160. Moving the parent 30 up carries RELATIVE and
    // GROUPED, to y = 140, while FREE stays where it was born.
    const Case cases[] = {
        {ParticleSystem::PositionType::FREE, Vec2(110, 110), Vec2(110, 110)},
        {ParticleSystem::PositionType::RELATIVE, Vec2(110, 110), Vec2(110, 140)},
        {ParticleSystem::PositionType::GROUPED, Vec2(160, 110), Vec2(160, 140)},
    };
    Keys keys = stillEmitter();
    keys["maxParticles"] = "1";
    keys["particleLifespan"] = "10";
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        scene->removeAllChildren();
        Node* parent = Node::create();
        parent->setPosition(100, 100);
        scene->addChild(parent);
        ParticleSystemQuad* system = emitter(keys, Vec2(10, 10));
        system->setPositionType(c.type);
        // A life of 10 s would derive a rate of one birth in ten seconds. At 32 per second the
        // first comes on frame 3, and the limit of one particle prevents a second.
        system->setEmissionRate(32);
        parent->addChild(system);
        stage.frames(3);
        ASSERT_EQ(system->getParticleCount(), 1);

        system->setPosition(60, 10);
        stage.frame();
        std::vector<Vec2> centres = drawnCentres();
        ASSERT_EQ(centres.size(), 1u);
        picture::expectNear(centres[0], c.afterEmitterMoved);

        parent->setPosition(100, 130);
        stage.frame();
        centres = drawnCentres();
        ASSERT_EQ(centres.size(), 1u);
        picture::expectNear(centres[0], c.afterParentMoved);
    }
}

TEST_F(ParticleSystemTest, TextureIsFoundBesideTheFile) {
    stage.writeFile("particle/dot.png",
                    picture::png(4, 4, [](int, int) { return Color4B(255, 255, 255, 255); }));
    Keys keys = stillEmitter();
    // The name is given relative to the particle file, so the cache key checked below includes
    // that file's folder.
    keys["textureFileName"] = "dot.png";
    ParticleSystemQuad* system = emitter(keys);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture(),
              TextureCache::getInstance()->getTextureForKey("particle/dot.png"));
}

// Bit by bit CRC-32 as gzip uses it. The subtraction 0u - (crc & 1u) is all ones when the low bit
// is set and zero otherwise, so the polynomial is applied without a branch.
uint32_t crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// gzip with one stored deflate block: no compressor needed for a tiny fixture.
std::string gzipStored(const std::string& data) {
    // The explicit length is needed because the header contains zero bytes, at which a plain C
    // string would end.
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    // A stored block has a 16 bit length, so the data may be at most 65535 bytes.
    const uint16_t len = static_cast<uint16_t>(data.size());
    out += '\x01';
    // The length goes low byte first, followed by its bitwise complement, which a reader uses to
    // check it.
    out += static_cast<char>(len & 0xFF);
    out += static_cast<char>(len >> 8);
    out += static_cast<char>(~len & 0xFF);
    out += static_cast<char>((~len >> 8) & 0xFF);
    out += data;
    // The trailer is the checksum and then the size of the unpacked data, both low byte first.
    for (uint32_t value : {crc32(data), static_cast<uint32_t>(data.size())})
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Turns three bytes into four digits of six bits. A short last group is padded with '=': the
// single byte "M" (77) gives digits 19 and 16, so "TQ==".
std::string base64(const std::string& data) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        // Going through unsigned char keeps bytes of 128 and above from being sign extended into
        // the other bits.
        uint32_t n = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size())
            n |= static_cast<unsigned char>(data[i + 1]) << 8;
        if (i + 2 < data.size())
            n |= static_cast<unsigned char>(data[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < data.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? digits[n & 63] : '=';
    }
    return out;
}

TEST_F(ParticleSystemTest, EmbeddedTextureIsUnpacked) {
    Keys keys = stillEmitter();
    // No such file is written, so a texture can only come from the embedded data.
    keys["textureFileName"] = "not_shipped.png";
    keys["textureImageData"] = base64(
        gzipStored(picture::png(3, 5, [](int x, int) { return Color4B(x * 100, 0, 0, 255); })));
    ParticleSystemQuad* system = emitter(keys);
    Texture2D* texture = system->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getPixelsHigh(), 5);
    // Red is x * 100, so column 2 holds 200. The colour does not depend on the row, so this says
    // nothing about vertical orientation.
    EXPECT_EQ(picture::texel(texture, 2, 4), Color4B(200, 0, 0, 255));
}

TEST_F(ParticleSystemTest, CountsAndCodesOutsideTheIntRangeStandAtItsEnds) {
    using Mode = ParticleSystem::Mode;
    // Out of range numbers are held to the int limits, nan becomes 0 and fractions are cut, so
    // "1.5" selects mode 1, RADIUS. Codes that name no mode end as GRAVITY, and the particle total
    // is further limited to between 0 and kMaxParticles.
    const struct {
        const char* maxParticles;
        const char* emitterType;
        int total;
        Mode mode;
    } cases[] = {
        {"1e300", "1e300", ParticleSystem::kMaxParticles, Mode::GRAVITY},
        {"inf", "-inf", ParticleSystem::kMaxParticles, Mode::GRAVITY},
        {"-1e300", "nan", 0, Mode::GRAVITY},
        {"nan", "1.5", 0, Mode::RADIUS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxParticles);
        Keys keys = stillEmitter();
        keys["maxParticles"] = c.maxParticles;
        keys["emitterType"] = c.emitterType;
        keys["blendFuncSource"] = "1e300";
        keys["blendFuncDestination"] = "-inf";
        ParticleSystemQuad* system = emitter(keys);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTotalParticles(), c.total);
        EXPECT_EQ(system->getEmitterMode(), c.mode);
        // The codes are clamped as signed ints and then read as unsigned: the largest int stays
        // 2147483647, and the smallest, -2147483648, appears as 2147483648.
        EXPECT_EQ(system->getBlendFunc().src, 2147483647u);
        EXPECT_EQ(system->getBlendFunc().dst, 2147483648u);
    }
}

TEST_F(ParticleSystemTest, MissingFileGivesNullAndMissingTextureDrawsPlainQuads) {
    EXPECT_EQ(ParticleSystemQuad::create("particle/none.plist"), nullptr);
    Keys keys = stillEmitter();
    keys["textureFileName"] = "none.png";
    ParticleSystemQuad* system = emitter(keys);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);
    scene->addChild(system);
    // Frame 17 brings the first birth, so there is exactly one quad to look at.
    stage.frames(17);
    const DrawCommand* command = nullptr;
    EXPECT_EQ(drawnCentres(&command).size(), 1u);
    EXPECT_EQ(command->texture, nullptr);
}

} // namespace
