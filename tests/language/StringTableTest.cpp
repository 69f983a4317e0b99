/*
 * Loads small XML files into the string table and looks their keys up with getLocalString. A test
 * writes the file to the stage, names it through the static setStringFile and loads it into the
 * CStrinCfg singleton, where later loads add to or replace what is there. A key without an entry
 * comes back as itself, so comparing a result with its key shows that nothing was stored.
 */
#include "tests/support/game/ProgressTest.h"

#include "language/CStrinCfg.h"

namespace {

class StringTableTest : public ProgressTest {
protected:
    // The path has to be set before getInstance, because a table created there reads the current
    // file at once. The explicit loadString then covers the case of a table that already exists.
    void load(const std::string& path, const std::string& xml) {
        stage.writeFile(path, xml);
        CStrinCfg::setStringFile(path);
        CSingleton<CStrinCfg>::getInstance().loadString();
    }
};

TEST_F(StringTableTest, KeyBeforeAnyLoadComesBackAsItself) {
    EXPECT_EQ(getLocalString("btn_play"), "btn_play");
}

TEST_F(StringTableTest, LastEntryOfAKeyWins) {
    load("a.xml",
         R"(<string><item key="k" value="first"/><item key="k" value="second"/></string>)");
    EXPECT_EQ(getLocalString("k"), "second");
}

TEST_F(StringTableTest, EntriesAfterTheFirstItemCountWhateverTheirName) {
    load("a.xml", R"(<string><note key="before" value="x"/><item key="a" value="A"/>)"
                  R"(<other key="b" value="B"/><item key="c" value="C"/></string>)");
    EXPECT_EQ(getLocalString("a"), "A");
    EXPECT_EQ(getLocalString("b"), "B");
    EXPECT_EQ(getLocalString("c"), "C");
    EXPECT_EQ(getLocalString("before"), "before");
}

TEST_F(StringTableTest, EntitiesAreDecodedAndWhiteSpaceKept) {
    load("a.xml", R"(<string><item key="amp" value="Tom &amp; Jerry &lt;3"/>)"
                  R"(<item key="space" value="  two  spaces "/></string>)");
    EXPECT_EQ(getLocalString("amp"), "Tom & Jerry <3");
    EXPECT_EQ(getLocalString("space"), "  two  spaces ");
}

TEST_F(StringTableTest, PercentSignsInTextsStayLiteral) {
    load("a.xml", R"(<string><item key="fmt" value="%s %d %n"/></string>)");
    EXPECT_EQ(getLocalString("fmt"), "%s %d %n");
}

TEST_F(StringTableTest, SecondFileReplacesItsKeysAndKeepsTheOthers) {
    load("en.xml",
         R"(<string><item key="play" value="Play"/><item key="ok" value="OK"/></string>)");
    load("de.xml", R"(<string><item key="play" value="Spielen"/></string>)");
    EXPECT_EQ(getLocalString("play"), "Spielen");
    EXPECT_EQ(getLocalString("ok"), "OK");
}

TEST_F(StringTableTest, BadInputLeavesTheTableAsItWas) {
    load("en.xml", R"(<string><item key="play" value="Play"/></string>)");
    struct Case {
        const char* what;
        const char* xml;
    };
    const Case cases[] = {
        {"not well-formed", R"(<string><item key="play" value="X"></string>)"},
        {"no string root", R"(<strings><item key="play" value="X"/></strings>)"},
        {"empty file", ""},
        {"binary garbage", "\x01\x02\xff<<>>"},
    };
    // The same path is rewritten for each case and the table is not rebuilt, so damage done by one
    // bad file would also show in the cases after it.
    for (const Case& c : cases) {
        load("bad.xml", c.xml);
        EXPECT_EQ(getLocalString("play"), "Play") << c.what;
    }
}

TEST_F(StringTableTest, EntriesWithoutKeyOrValueAreSkipped) {
    load("a.xml", R"(<string><item key="nokey_value_only"/><item value="no key"/>)"
                  R"(<item key="good" value="Good"/></string>)");
    EXPECT_EQ(getLocalString("nokey_value_only"), "nokey_value_only");
    EXPECT_EQ(getLocalString("good"), "Good");
}

TEST_F(StringTableTest, MissingFileChangesNothing) {
    load("en.xml", R"(<string><item key="play" value="Play"/></string>)");
    CStrinCfg::setStringFile("language/none/strMap.xml");
    CSingleton<CStrinCfg>::getInstance().loadString();
    EXPECT_EQ(getLocalString("play"), "Play");
}

TEST_F(StringTableTest, NewInstanceLoadsTheCurrentFileAtOnce) {
    // No loadString here: the lookup itself creates the table, and creation reads the file. After
    // the release, the empty path gives the next table nothing to read, so "k" falls back to
    // itself.
    stage.writeFile("a.xml", R"(<string><item key="k" value="V"/></string>)");
    CStrinCfg::setStringFile("a.xml");
    EXPECT_EQ(getLocalString("k"), "V");
    CSingleton<CStrinCfg>::releaseInstance();
    CStrinCfg::setStringFile("");
    EXPECT_EQ(getLocalString("k"), "k");
}

} // namespace
