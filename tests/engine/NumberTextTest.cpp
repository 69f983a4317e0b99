// Stored numbers read back bit for bit, whichever conversion the standard library offers.
#include "stagekit/base/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace stagekit;

namespace {

// Compares bytes because == calls 0.0 and -0.0 equal and would miss a lost sign.
template <typename T> bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every finite value of a sample of random bit patterns, and the edges of the type.
template <typename T, typename Bits> std::vector<T> sampleValues(uint32_t seed) {
    // Includes both zeros, the largest and lowest values, the smallest normal one and the smallest
    // subnormal one, which random patterns would hardly ever hit.
    std::vector<T> values = {0,
                             -0.0,
                             1,
                             -1,
                             static_cast<T>(0.1),
                             static_cast<T>(1.0 / 3.0),
                             static_cast<T>(123456789.125),
                             std::numeric_limits<T>::max(),
                             std::numeric_limits<T>::lowest(),
                             std::numeric_limits<T>::min(),
                             std::numeric_limits<T>::denorm_min(),
                             std::numeric_limits<T>::epsilon()};
    // The fixed seed gives the same sample on each run, so a failure can be repeated.
    std::mt19937_64 random(seed);
    while (values.size() < 5000) {
        // Random bits rather than random numbers spread the sample over the whole range of
        // exponents. Bits must be as wide as T, since the copy below reads sizeof value bytes from
        // it; for float the cast keeps the low 32 bits.
        const Bits bits = static_cast<Bits>(random());
        T value;
        std::memcpy(&value, &bits, sizeof value);
        // Patterns for infinity and NaN are dropped and do not count towards the 5000.
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

// Takes each value through three routes: fallback to fallback, standard text to fallback reader,
// fallback text to standard reader. The fourth, standard to standard, is not tried. A failed
// ASSERT leaves this function, so the first bad value ends the run for that type.
template <typename T, typename Bits> void expectRoundTrips(uint32_t seed) {
    for (T value : sampleValues<T, Bits>(seed)) {
        const std::string fallback = formatFloatingFallback(value);
        T back = 0;
        ASSERT_TRUE(parseFloatingFallback(fallback, back)) << fallback;
        ASSERT_TRUE(sameBits(back, value)) << fallback;
        // What either form writes, the other reads to the same value, so a store written by
        // one build reads the same in the other.
        const std::string standard = formatNumber(value);
        ASSERT_TRUE(parseFloatingFallback(standard, back)) << standard;
        ASSERT_TRUE(sameBits(back, value)) << standard;
        ASSERT_TRUE(parseNumber(fallback, back)) << fallback;
        ASSERT_TRUE(sameBits(back, value)) << fallback;
        // Shortest: never longer than the standard library's shortest form by more than the
        // exponent's spelling.
        EXPECT_LE(fallback.size(), standard.size() + 4) << standard;
    }
}

} // namespace

TEST(NumberTextTest, FloatsAndDoublesRoundTripExactly) {
    // Each type is paired with the unsigned integer of its own width.
    expectRoundTrips<float, uint32_t>(20261224);
    expectRoundTrips<double, uint64_t>(20261225);
}

TEST(NumberTextTest, ShortestTextForPlainValues) {
    // The exponent is written with at least two digits, so 1e-7 becomes "1e-07", and whole numbers
    // carry no decimal point.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.1, "0.1"}, {250, "250"}, {-2.5, "-2.5"}, {1e-7, "1e-07"}, {0, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatFloatingFallback(c.value), c.text);
    // The float must be formatted as a float: widened to double first, its shortest text would be
    // 0.10000000149011612.
    EXPECT_EQ(formatFloatingFallback(0.1f), "0.1");
    EXPECT_EQ(formatFloatingFallback(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(formatFloatingFallback(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(formatFloatingFallback(std::nan("")), "nan");
}

TEST(NumberTextTest, ReadsWholeTextsOnlyAsTheStandardLibraryDoes) {
    // The whole text has to be a number: blanks at either end, a leading plus, a hex prefix and an
    // exponent without digits are refused, though a plus inside the exponent is fine. 1e400 lies
    // beyond the largest double, about 1.8e308, and is refused rather than read as infinity.
    const struct {
        const char* text;
        bool accepted;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},
        {"-0.25", true, -0.25},
        {"1e3", true, 1000},
        {"1E+3", true, 1000},
        {"2.5e-3", true, 0.0025},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"4.9406564584124654e-324", true, 4.9406564584124654e-324},
        {"inf", true, std::numeric_limits<double>::infinity()},
        {"-Infinity", true, -std::numeric_limits<double>::infinity()},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"+1", false, 0},
        {"1x", false, 0},
        {"0x10", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"--1", false, 0},
        {"1.2.3", false, 0},
        {"1e400", false, 0},
        {"-1e400", false, 0},
        {"infinit", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No accepted row has the value 7, so finding it afterwards proves that nothing was
        // written.
        double fallback = 7;
        EXPECT_EQ(parseFloatingFallback(c.text, fallback), c.accepted);
        double standard = 7;
        EXPECT_EQ(parseNumber(c.text, standard), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(fallback, c.value);
            EXPECT_EQ(standard, c.value);
        } else {
            // A refused text leaves the value alone.
            EXPECT_EQ(fallback, 7);
            EXPECT_EQ(standard, 7);
        }
    }
    // The range is that of the target type: 1e39 would fit a double but exceeds the largest float,
    // about 3.4e38.
    float big = 7;
    EXPECT_FALSE(parseFloatingFallback("1e39", big));
    EXPECT_FALSE(parseNumber("1e39", big));
    EXPECT_EQ(big, 7);
    // Kept out of the table because NaN is not equal to itself and would fail the comparison
    // there.
    double notANumber = 0;
    EXPECT_TRUE(parseFloatingFallback("nan", notANumber));
    EXPECT_TRUE(std::isnan(notANumber));
}

TEST(NumberTextTest, IntegersReadWholeTextsInRange) {
    int value = 7;
    // The lowest int has no positive counterpart, so reading the digits as an int and then
    // negating them would overflow.
    EXPECT_TRUE(parseNumber("-2147483648", value));
    EXPECT_EQ(value, INT32_MIN);
    EXPECT_EQ(formatNumber(INT32_MIN), "-2147483648");
    // 2147483648 is one past the largest int. "12a" and "3.5" begin with a valid number but are
    // refused whole instead of being read as 12 and 3.
    for (const char* refused : {"", "2147483648", "12a", " 3", "+3", "3.5"}) {
        value = 7;
        EXPECT_FALSE(parseNumber(refused, value)) << refused;
        EXPECT_EQ(value, 7) << refused;
    }
}
