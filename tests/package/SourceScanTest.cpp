/*
 * Checks comment stripping together with the two literal collectors, since both collectors expect
 * comment-free code.
 */
#include "SourceScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using source_scan::literalArguments;
using source_scan::stringLiterals;
using source_scan::stripComments;

TEST(SourceScan, NamesInCommentsAreNotCollected) {
    std::string code =
        stripComments("// see \"old.png\"\n"
                      "auto a = \"img/a.png\"; /* \"b.png\" */\n"
                      "auto url = \"http://x\"; char q = '\"'; auto c = \"c.mp3\";\n");
    EXPECT_EQ(stringLiterals(code), (std::vector<std::string>{"img/a.png", "http://x", "c.mp3"}));
}

TEST(SourceScan, KeysAreWholeLiteralArguments) {
    // A literal joined to anything by + is no whole key, and mygetLocalString must not match as
    // getLocalString.
    std::string code =
        stripComments("getLocalString(\"btn_play\"); getLocalString( \"a\" , 1);\n"
                      "getLocalString(prefix + \"x\"); getLocalString(\"y\" + s);\n"
                      "mygetLocalString(\"z\"); MultiLangLabelTTF::create(\"t\", 20);");
    EXPECT_EQ(literalArguments(code, "getLocalString"),
              (std::vector<std::string>{"btn_play", "a"}));
    EXPECT_EQ(literalArguments(code, "MultiLangLabelTTF::create"), (std::vector<std::string>{"t"}));
}
