/*
 * Checks labels from measured text to drawn vertices, using the headless text backend's fixed
 * character widths so that sizes can be worked out by hand. The backend is measured alone first,
 * then through font labels, whose text becomes a texture drawn as one quad. Character-map labels
 * come last and draw one quad per character from a generated picture. The drawing tests step a
 * frame and read the recorded draw command, its vertices and its texture.
 */
#include "tests/support/PictureFixture.h"

#include "stagekit/backends/headless/HeadlessTextBackend.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/render/TextureCache.h"

#include <gtest/gtest.h>

using namespace stagekit;

namespace {

class LabelTest : public ::testing::Test {
protected:
    LabelTest() {
        scene = Scene::create();
        stage.run(scene);
    }
    // The texture cache outlives a fixture, so it is dropped here to keep one test's pictures from
    // the next.
    ~LabelTest() override { TextureCache::destroyInstance(); }

    // Steps one frame and returns its single triangle draw. With none or several it fails the test
    // and returns null, leaving `*vertices` as it was, so callers check the result first. The
    // vertices belong to the recorded frame, so read them before stepping another.
    const DrawCommand* drawOnly(const V2F_C4B_T2F** vertices) {
        stage.frame();
        const RecordedFrame& frame = stage.renderer().lastFrame();
        auto draws = picture::triangles(frame);
        EXPECT_EQ(draws.size(), 1u);
        if (draws.size() != 1)
            return nullptr;
        *vertices = frame.vertices(*draws[0]).data;
        return draws[0];
    }

    Stage stage;
    Scene* scene = nullptr;
};

// Lit pixels of a texture: their bounding box in pixels (top-down), or an empty box.
struct Ink {
    // The limits start inside out, so the first lit pixel sets all four, and `maxX` stays -1 when
    // there is none.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
    // The added 1 counts the last pixel's full width: pixels 0 to 11 have their middle at 6.
    float midX() const { return (minX + maxX + 1) * 0.5f; }
    float midY() const { return (minY + maxY + 1) * 0.5f; }
};

Ink inkOf(const Texture2D* texture) {
    Ink ink;
    for (int y = 0; y < texture->getPixelsHigh(); ++y)
        for (int x = 0; x < texture->getPixelsWide(); ++x)
            if (picture::texel(texture, x, y).a > 0) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

// The Latin characters here are 0.6 of the font size wide and the CJK ones a full size, so "Hello"
// at 20 is 5 x 12 = 60. A `maxWidth` of 0 means no wrapping. At 45, "aaa bbb" takes 42 and stays
// together, while "ccc" moves down and the space at the break is dropped. A word too long for the
// line is split between characters, not bytes.
TEST(HeadlessTextBackendTest, MeasuresByCodePointsAndLines) {
    struct Case {
        const char* text;
        float size;
        float maxWidth;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Hello", 20, 0, 60, {"Hello"}},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", 20, 0, 40, {"\xE4\xBD\xA0\xE5\xA5\xBD"}}, // two CJK
        {"\xC3\xA9t\xC3\xA9", 10, 0, 18, {"\xC3\xA9t\xC3\xA9"}},               // three code points
        {"ab\ncde", 10, 0, 18, {"ab", "cde"}},
        {"aaa bbb ccc", 10, 45, 42, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 10, 0, 66, {"aaa bbb ccc"}},
        {"abcdefghij", 10, 30, 30, {"abcde", "fghij"}},
        {"\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97",
         10,
         25,
         20,
         {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE5\x90\x97"}},
        {"", 10, 0, 0, {}},
    };
    HeadlessTextBackend backend;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextMetrics m = backend.measure(c.text, "fonts/none.ttf", c.size, c.maxWidth);
        EXPECT_NEAR(m.size.width, c.width, 1e-3f);
        // Each line is 1.2 times the font size high, so empty text, having no lines, has no
        // height.
        EXPECT_NEAR(m.size.height, c.lines.size() * c.size * 1.2f, 1e-3f);
        ASSERT_EQ(m.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(m.lines[i].text, c.lines[i]);
    }
}

TEST_F(LabelTest, ContentSizeFollowsTextAndDimensions) {
    Label* label = Label::createWithTTF("abcd", "fonts/HelveticaNeueLTPro-Md.otf", 10);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(24, 12));

    label->setString("abcdefgh");
    EXPECT_EQ(label->getContentSize(), Size(48, 12));
    EXPECT_EQ(label->getString(), "abcdefgh");

    // Eight characters of 12 make 96; in a width of 50 only four fit, giving two lines of 24. The
    // content then takes the set width of 50, not the 48 the text fills.
    label->setSystemFontSize(20);
    EXPECT_EQ(label->getContentSize(), Size(96, 24));

    // A fixed width wraps; a zero height takes the text's.
    label->setDimensions(50, 0);
    EXPECT_EQ(label->getContentSize(), Size(50, 48));
    EXPECT_EQ(label->getStringNumLines(), 2);

    // A height other than zero replaces the text's own 48.
    label->setDimensions(50, 100);
    EXPECT_EQ(label->getContentSize(), Size(50, 100));
}

TEST_F(LabelTest, AlignmentPlacesTheTextInItsBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float midX, midY; // of the ink, in the 100 x 40 box (top-down)
    };
    // "ab" at size 10: 12 wide, one 12 high line.
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 6, 6},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 50, 20},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 94, 34},
        {TextHAlignment::RIGHT, TextVAlignment::TOP, 94, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
        Label* label = Label::createWithTTF("ab", "", 10, Size(100, 40), c.h, c.v);
        ASSERT_NE(label, nullptr);
        // The label is on no scene and no frame has been stepped, so asking for the texture must
        // be enough to have it made.
        Texture2D* texture = label->getTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 100);
        EXPECT_EQ(texture->getPixelsHigh(), 40);
        Ink ink = inkOf(texture);
        ASSERT_FALSE(ink.empty());
        EXPECT_NEAR(ink.midX(), c.midX, 1.0f);
        EXPECT_NEAR(ink.midY(), c.midY, 1.0f);
    }
}

TEST_F(LabelTest, ChangesAreRasterisedAtTheNextDraw) {
    Label* label = Label::createWithTTF("a", "", 10, Size(60, 12), TextHAlignment::LEFT);
    scene->addChild(label);
    const V2F_C4B_T2F* v = nullptr;
    ASSERT_NE(drawOnly(&v), nullptr);
    Ink before = inkOf(label->getTexture());

    // Both changes come before a single frame, and the texture is taken from the draw command, so
    // the test sees what was drawn.
    label->setString("a a a");
    label->setHorizontalAlignment(TextHAlignment::RIGHT);
    const DrawCommand* command = drawOnly(&v);
    ASSERT_NE(command, nullptr);
    Ink after = inkOf(command->texture);
    EXPECT_GT(after.maxX, before.maxX + 20);
    // Right-aligned in 60: the last glyph's box spans 54.6 to 59.4, so pixel 58 is its last.
    EXPECT_EQ(after.maxX, 58);
}

TEST_F(LabelTest, OneQuadOverTheContentWithTextColourAndOpacity) {
    Label* label = Label::createWithTTF("abc", "fonts/HelveticaNeueLTPro-Md.otf", 10);
    label->setTextColor(Color4B(250, 102, 154, 255));
    label->setOpacity(128);
    label->setPosition(100, 100);
    scene->addChild(label);
    const V2F_C4B_T2F* v = nullptr;
    const DrawCommand* command = drawOnly(&v);
    ASSERT_NE(command, nullptr);
    ASSERT_NE(command->texture, nullptr);
    EXPECT_EQ(command->vertexCount, 4u);
    // 18 x 12 centred on its position.
    picture::expectNear(v[0].position, Vec2(91, 94));
    picture::expectNear(v[3].position, Vec2(109, 106));
    // The opacity lands in the vertex alpha, and the text colour is left unscaled by it.
    EXPECT_EQ(v[0].color, Color4B(250, 102, 154, 128));
}

TEST_F(LabelTest, EmptyTextDrawsNothing) {
    Label* label = Label::createWithTTF("", "fonts/none.ttf", 30);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size::kZero);
    scene->addChild(label);
    stage.frame();
    EXPECT_TRUE(picture::triangles(stage.renderer().lastFrame()).empty());
}

// A 40 x 24 character map of 10 x 12 cells: two rows of four, each cell its own colour.
Color4B cellColour(int cell) {
    // The highest cell is 7, which gives a red of 210, so no two cells wrap to the same colour.
    return Color4B(static_cast<uint8_t>(cell * 30), 100, 200, 255);
}

class CharMapLabelTest : public LabelTest {
protected:
    CharMapLabelTest() {
        // Cells are numbered along the rows from the top left: pixel (25, 13) is in row 1, column
        // 2, so cell 6.
        stage.writeFile("fonts/digits.png", picture::png(40, 24, [](int x, int y) {
                            return cellColour(y / 12 * 4 + x / 10);
                        }));
    }
};

// A character's cell is its distance from the map's first character, here '0', so "5102" picks
// cells 5, 1, 0 and 2. All four quads share one draw, with 4 vertices and 6 indices each.
TEST_F(CharMapLabelTest, EachCharacterDrawsItsCell) {
    Label* label = Label::createWithCharMap("fonts/digits.png", 10, 12, '0');
    ASSERT_NE(label, nullptr);
    label->setString("5102");
    label->setAnchorPoint(Vec2::kAnchorBottomLeft);
    scene->addChild(label);
    EXPECT_EQ(label->getContentSize(), Size(40, 12));

    const V2F_C4B_T2F* v = nullptr;
    const DrawCommand* command = drawOnly(&v);
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->vertexCount, 16u);
    EXPECT_EQ(command->indexCount, 24u);
    const int cells[4] = {5, 1, 0, 2};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const V2F_C4B_T2F* q = v + i * 4;
        picture::expectNear(q[0].position, Vec2(i * 10.0f, 0));
        picture::expectNear(q[3].position, Vec2(i * 10.0f + 10, 12));
        // Cell 5 lies in the second row, so a wrong row or flipped coordinates would show as
        // another cell's colour.
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(picture::sampleCorner(command->texture, q, corner), cellColour(cells[i]));
    }
}

TEST_F(CharMapLabelTest, CharactersOutsideTheMapTakeSpaceButDrawNothing) {
    Label* label = Label::createWithCharMap("fonts/digits.png", 10, 12, '.');
    label->setAnchorPoint(Vec2::kAnchorBottomLeft);
    // '.' is cell 0, '/' cell 1; '9' would be cell 11 of a map of 8; '-' comes before '.'.
    label->setString("-9/");
    scene->addChild(label);
    EXPECT_EQ(label->getContentSize(), Size(30, 12));
    const V2F_C4B_T2F* v = nullptr;
    const DrawCommand* command = drawOnly(&v);
    ASSERT_NE(command, nullptr);
    // Only '/' gets a quad. It is first in the buffer yet stands at x 20, after the two blank
    // places.
    ASSERT_EQ(command->vertexCount, 4u);
    picture::expectNear(v[0].position, Vec2(20, 0));
    EXPECT_EQ(picture::sampleCorner(command->texture, v, 0), cellColour(1));

    // Unlike a font label, an empty character-map label keeps its row height of 12.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 12));
    stage.frame();
    EXPECT_TRUE(picture::triangles(stage.renderer().lastFrame()).empty());
}

TEST_F(CharMapLabelTest, MissingPictureGivesNull) {
    EXPECT_EQ(Label::createWithCharMap("fonts/none.png", 10, 12, '0'), nullptr);
    // The picture exists here; a cell width of zero is refused as well.
    EXPECT_EQ(Label::createWithCharMap("fonts/digits.png", 0, 12, '0'), nullptr);
}

} // namespace
