/*
 * Tests FileUtils against real files in temporary folders. Each test gets a fresh FileUtils
 * singleton and three folders: one is set as the package root, one holds the writable path, and
 * the third stands for places outside both. Tests write their input files first, then check how
 * names resolve through the search paths, which reads pass through the decode hook, how property
 * lists become Value trees, and how writes replace files. The hook is a plain function, so it
 * reports its calls through a global list that SetUp clears.
 */
#include "tests/support/TempDir.h"

#include "stagekit/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <climits>

#include <fcntl.h>
#include <unistd.h>

using namespace stagekit;

namespace {

struct HookCall {
    std::string fileName;
    int32_t size;
    int32_t key;
};
std::vector<HookCall> g_hookCalls;

// Drops a two-byte trailer and flips the rest with the key's low byte.
void trailerHook(const std::string& fileName, unsigned char* buffer, int32_t* size, int32_t key) {
    g_hookCalls.push_back({fileName, *size, key});
    // A buffer under two bytes has no trailer to drop; subtracting anyway would make the size
    // negative, so it stays as it is.
    if (*size < 2)
        return;
    *size -= 2;
    for (int32_t i = 0; i < *size; ++i)
        buffer[i] ^= static_cast<unsigned char>(key & 0xff);
}

// Claims 100 more bytes than the buffer holds without touching the contents, to see that a size
// larger than the one passed in is not believed.
void growingHook(const std::string&, unsigned char*, int32_t* size, int32_t) {
    *size += 100;
}

// Builds the input that trailerHook undoes: each byte is XORed with xorByte, then a two-byte
// trailer is added. XOR is its own inverse, so a key whose low byte equals xorByte gives back the
// plain text. The trailer is not flipped, since the hook drops it before flipping.
std::string scramble(const std::string& plain, unsigned char xorByte) {
    std::string out = plain;
    for (char& c : out)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ xorByte);
    return out + "!!";
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The instance is shared by the whole process, so search paths, the hook and registered
        // extensions set by an earlier test would carry over if it were kept.
        FileUtils::destroyInstance();
        g_hookCalls.clear();
        files = FileUtils::getInstance();
        files->setPackageRoot(package.path());
        files->setWritablePath(writable.path() + "data");
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // These are destroyed after TearDown() has run, so the singleton goes away while its folders
    // still exist. path() ends in a slash, so names are appended straight to it.
    TempDir package;
    TempDir writable;
    TempDir outside;
    FileUtils* files = nullptr;
};

TEST_F(FileUtilsTest, DefaultsToThePackageRootAsOnlySearchPath) {
    EXPECT_EQ(files->getSearchPaths(), std::vector<std::string>{""});
    package.write("a.txt", "root");
    EXPECT_EQ(files->fullPathForFilename("a.txt"), package.path() + "a.txt");
    EXPECT_EQ(files->getPackageRoot(), package.path());
}

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    package.write("a.txt", "root a");
    package.write("english/a.txt", "english a");
    package.write("english/b.txt", "english b");
    outside.write("c.txt", "outside c");
    outside.write("a.txt", "outside a");

    struct Case {
        std::vector<std::string> searchPaths;
        std::string name;
        // Because empty text marks a name that must not resolve, no file written for this test may
        // itself be empty.
        std::string expectedContent; // "" when not found
    };
    // The same name exists in several folders with different text, so the text read tells which
    // folder won: with {"english", ""} a.txt gives "english a", with the order reversed "root a".
    // A relative entry lies under the package root, works with or without a closing slash, and is
    // not searched unless listed, so {""} finds no b.txt.
    const std::vector<Case> cases = {
        {{"", "english"}, "a.txt", "root a"},
        {{"english", ""}, "a.txt", "english a"},
        {{"english/", ""}, "a.txt", "english a"},
        {{"", "english"}, "b.txt", "english b"},
        {{""}, "b.txt", ""},
        {{"", "english"}, "missing.txt", ""},
        {{"", outside.path()}, "c.txt", "outside c"},
        {{outside.path(), ""}, "a.txt", "outside a"},
        {{""}, "english/b.txt", "english b"},
    };
    for (const Case& c : cases) {
        files->setSearchPaths(c.searchPaths);
        std::string full = files->fullPathForFilename(c.name);
        SCOPED_TRACE(c.name + " via " + c.searchPaths.front());
        if (c.expectedContent.empty()) {
            EXPECT_EQ(full, "");
            EXPECT_FALSE(files->isFileExist(c.name));
        } else {
            EXPECT_EQ(TempDir::read(full), c.expectedContent);
            EXPECT_EQ(files->getStringFromFile(c.name), c.expectedContent);
        }
    }
}

TEST_F(FileUtilsTest, AddSearchPathAppendsOrPrepends) {
    package.write("a.txt", "root a");
    package.write("english/a.txt", "english a");
    files->addSearchPath("english");
    EXPECT_EQ(files->getStringFromFile("a.txt"), "root a");
    files->addSearchPath("english", true);
    // Adding a path that is already listed neither moves nor merges it: the prepended "english"
    // joins the appended one.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"english", "", "english"}));
    EXPECT_EQ(files->getStringFromFile("a.txt"), "english a");
}

TEST_F(FileUtilsTest, AbsolutePathIsReturnedOnlyWhenItExists) {
    std::string full = outside.write("x.bin", "x");
    EXPECT_EQ(files->fullPathForFilename(full), full);
    EXPECT_EQ(files->fullPathForFilename(outside.path() + "nope.bin"), "");
    EXPECT_EQ(files->fullPathForFilename(""), "");
    EXPECT_TRUE(files->isAbsolutePath(full));
    EXPECT_FALSE(files->isAbsolutePath("x.bin"));
}

TEST_F(FileUtilsTest, MissingFileReadsAsEmpty) {
    EXPECT_TRUE(files->getDataFromFile("nothing.png").empty());
    EXPECT_EQ(files->getStringFromFile("nothing.txt"), "");
    package.write("folder/inner.txt", "x");
    EXPECT_TRUE(files->getDataFromFile("folder").empty());
}

TEST_F(FileUtilsTest, ReadsBytesIncludingZeros) {
    // The length is passed because the constructor would otherwise stop at the first zero byte and
    // leave only "a".
    std::string bytes("a\0b\xff", 4);
    package.write("z.bin", bytes);
    Data data = files->getDataFromFile("z.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files->getStringFromFile("z.bin"), bytes);
}

TEST_F(FileUtilsTest, DecodeHookAppliesOnlyToRegisteredExtensionsOfPackageReads) {
    const std::string plain = "PLAIN PICTURE BYTES";
    // The text has 19 bytes, so the scrambled form has 21. 0x5a is the low byte of the key
    // registered below, the part trailerHook uses.
    const std::string scrambled = scramble(plain, 0x5a);
    package.write("img/a.png", scrambled);
    package.write("img/b.PNG", scrambled);
    package.write("img/c.jpg", scrambled);
    package.write("img/d.png.txt", scrambled);
    package.write("img/noext", scrambled);
    package.write("english/e.png", scrambled);
    std::string outsideFile = outside.write("f.png", scrambled);
    files->addSearchPath("english");
    files->addSearchPath(outside.path());
    files->setDataDecodeFun(trailerHook);
    files->setEnableDataCrypto("png", 0x1234565a);

    struct Case {
        std::string name;
        bool decoded;
    };
    const std::vector<Case> cases = {
        {"img/a.png", true},
        {"img/b.PNG", false},     // extensions compare case-sensitively
        {"img/c.jpg", false},     // not registered
        {"img/d.png.txt", false}, // only the text after the last dot counts
        {"img/noext", false},
        {"e.png", true},                       // found in a relative search path: still the package
        {"f.png", false},                      // found through an absolute search path outside it
        {outsideFile, false},                  // absolute name
        {package.path() + "img/a.png", false}, // absolute, even inside the package
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_hookCalls.clear();
        Data data = files->getDataFromFile(c.name);
        std::string text(data.begin(), data.end());
        if (c.decoded) {
            EXPECT_EQ(text, plain);
            ASSERT_EQ(g_hookCalls.size(), 1u);
            // The hook gets the name as the caller asked for it, not the resolved path: "e.png",
            // not "english/e.png".
            EXPECT_EQ(g_hookCalls[0].fileName, c.name);
            EXPECT_EQ(g_hookCalls[0].size, static_cast<int32_t>(scrambled.size()));
            EXPECT_EQ(g_hookCalls[0].key, 0x1234565a);
        } else {
            EXPECT_EQ(text, scrambled);
            EXPECT_TRUE(g_hookCalls.empty());
        }
    }
}

TEST_F(FileUtilsTest, TextReadsAreDecodedToo) {
    package.write("t.png", scramble("text", 0x07));
    files->setDataDecodeFun(trailerHook);
    files->setEnableDataCrypto("png", 7);
    EXPECT_EQ(files->getStringFromFile("t.png"), "text");
}

TEST_F(FileUtilsTest, NoDecodingWithoutHookOrAfterDisable) {
    const std::string scrambled = scramble("abc", 1);
    package.write("a.png", scrambled);
    files->setEnableDataCrypto("png", 1);
    EXPECT_EQ(files->getStringFromFile("a.png"), scrambled); // no hook yet

    files->setDataDecodeFun(trailerHook);
    EXPECT_EQ(files->getStringFromFile("a.png"), "abc");
    files->setEnableDataCrypto("png", 3); // replaces the key
    // The bytes were flipped with 1 and are now flipped again with 3; 1 ^ 3 is 2, so the result is
    // "abc" flipped with 2. substr(0, 3) cuts off the trailer that scramble adds and the hook has
    // dropped.
    EXPECT_EQ(files->getStringFromFile("a.png"), scramble("abc", 2).substr(0, 3));
    files->setDisableDataCrypto("png");
    EXPECT_EQ(files->getStringFromFile("a.png"), scrambled);
    // Four reads but two calls: the first had no hook and the last no registered extension.
    EXPECT_EQ(g_hookCalls.size(), 2u);
}

TEST_F(FileUtilsTest, HookCannotGrowTheBuffer) {
    package.write("a.png", "12345");
    files->setDataDecodeFun(growingHook);
    files->setEnableDataCrypto("png", 0);
    // The hook raises the size from 5 to 105. Taking that many bytes would run past the buffer, so
    // just the five bytes of the file are returned.
    EXPECT_EQ(files->getStringFromFile("a.png"), "12345");
}

// Covers the element kinds the parser must map: nested dicts, both booleans, integer, real, text,
// date, data, an empty string element and a mixed array. The braces in frame and offset are
// ordinary text to the parser.
const char* kSpriteSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>tile_black.png</key>
        <dict>
            <key>frame</key>
            <string>{{2,2},{120,200}}</string>
            <key>offset</key>
            <string>{0,-1}</string>
            <key>rotated</key>
            <true/>
            <key>sourceSize</key>
            <string>{120,202}</string>
        </dict>
        <key>star.png</key>
        <dict>
            <key>frame</key>
            <string>{{124,2},{40,38}}</string>
            <key>offset</key>
            <string>{0,0}</string>
            <key>rotated</key>
            <false/>
            <key>sourceSize</key>
            <string>{40,38}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key>
        <integer>2</integer>
        <key>scale</key>
        <real>0.5</real>
        <key>textureFileName</key>
        <string>sheet.png</string>
        <key>created</key>
        <date>2024-01-02T03:04:05Z</date>
        <key>blob</key>
        <data>
            QUJD
            REVG
        </data>
        <key>empty</key>
        <string/>
        <key>sizes</key>
        <array>
            <integer>-3</integer>
            <real>1e3</real>
            <string>x</string>
        </array>
    </dict>
</dict>
</plist>
)";

TEST_F(FileUtilsTest, ParsesSpriteSheetPropertyList) {
    package.write("img/sheet.plist", kSpriteSheet);
    ValueMap root = files->getValueMapFromFile("img/sheet.plist");
    ASSERT_EQ(root.size(), 2u);

    const ValueMap& frames = root["frames"].asValueMap();
    ASSERT_EQ(frames.size(), 2u);
    const ValueMap& tile = frames.at("tile_black.png").asValueMap();
    EXPECT_EQ(tile.at("frame").asString(), "{{2,2},{120,200}}");
    EXPECT_EQ(tile.at("offset").asString(), "{0,-1}");
    EXPECT_EQ(tile.at("rotated"), Value(true));
    EXPECT_EQ(tile.at("sourceSize").asString(), "{120,202}");
    EXPECT_EQ(frames.at("star.png").asValueMap().at("rotated"), Value(false));

    const ValueMap& meta = root["metadata"].asValueMap();
    EXPECT_EQ(meta.at("format"), Value(2));
    EXPECT_EQ(meta.at("scale"), Value(0.5));
    EXPECT_EQ(meta.at("textureFileName"), Value("sheet.png"));
    EXPECT_EQ(meta.at("created"), Value("2024-01-02T03:04:05Z"));
    // Data is kept as its base64 text with the line break and indentation taken out, not decoded
    // to bytes.
    EXPECT_EQ(meta.at("blob"), Value("QUJDREVG"));
    EXPECT_EQ(meta.at("empty"), Value(""));
    EXPECT_EQ(meta.at("sizes"), Value(ValueVector{Value(-3), Value(1000.0), Value("x")}));
}

TEST_F(FileUtilsTest, PropertyListRootTypesAndMalformedInput) {
    package.write("list.plist", "<plist><array><integer>1</integer><true/></array></plist>");
    EXPECT_EQ(files->getValueVectorFromFile("list.plist"), (ValueVector{Value(1), Value(true)}));
    EXPECT_TRUE(files->getValueMapFromFile("list.plist").empty());

    const std::string dict = "<plist><dict><key>a</key><integer>5</integer></dict></plist>";
    EXPECT_EQ(files->getValueMapFromData(dict.data(), dict.size()), (ValueMap{{"a", Value(5)}}));

    // Empty input, a document cut off after a key, plain text and well-formed XML with a foreign
    // root all end the same way: an empty map. The truncated one gives no partial result.
    for (const std::string bad : {"", "<plist><dict><key>a</key>", "not xml at all", "<a/>"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(files->getValueMapFromData(bad.data(), bad.size()).empty());
    }
    EXPECT_TRUE(files->getValueMapFromFile("missing.plist").empty());
}

TEST_F(FileUtilsTest, PropertyListNumbersBeyondIntKeepTheirSizeAndReadAsTheIntEnds) {
    const std::string list = "<plist><array><integer>4294967296</integer>"
                             "<integer>-99999999999999999999999</integer><real>inf</real>"
                             "<real>-1e999</real><real>nan</real></array></plist>";
    package.write("numbers.plist", list);
    ValueVector values = files->getValueVectorFromFile("numbers.plist");
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0].asDouble(), 4294967296.0);
    // Out-of-range values clamp instead of wrapping: the low 32 bits of 4294967296 are 0, yet it
    // reads as INT_MAX. The infinity goes to the matching end, as does -1e999, which is beyond a
    // double's range. NaN has no nearest end and reads as 0.
    const int asInts[] = {INT_MAX, INT_MIN, INT_MAX, INT_MIN, 0};
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i].asInt(), asInts[i]) << "value " << i;
}

TEST_F(FileUtilsTest, WritesReplaceTheWholeFile) {
    std::string target = files->getWritablePath() + "save/state.json";
    ASSERT_TRUE(files->createDirectory(files->getWritablePath() + "save"));
    ASSERT_TRUE(files->writeStringToFile("first version, rather long", target));

    // A reader holding the old file keeps seeing all of it: the new file takes its place
    // instead of being written over it.
    int oldFd = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(oldFd, 0);
    ASSERT_TRUE(files->writeStringToFile("second", target));
    char buffer[64] = {};
    // Reads through the descriptor opened before the second write. Had the file been truncated and
    // rewritten in place, the old 26 bytes would be gone by now.
    ssize_t n = ::read(oldFd, buffer, sizeof buffer - 1);
    ::close(oldFd);
    // read() returns -1 on failure, which as a length would become a huge unsigned number, so it
    // is taken as 0.
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "first version, rather long");
    EXPECT_EQ(TempDir::read(target), "second");

    Data bytes = {0, 1, 2, 255};
    ASSERT_TRUE(files->writeDataToFile(bytes, target));
    EXPECT_EQ(files->getDataFromFile(target), bytes);

    // Nothing but the file itself is left in the folder.
    int entries = 0;
    // A temporary file left behind by any of the three writes would raise the count above one.
    for (const auto& entry : std::filesystem::directory_iterator(files->getWritablePath() + "save"))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

TEST_F(FileUtilsTest, WriteIntoMissingFolderFailsCleanly) {
    std::string target = files->getWritablePath() + "absent/state.json";
    EXPECT_FALSE(files->writeStringToFile("x", target));
    EXPECT_FALSE(files->isDirectoryExist(files->getWritablePath() + "absent"));
}

TEST_F(FileUtilsTest, WritablePathIsCreatedOnFirstUse) {
    std::string expected = writable.path() + "data/";
    EXPECT_FALSE(std::filesystem::exists(expected));
    EXPECT_EQ(files->getWritablePath(), expected);
    EXPECT_TRUE(files->isDirectoryExist(expected));
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied at once, since the setenv() calls below may invalidate what getenv() returned. oldXdg
    // is later only compared with null.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", (writable.path() + "xdg").c_str(), 1);
    // The fixture gave its instance a writable path, which would hide the default, so a new
    // instance is needed. From here on files dangles, and the test calls getInstance() each time.
    FileUtils::destroyInstance();
    // Until the application names itself, its folder is named after the program (under node
    // a program has no name of its own).
#ifndef __EMSCRIPTEN__
    EXPECT_EQ(FileUtils::getInstance()->getApplicationName(), "engine_tests");
#endif
    FileUtils::getInstance()->setApplicationName("melodybloom");
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), writable.path() + "xdg/melodybloom/");
    EXPECT_TRUE(std::filesystem::is_directory(writable.path() + "xdg/melodybloom"));

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (writable.path() + "home").c_str(), 1);
    // With XDG_DATA_HOME unset, the default falls back to .local/share under HOME. A new instance
    // keeps the path found above from being reused.
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setApplicationName("melodybloom");
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(),
              writable.path() + "home/.local/share/melodybloom/");

    // A writable path the caller chose is not moved by the name.
    FileUtils::getInstance()->setWritablePath(writable.path() + "chosen");
    FileUtils::getInstance()->setApplicationName("other");
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), writable.path() + "chosen/");

    // XDG_DATA_HOME is already unset at this point, so it is written back only if it had been set.
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(FileUtilsTest, CreatesNestedFoldersAndRemovesFiles) {
    std::string deep = writable.path() + "a/b/c";
    EXPECT_TRUE(files->createDirectory(deep));
    EXPECT_TRUE(files->isDirectoryExist(deep));
    EXPECT_TRUE(files->createDirectory(deep)); // already there
    std::string file = deep + "/f.txt";
    ASSERT_TRUE(files->writeStringToFile("x", file));
    EXPECT_TRUE(files->isFileExist(file));
    EXPECT_FALSE(files->isDirectoryExist(file));
    EXPECT_TRUE(files->removeFile(file));
    EXPECT_FALSE(files->isFileExist(file));
    EXPECT_FALSE(files->removeFile(file));

    package.write("english/x.txt", "x");
    // A relative folder name is looked up under the package root, the only search path here.
    EXPECT_TRUE(files->isDirectoryExist("english"));
    EXPECT_FALSE(files->isDirectoryExist("french"));
}

} // namespace
