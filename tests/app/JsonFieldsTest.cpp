// The one rule by which the data files' fields are read.
#include "app/JsonFields.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <string>

namespace {

// The document keeps its own copies of what it parsed, so the text may go away after the call.
rapidjson::Document parse(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return doc;
}

TEST(JsonFieldsTest, NumbersAreWholeNumbersByOneRule) {
    struct Case {
        const char* json;
        int32_t value; // read with the fallback 77
        bool whole;    // readWholeNumber takes it
    };
    // Numbers are cut toward zero, so 2.9 reads as 2 and -3.5 as -3. Those beyond the range of
    // int32_t stop at its ends, as 1e12 does at INT_MAX. What is not a JSON number gives the
    // fallback 77, even the string "3".
    const Case cases[] = {
        {"3", 3, true},           {"3.0", 3, true}, // a whole number written with a fraction part
        {"-3.0", -3, true},       {"2.9", 2, false},         {"-3.5", -3, false},
        {"1e12", INT_MAX, false}, {"-1e12", INT_MIN, false}, {"2147483647", INT_MAX, true},
        {"\"3\"", 77, false},     {"true", 77, false},       {"null", 77, false},
        {"[3]", 77, false},
    };
    for (const Case& c : cases) {
        const rapidjson::Document doc = parse(c.json);
        ASSERT_FALSE(doc.HasParseError()) << c.json;
        EXPECT_EQ(readInt(doc, 77), c.value) << c.json;
        // No accepted case holds -1, so finding it again proves that a refused value leaves the
        // output untouched.
        int32_t whole = -1;
        EXPECT_EQ(readWholeNumber(doc, whole), c.whole) << c.json;
        EXPECT_EQ(whole, c.whole ? c.value : -1) << c.json;
    }
}

TEST(JsonFieldsTest, FieldsOfTheWrongTypeOrMissingReadTheFallback) {
    const rapidjson::Document doc =
        parse(R"({"n":4.0,"s":"text","t":true,"one":1,"ts":"true","d":0.25})");
    EXPECT_EQ(intField(doc, "n"), 4);
    EXPECT_EQ(intField(doc, "s", 9), 9);
    EXPECT_EQ(intField(doc, "missing", 9), 9);
    EXPECT_DOUBLE_EQ(doubleField(doc, "d"), 0.25);
    EXPECT_DOUBLE_EQ(doubleField(doc, "s", 1.5), 1.5);
    EXPECT_EQ(stringField(doc, "s"), "text");
    // The number 4.0 is not turned into text: the fallback here is the empty string.
    EXPECT_EQ(stringField(doc, "n"), "");
    EXPECT_TRUE(trueField(doc, "t"));
    // Neither the number 1 nor the string "true" counts as true.
    EXPECT_FALSE(trueField(doc, "one"));
    EXPECT_FALSE(trueField(doc, "ts"));
    EXPECT_FALSE(trueField(doc, "missing"));
    // Not an object: every field is missing.
    const rapidjson::Document list = parse("[1, 2]");
    EXPECT_EQ(findField(list, "n"), nullptr);
    EXPECT_EQ(intField(list, "n", 5), 5);
}

TEST(JsonFieldsTest, ColoursTakeThreeChannelsCutInto0To255) {
    const stagekit::Color3B fallback(1, 2, 3);
    struct Case {
        const char* json;
        stagekit::Color3B color;
    };
    // Each channel loses its fraction and is held to 0 to 255: 10.9 gives 10, 300 gives 255 and -4
    // gives 0. A channel that is not a number becomes 255. A fourth channel is ignored, while
    // fewer than three give the whole fallback.
    const Case cases[] = {
        {R"({"c":[10,20,30]})", {10, 20, 30}},
        {R"({"c":[10.9,20.0,30]})", {10, 20, 30}},
        {R"({"c":[300,-4,"x"]})", {255, 0, 255}},
        {R"({"c":[1e300,-1e300,null]})", {255, 0, 255}},
        {R"({"c":[10,20,30,40]})", {10, 20, 30}},
        {R"({"c":[10,20]})", fallback},
        {R"({"c":"red"})", fallback},
        {R"({})", fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorField(parse(c.json), "c", fallback), c.color) << c.json;
}

} // namespace
