/*
 * Checks how the shared frame cache turns property lists into named sprite frames and when it lets
 * them go. The fixture writes img/sheet.plist and its picture through a Stage; a test then loads
 * lists by path, looks frames up by name and compares rectangles, textures and pointers. The frame
 * cache and the texture cache are singletons that outlive a test body, so the fixture destroys
 * both afterwards. Lists in other formats, without a picture or with extreme numbers are written
 * inline, before the call that loads them.
 */
#include "tests/support/PictureFixture.h"

#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/TextureCache.h"

#include <gtest/gtest.h>

using namespace stagekit;

namespace {

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    SpriteFrameCacheTest() { picture::writeSheet(stage); }
    // A destructor body runs before the members are destroyed, so both caches go while stage still
    // exists. Frames left behind would be found by name in the next test and spoil its nullptr
    // checks.
    ~SpriteFrameCacheTest() override {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
    }
    // Fetches the instance on each call, so no pointer is kept past destroyInstance().
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }

    Stage stage;
};

struct FrameCase {
    const char* name;
    Rect rect;
    bool rotated;
    // Measured from centre to centre with y up. For trimmed.png, 10 x 8 inside 20 x 20, (3, -2)
    // gives a left gap of 5 + 3 = 8 and a bottom gap of 6 - 2 = 4.
    Vec2 offset;
    Size originalSize;
};

TEST_F(SpriteFrameCacheTest, ReadsRectRotationOffsetAndSourceSize) {
    cache()->addSpriteFramesWithFile("img/sheet.plist");
    const FrameCase cases[] = {
        {"plain.png", Rect(2, 4, 10, 6), false, Vec2(0, 0), Size(10, 6)},
        {"turned.png", Rect(20, 0, 8, 12), true, Vec2(0, 0), Size(8, 12)},
        {"trimmed.png", Rect(40, 2, 10, 8), false, Vec2(3, -2), Size(20, 20)},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* frame = cache()->getSpriteFrameByName(c.name);
        // A failed ASSERT leaves the whole test, not just this round: the null frame is not
        // dereferenced, but later cases go unchecked.
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->getRect().equals(c.rect));
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_EQ(frame->getOffset(), c.offset);
        EXPECT_EQ(frame->getOriginalSize(), c.originalSize);
    }
}

TEST_F(SpriteFrameCacheTest, TextureIsTheOneBesideTheList) {
    cache()->addSpriteFramesWithFile("img/sheet.plist");
    Texture2D* texture = TextureCache::getInstance()->getTextureForKey("img/sheet.png");
    ASSERT_NE(texture, nullptr);
    // Compares pointers, so a second copy of the same picture would fail even with equal pixels.
    EXPECT_EQ(cache()->getSpriteFrameByName("plain.png")->getTexture(), texture);
    EXPECT_EQ(cache()->getSpriteFrameByName("trimmed.png")->getTexture(), texture);
    EXPECT_EQ(texture->getPixelsWide(), 64);
}

TEST_F(SpriteFrameCacheTest, RemovingAFileRemovesOnlyItsFrames) {
    cache()->addSpriteFramesWithFile("img/sheet.plist");
    // This frame shares the sheet's texture but is not named in the list. A removal that went by
    // texture instead of by the list's names would take it too.
    SpriteFrame* own = SpriteFrame::createWithTexture(
        cache()->getSpriteFrameByName("plain.png")->getTexture(), Rect(0, 0, 4, 4));
    cache()->addSpriteFrame(own, "own.png");
    ASSERT_TRUE(cache()->isSpriteFramesWithFileLoaded("img/sheet.plist"));

    cache()->removeSpriteFramesFromFile("img/sheet.plist");

    EXPECT_EQ(cache()->getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("trimmed.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("own.png"), own);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("img/sheet.plist"));

    // Loading again must bring the frames back, which fails if removal drops the frames but still
    // counts the file as loaded.
    cache()->addSpriteFramesWithFile("img/sheet.plist");
    EXPECT_NE(cache()->getSpriteFrameByName("plain.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, SheetsAddedTogetherMatchSheetsAddedOneByOne) {
    // A second sheet of the same picture, a list without its picture, a missing list, and the
    // first sheet named twice.
    stage.writeFile("img/again.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict><key>again.png</key><dict><key>frame</key><string>{{2,4},{10,6}}</string></dict></dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)");
    stage.writeFile("img/lost.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict><key>x.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict></dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>lost.png</string></dict>
</dict></plist>)");
    // again.plist names sheet.png, which resolves beside the list to img/sheet.png, so all four
    // good frames must share one texture pointer. The two bad lists must not undo what the earlier
    // ones added, and the repeated sheet must leave its frames in place.
    cache()->addSpriteFramesWithFiles({"img/sheet.plist", "img/again.plist", "img/lost.plist",
                                       "img/missing.plist", "img/sheet.plist"});
    Texture2D* texture = TextureCache::getInstance()->getTextureForKey("img/sheet.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 64);
    for (const char* name : {"plain.png", "turned.png", "trimmed.png", "again.png"}) {
        ASSERT_NE(cache()->getSpriteFrameByName(name), nullptr) << name;
        EXPECT_EQ(cache()->getSpriteFrameByName(name)->getTexture(), texture) << name;
    }
    EXPECT_TRUE(cache()->getSpriteFrameByName("turned.png")->isRotated());
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded("img/again.plist"));
    EXPECT_EQ(cache()->getSpriteFrameByName("x.png"), nullptr);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("img/lost.plist"));
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("img/missing.plist"));
}

TEST_F(SpriteFrameCacheTest, FrameHeldElsewhereOutlivesItsRemoval) {
    cache()->addSpriteFramesWithFile("img/sheet.plist");
    SpriteFrame* frame = cache()->getSpriteFrameByName("turned.png");
    frame->retain();
    cache()->removeSpriteFrameByName("turned.png");
    // Carries out releases still waiting in the pool, so the count read below is exact: the 1 left
    // is the retain() above, balanced by release() at the end.
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(cache()->getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_NE(cache()->getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_EQ(frame->getReferenceCount(), 1u);
    EXPECT_TRUE(frame->getRect().equals(Rect(20, 0, 8, 12)));
    frame->release();
}

TEST_F(SpriteFrameCacheTest, ListWithoutItsPictureAddsNothing) {
    stage.writeFile("img/lost.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict><key>x.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict></dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>lost.png</string></dict>
</dict></plist>)");
    cache()->addSpriteFramesWithFile("img/lost.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("x.png"), nullptr);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("img/lost.plist"));
    cache()->addSpriteFramesWithFile("img/missing.plist");
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("img/missing.plist"));
}

TEST_F(SpriteFrameCacheTest, FormatThreeWithAliasesAndExplicitTexture) {
    stage.writeFile("other/three.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>star.png</key><dict>
    <key>aliases</key><array><string>star_alias.png</string></array>
    <key>spriteOffset</key><string>{1,2}</string>
    <key>spriteSize</key><string>{6,5}</string>
    <key>spriteSourceSize</key><string>{10,9}</string>
    <key>textureRect</key><string>{{3,4},{6,5}}</string>
    <key>textureRotated</key><true/>
  </dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>3</integer></dict>
</dict></plist>)");
    // The metadata names no picture and the list lies in another directory, so the texture can
    // come only from the second argument. Format 3 also uses its own keys, such as textureRect and
    // spriteOffset, for the values checked below.
    cache()->addSpriteFramesWithFile("other/three.plist", "img/sheet.png");
    SpriteFrame* frame = cache()->getSpriteFrameByName("star.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getRect().equals(Rect(3, 4, 6, 5)));
    EXPECT_TRUE(frame->isRotated());
    EXPECT_EQ(frame->getOffset(), Vec2(1, 2));
    EXPECT_EQ(frame->getOriginalSize(), Size(10, 9));
    // An alias is a second name for the same frame object, not a copy.
    EXPECT_EQ(cache()->getSpriteFrameByName("star_alias.png"), frame);
    EXPECT_EQ(frame->getTexture(), TextureCache::getInstance()->getTextureForKey("img/sheet.png"));
}

TEST_F(SpriteFrameCacheTest, SourceSizesOutsideTheIntRangeStandAtItsEnds) {
    stage.writeFile("img/zero.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict><key>huge.png</key><dict>
  <key>x</key><integer>0</integer><key>y</key><integer>0</integer>
  <key>width</key><integer>4</integer><key>height</key><integer>4</integer>
  <key>originalWidth</key><integer>-2147483648</integer>
  <key>originalHeight</key><real>-1e300</real>
</dict></dict>
<key>metadata</key><dict><key>format</key><integer>0</integer></dict>
</dict></plist>)");
    cache()->addSpriteFramesWithFile("img/zero.plist", "img/sheet.png");
    SpriteFrame* frame = cache()->getSpriteFrameByName("huge.png");
    ASSERT_NE(frame, nullptr);
    // Both inputs are negative and come out as magnitudes. -1e300 is first held at the lowest int,
    // -2147483648, whose magnitude 2147483648 does not fit an int, so the sign has to be dropped
    // in a wider type. As a power of two it is exact in a float.
    EXPECT_EQ(frame->getOriginalSize(), Size(2147483648.0f, 2147483648.0f));
}

TEST_F(SpriteFrameCacheTest, ANameAlreadyCachedKeepsItsFrame) {
    // Added before the sheet is loaded, so the list's own plain.png meets a name already taken and
    // must give way.
    SpriteFrame* mine = SpriteFrame::create("img/sheet.png", Rect(0, 0, 1, 1));
    cache()->addSpriteFrame(mine, "plain.png");
    cache()->addSpriteFramesWithFile("img/sheet.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("plain.png"), mine);
    // Removing the sheet leaves the frame it did not add.
    cache()->removeSpriteFramesFromFile("img/sheet.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("plain.png"), mine);
}

TEST_F(SpriteFrameCacheTest, FrameFromAMissingFileHasNoTexture) {
    SpriteFrame* frame = SpriteFrame::create("particle/none.png", Rect::kZero);
    ASSERT_NE(frame, nullptr);
    // A missing picture still yields a frame, so callers have to check the texture, not just the
    // frame pointer.
    EXPECT_EQ(frame->getTexture(), nullptr);
    SpriteFrame* found = SpriteFrame::create("img/sheet.png", Rect::kZero);
    ASSERT_NE(found->getTexture(), nullptr);
    EXPECT_EQ(found->getTexture()->getPixelsWide(), 64);
}

} // namespace
