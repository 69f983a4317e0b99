#include "app/DataCodec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string encode(const std::string& bytes) {
    return vexaSaveData(bytes);
}

} // namespace

TEST(DataCodecTest, EncodesGroupsWithPadding) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {"Many", "TWFueQ=="},
        {std::string("\0\0\0", 3), "AAAA"},
        {"\xff\xfe\xfd", "//79"},
        {"\xfb\xef", "++8="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encode(c.bytes), c.text) << "bytes of length " << c.bytes.size();
}

TEST(DataCodecTest, EncodesNothingForNullInput) {
    EXPECT_EQ(vexaSaveData(nullptr, 5), "");
}

TEST(DataCodecTest, DecodesUpToTheFirstStop) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWFueQ==", "Many"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        // A partial group without padding still gives its bytes.
        {"TWFueQ", "Many"},
        {"TWFueW4", "Manyn"},
        // A single left-over character gives nothing.
        {"TWFuA", "Man"},
        {"=", ""},
        {"==TWFu", ""},
        // Everything from the first character outside the alphabet is ignored.
        {"TWFu\nTWFu", "Man"},
        {"TW\nFu", "M"},
        {"TWE\nFu", "Ma"},
        {" TWFu", ""},
        {"TWFu TWFu", "Man"},
        {"TWFu\x80TWFu", "Man"},
        {"-_TWFu", ""},
        {"TWFu=TWFu", "Man"},
        {"{\"song_list\":[]}", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vexaParseData(c.text), c.bytes) << "text \"" << c.text << "\"";
}

TEST(DataCodecTest, DecodedBytesMayHoldZeroAndHighBytes) {
    std::string bytes = vexaParseData("AP8A");
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], '\0');
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFF);
    EXPECT_EQ(bytes[2], '\0');
}

TEST(DataCodecTest, RoundTripsEveryLengthAndByte) {
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t length = 0; length < 200; ++length) {
        std::string bytes;
        for (size_t i = 0; i < length; ++i)
            bytes += static_cast<char>(byte(random));
        std::string text = encode(bytes);
        ASSERT_EQ(text.size(), (length + 2) / 3 * 4);
        ASSERT_EQ(text.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        ASSERT_EQ(vexaParseData(text), bytes) << "length " << length;
    }
}

TEST(DataCodecTest, DecodingStopsInsideALongText) {
    std::string bytes(3000, 'x');
    std::string text = encode(bytes);
    // A break after group 500 keeps exactly the 1500 bytes before it.
    text.insert(2000, "\r\n");
    EXPECT_EQ(vexaParseData(text), std::string(1500, 'x'));
}
