/*
 * Checks that the sprite frame cache follows the current language when several language folders
 * offer the same frame name. Set-up writes one small sheet per language into the package, the
 * manager loads a sheet on init or on a change, and the tests then look frames up by name. The
 * sheets differ in size, so a frame's width tells which language it came from: 8 means English, 16
 * means German.
 */
#include "tests/support/game/ProgressTest.h"

#include <vector>

#include "host/testing/RecordingHost.h"
#include "language/MultiLanguageManager.h"
#include "stagekit/director/Application.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/render/Image.h"

namespace {

// Language folders with a sprite sheet each: the same frame name, a different picture size.
class LanguagePicturesTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        copyFixture("language");
        writeSheet("english", 8, {"title.png", "english_only.png"});
        writeSheet("german", 16, {"title.png"});
        stagekit::Application::setCurrentLanguageCode("en");
    }

    // Writes a square picture and the plist that names its frames. A failed ASSERT in here only
    // leaves this helper, so SetUp would carry on after it.
    void writeSheet(const std::string& folder, int size, const std::vector<std::string>& names) {
        std::string dir = "language/" + folder + "/";
        // Four bytes per pixel, all opaque white: size 8 needs 8 * 8 * 4 = 256 bytes.
        std::vector<unsigned char> pixels(static_cast<size_t>(size * size * 4), 255);
        stagekit::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), size, size));
        // saveToPNG gets a full path, so a file is written to the folder first.
        stage.writeFile(dir + "placeholder", "");
        ASSERT_TRUE(image.saveToPNG(stage.packagePath() + dir + "multilanguage.png"));

        std::string s = std::to_string(size);
        std::string frames;
        // Each frame covers the whole sheet from 0,0, so its width equals the size passed in,
        // however many names share the sheet.
        for (const std::string& name : names)
            frames += "<key>" + name + "</key><dict><key>frame</key><string>{{0,0},{" + s + "," +
                      s +
                      "}}</string><key>offset</key><string>{0,0}</string>"
                      "<key>rotated</key><false/><key>sourceSize</key><string>{" +
                      s + "," + s + "}</string></dict>";
        stage.writeFile(dir + "multilanguage.plist",
                        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                        "<key>frames</key><dict>" +
                            frames +
                            "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                            "<key>textureFileName</key><string>multilanguage.png</string>"
                            "</dict></dict></plist>");
    }

    stagekit::SpriteFrame* frame(const char* name) {
        return stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    RecordingHost host;
};

TEST_F(LanguagePicturesTest, TheSameFrameNameShowsTheNewLanguage) {
    MultiLanguageManager::getInstance()->init("data/language_support.json");
    ASSERT_NE(frame("title.png"), nullptr);
    EXPECT_EQ(frame("title.png")->getRect().size.width, 8.0f);
    ASSERT_NE(frame("english_only.png"), nullptr);

    MultiLanguageManager::getInstance()->changeLanguage(LANGUAGE_GERMAN);
    ASSERT_NE(frame("title.png"), nullptr);
    EXPECT_EQ(frame("title.png")->getRect().size.width, 16.0f);
    // The pictures of the language left are gone.
    EXPECT_EQ(frame("english_only.png"), nullptr);

    // Going back has to load the English sheet again, as the change to German dropped it.
    MultiLanguageManager::getInstance()->changeLanguage(LANGUAGE_ENGLISH);
    EXPECT_EQ(frame("title.png")->getRect().size.width, 8.0f);
}

TEST_F(LanguagePicturesTest, LanguagesWithoutTheirOwnTextsUseEnglishPictures) {
    MultiLanguageManager::getInstance()->init("data/language_support.json");
    MultiLanguageManager::getInstance()->changeLanguage(LANGUAGE_FRENCH);
    ASSERT_NE(frame("title.png"), nullptr);
    EXPECT_EQ(frame("title.png")->getRect().size.width, 8.0f);

    // Leaving it drops the English pictures it used, so German ones take their place.
    MultiLanguageManager::getInstance()->changeLanguage(LANGUAGE_GERMAN);
    EXPECT_EQ(frame("title.png")->getRect().size.width, 16.0f);
    EXPECT_EQ(frame("english_only.png"), nullptr);
}

} // namespace
