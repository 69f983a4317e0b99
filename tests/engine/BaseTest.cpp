/*
 * Tests the base types without a stage: reference counting, Value conversions, geometry and random
 * numbers. The counting tests create an object that adjusts an int as it is born and dies, then
 * move references between the pool, vectors and the test itself. The random tests share one global
 * engine, so each seeds it before relying on its output.
 */
#include "stagekit/base/AffineTransform.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/base/Random.h"
#include "stagekit/base/Value.h"
#include "stagekit/base/Vector.h"
#include "stagekit/render/Texture2D.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

using namespace stagekit;

namespace {
// Counts living instances in an int of the test, which must outlive them all.
struct Tracked : Ref {
    explicit Tracked(int* alive) : alive(alive) { ++*alive; }
    ~Tracked() override { --*alive; }
    int* alive;
};
} // namespace

// The count goes from 1 at creation to 2 in the vector, back to 1 when the pool clears, and to 0
// with held.clear().
TEST(RefTest, AutoreleasedObjectLivesUntilPoolClears) {
    int alive = 0;
    auto* obj = new Tracked(&alive);
    obj->autorelease();
    Vector<Tracked*> held;
    held.pushBack(obj);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(obj->getReferenceCount(), 1u);
    held.clear();
    EXPECT_EQ(alive, 0);
}

TEST(RefTest, VectorCopiesShareAndReleaseReferences) {
    int alive = 0;
    auto* obj = new Tracked(&alive);
    {
        Vector<Tracked*> a;
        a.pushBack(obj);
        // Gives up the reference from creation, leaving the vector as sole owner.
        obj->release();
        Vector<Tracked*> b = a;
        EXPECT_EQ(obj->getReferenceCount(), 2u);
        // Removes one vector's reference; the copy keeps the object alive until its own destructor
        // runs at the closing brace.
        a.eraseObject(obj);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(RefTest, LiveCountFollowsEveryObjectAndTexturesCountTheirPixels) {
    // Both counters are global and may not start at zero, so the checks compare against these
    // baselines.
    const std::size_t objects = Ref::getLiveCount();
    const std::size_t bytes = Texture2D::getLiveBytes();
    int alive = 0;
    auto* obj = new Tracked(&alive);
    auto* texture = new Texture2D();
    EXPECT_EQ(Ref::getLiveCount(), objects + 2);
    const unsigned char rgba[2 * 3 * 4] = {};
    ASSERT_TRUE(texture->initWithData(rgba, 2, 3));
    // Four bytes a pixel: 2 * 3 * 4 = 24, and below 1 * 1 * 4 = 4 and 2 * 2 * 4 = 16.
    EXPECT_EQ(Texture2D::getLiveBytes(), bytes + 24);
    // New pixels replace the old ones in the count.
    ASSERT_TRUE(texture->initWithData(rgba, 1, 1));
    EXPECT_EQ(Texture2D::getLiveBytes(), bytes + 4);
    // Pixels taken over count as well; released ones no longer do.
    ASSERT_TRUE(texture->initWithPixels(std::vector<unsigned char>(2 * 2 * 4), 2, 2));
    EXPECT_EQ(Texture2D::getLiveBytes(), bytes + 16);
    texture->releasePixels();
    EXPECT_EQ(Texture2D::getLiveBytes(), bytes);
    obj->release();
    texture->release();
    EXPECT_EQ(Ref::getLiveCount(), objects);
    EXPECT_EQ(Texture2D::getLiveBytes(), bytes);
}

TEST(ValueTest, ConversionsNeverFail) {
    EXPECT_EQ(Value("42").asInt(), 42);
    EXPECT_FLOAT_EQ(Value(3).asFloat(), 3.0f);
    EXPECT_EQ(Value(2.5).asString(), "2.5");
    EXPECT_TRUE(Value("true").asBool());
    EXPECT_FALSE(Value("false").asBool());
    // Asking for a type the value does not hold gives an empty default.
    EXPECT_TRUE(Value(7).asValueMap().empty());
    ValueMap m{{"k", Value(ValueVector{Value(1), Value("x")})}};
    Value v(m);
    Value copy = v;
    EXPECT_EQ(copy, v);
    EXPECT_EQ(copy.asValueMap().at("k").asValueVector().at(1).asString(), "x");
}

// Converting an out-of-range double to int is undefined in C++, so asInt() has to clamp first.
// 2147483648 is one above INT_MAX, NaN becomes 0, and fractions are cut toward zero, so -2.9 gives
// -2.
TEST(ValueTest, NumbersOutsideTheIntRangeStandAtItsEnds) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        Value value;
        int expected;
    } cases[] = {
        {Value(1e300), INT_MAX},
        {Value(-1e300), INT_MIN},
        {Value(static_cast<float>(inf)), INT_MAX},
        {Value(-inf), INT_MIN},
        {Value(std::nan("")), 0},
        {Value(2147483648.0), INT_MAX},
        {Value(-2.9), -2},
        {Value("99999999999"), INT_MAX},
        {Value("-99999999999"), INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.asString());
        EXPECT_EQ(c.value.asInt(), c.expected);
    }
}

TEST(GeometryTest, TransformInverseAndRectUnion) {
    // The scale is applied first and the translation second: (1, 1) becomes (2, 3), then (12, 8).
    AffineTransform t = AffineTransform::translation(10, 5).concat(AffineTransform::scale(2, 3));
    Vec2 p = t.apply({1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 8);
    Vec2 back = t.invert().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
    Vec2 r = AffineTransform::rotationDegrees(90).apply({1, 0});
    EXPECT_NEAR(r.x, 0, 1e-5);
    EXPECT_NEAR(r.y, -1, 1e-5); // positive rotation turns clockwise
    // The union also covers the gap between the two squares.
    EXPECT_EQ(Rect(0, 0, 1, 1).unionWithRect(Rect(2, 2, 1, 1)), Rect(0, 0, 3, 3));
}

TEST(RandomTest, SeededSequenceRepeatsAndStaysInRange) {
    RandomEngine::getInstance()->seed(7);
    int32_t first[5];
    for (auto& v : first)
        v = randomInt();
    RandomEngine::getInstance()->seed(7);
    for (auto v : first) {
        EXPECT_EQ(randomInt(), v);
        EXPECT_GE(v, 0);
    }
    for (int i = 0; i < 1000; ++i) {
        // Both bounds are included.
        int32_t v = randomInt(3, 5);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 5);
    }
}

TEST(RandomTest, ClockSeedIsNewEachTimeAndReplays) {
    const uint32_t seed = RandomEngine::seedFromClock();
    int32_t first[5];
    for (auto& v : first)
        v = randomInt();
    // This call reseeds the engine, so the old seed has to be set again before the replay.
    EXPECT_NE(RandomEngine::seedFromClock(), seed);
    RandomEngine::getInstance()->seed(seed);
    for (auto v : first)
        EXPECT_EQ(randomInt(), v);
}

// The value is divided by 2 to the 31st, so 1 << 30 gives one half. The largest int must give the
// largest float below 1, which keeps code that scales a fraction to an index inside its range.
TEST(RandomTest, FractionsStayBelowOne) {
    const struct {
        int32_t value;
        float fraction;
    } cases[] = {
        {0, 0.0f},
        {1 << 30, 0.5f},
        {2147483647, 16777215.0f / 16777216.0f}, // would round to 1 as a plain float division
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(unitFraction(c.value), c.fraction);
    }
    RandomEngine::getInstance()->seed(11);
    for (int i = 0; i < 1000; ++i) {
        float f = rand_0_1();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
}
