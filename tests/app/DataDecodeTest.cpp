#include "package/DataDecode.h"

#include <gtest/gtest.h>

#include "stagekit/platform/FileUtils.h"
#include "tests/support/Stage.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kTrailer = "dataencrypto";

std::string scramble(const std::string& plain, int32_t key) {
    std::string bytes = plain;
    for (char& c : bytes)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ (key & 0xFF));
    return bytes + kTrailer;
}

// Runs the hook on a copy of `bytes`; returns the bytes within the new count.
std::string decode(const std::string& bytes, int32_t key) {
    std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
    int32_t size = static_cast<int32_t>(buffer.size());
    lum_DataDecodeFun("picture.png", buffer.data(), &size, key);
    EXPECT_LE(size, static_cast<int32_t>(buffer.size()));
    return std::string(buffer.begin(), buffer.begin() + size);
}

} // namespace

TEST(DataDecodeTest, DescramblesTaggedBuffers) {
    struct Case {
        const char* what;
        std::string bytes;
        int32_t key;
        std::string expected;
    };
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0", 10);
    const Case cases[] = {
        {"scrambled", scramble(png, 0x5A), 0x5A, png},
        {"only the low byte of the key counts", scramble(png, 0x5A), 0x7F12345A, png},
        {"negative key", scramble(png, -166), -166, png},
        {"the tag alone is an empty file", kTrailer, 0x33, ""},
        {"a plain image passes", png, 0x5A, png},
        {"shorter than the tag", "dataenc", 0x5A, "dataenc"},
        {"empty", "", 0x5A, ""},
        {"tag not at the end", kTrailer + "x", 0x5A, kTrailer + "x"},
        {"tag differs in case", png + "DATAENCRYPTO", 0x5A, png + "DATAENCRYPTO"},
        {"a key whose low byte is 0 only cuts the tag", "abc" + kTrailer, 0x100, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.bytes, c.key), c.expected) << c.what;
}

TEST(DataDecodeTest, IgnoresMissingArguments) {
    int32_t size = 20;
    lum_DataDecodeFun("x.png", nullptr, &size, 1);
    EXPECT_EQ(size, 20);
    unsigned char byte = 0;
    lum_DataDecodeFun("x.png", &byte, nullptr, 1);
}

// The file loader applies the hook to the registered extensions of package reads only.
TEST(DataDecodeTest, FileLoaderDescramblesRegisteredPackageImages) {
    Stage stage;
    auto* files = stagekit::FileUtils::getInstance();
    files->setDataDecodeFun(lum_DataDecodeFun);
    files->setEnableDataCrypto("png", 0x1234A7);
    files->setEnableDataCrypto("jpg", 0x1234A7);

    const std::string plain = "picture bytes";
    const std::string scrambled = scramble(plain, 0xA7);
    stage.writeFile("img/a.png", scrambled);
    stage.writeFile("img/b.jpg", scrambled);
    stage.writeFile("img/c.PNG", scrambled);
    stage.writeFile("img/d.png", plain);

    auto read = [&](const std::string& name) {
        stagekit::Data data = files->getDataFromFile(name);
        return std::string(data.begin(), data.end());
    };
    EXPECT_EQ(read("img/a.png"), plain);
    EXPECT_EQ(read("img/b.jpg"), plain);
    EXPECT_EQ(read("img/c.PNG"), scrambled);
    EXPECT_EQ(read("img/d.png"), plain);
    EXPECT_EQ(read(stage.packagePath() + "img/a.png"), scrambled);
}
