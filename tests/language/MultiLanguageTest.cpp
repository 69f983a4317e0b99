/*
 * Checks how the game picks, loads, stores and announces its language, and how names that come
 * with their own translations pick one. Most tests set up a device language, run the manager's
 * init and then read back its state and the loaded texts. A stored choice goes before the device's
 * language, and missing texts fall back to English. The manager, string table and user defaults
 * are shared singletons, so a test that plays a second start has to reset them first. The name
 * tests set only the current language and leave the language list alone.
 */
#include "tests/support/game/ProgressTest.h"

#include <rapidjson/document.h>

#include "host/testing/RecordingHost.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "language/MultiLanguageName.h"
#include "stagekit/director/Application.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/platform/UserDefault.h"

namespace {

class MultiLanguageTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        copyFixture("language");
        stagekit::Application::setCurrentLanguageCode("en");
    }
    // The language and country must be set before init, which reads them when no choice is stored.
    // A test that needs a stored value or another list file writes it before calling this.
    void startOnDevice(const std::string& language, const std::string& country = "") {
        stagekit::Application::setCurrentLanguageCode(language);
        host.setCurrentCountry(country);
        MultiLanguageManager::getInstance()->init("data/language_support.json");
    }
    MultiLanguageManager* manager() { return MultiLanguageManager::getInstance(); }
    // Asks for the key and not its value, so that "never saved" differs from any saved number.
    bool hasStoredLanguage() { return stagekit::UserDefault::getInstance()->hasKey("game_lang"); }

    RecordingHost host;
};

// Only "zh" depends on the country: CN gives simplified Chinese, TW, HK, SG and MO give
// traditional, and others, or none, give English. Unknown codes such as "sv" and the empty code
// give English too. The function is static, so no fixture is needed.
TEST(LanguageChoice, DeviceCodesSelectTheirLanguage) {
    struct Case {
        const char* language;
        const char* country;
        LanguageType expected;
    };
    const Case cases[] = {
        {"en", "", LANGUAGE_ENGLISH},
        {"zh", "CN", LANGUAGE_CHINESE},
        {"zh", "TW", LANGUAGE_CHINESE_TRADITION},
        {"zh", "HK", LANGUAGE_CHINESE_TRADITION},
        {"zh", "SG", LANGUAGE_CHINESE_TRADITION},
        {"zh", "MO", LANGUAGE_CHINESE_TRADITION},
        {"zh", "US", LANGUAGE_ENGLISH},
        {"zh", "", LANGUAGE_ENGLISH},
        {"fr", "", LANGUAGE_FRENCH},
        {"it", "", LANGUAGE_ITALIAN},
        {"de", "", LANGUAGE_GERMAN},
        {"es", "", LANGUAGE_SPANISH},
        {"nl", "", LANGUAGE_DUTCH},
        {"ru", "", LANGUAGE_RUSSIAN},
        {"ko", "", LANGUAGE_KOREAN},
        {"ja", "", LANGUAGE_JAPANESE},
        {"hu", "", LANGUAGE_HUNGARIAN},
        {"pt", "", LANGUAGE_PORTUGUESE},
        {"ar", "", LANGUAGE_ARABIC},
        {"nb", "", LANGUAGE_NORWEGIAN},
        {"pl", "", LANGUAGE_POLISH},
        {"vi", "", LANGUAGE_VIETNAMESE},
        {"th", "", LANGUAGE_THAI},
        {"sv", "", LANGUAGE_ENGLISH},
        {"", "", LANGUAGE_ENGLISH},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MultiLanguageManager::languageForDevice(c.language, c.country), c.expected)
            << c.language << "_" << c.country;
}

TEST(LanguageChoice, FolderKeysAndListTypes) {
    EXPECT_EQ(MultiLanguageManager::toString(LANGUAGE_CHINESE_TRADITION), "chinese_tradition");
    EXPECT_EQ(MultiLanguageManager::toString(LANGUAGE_VIETNAMESE), "vietnamese");
    // Thai is a valid language but has no folder of its own. Numbers outside the range, such as -1
    // and 99, also give the English folder.
    EXPECT_EQ(MultiLanguageManager::toString(LANGUAGE_THAI), "english");
    EXPECT_EQ(MultiLanguageManager::toString(-1), "english");
    EXPECT_EQ(MultiLanguageManager::toString(99), "english");

    EXPECT_EQ(MultiLanguageManager::parse("german"), LANGUAGE_GERMAN);
    EXPECT_EQ(MultiLanguageManager::parse("vietnamese"), LANGUAGE_VIETNAMESE);
    // Languages without texts of their own are not accepted as list entries.
    for (const char* key : {"dutch", "hungarian", "norwegian", "polish", "thai", "German", ""})
        EXPECT_EQ(MultiLanguageManager::parse(key), LANGUAGE_ENGLISH) << key;
}

TEST_F(MultiLanguageTest, ReadsTheListInFileOrder) {
    startOnDevice("en");
    // An ASSERT, because the lines below index the list up to 4.
    ASSERT_EQ(manager()->getSupportLanguageCount(), 5);
    const auto& list = manager()->getDisplayNameList();
    EXPECT_EQ(list[1].type, LANGUAGE_CHINESE_TRADITION);
    EXPECT_EQ(list[1].name, "繁體中文");
    EXPECT_TRUE(list[1].supported);
    EXPECT_EQ(list[3].type, LANGUAGE_FRENCH);
    EXPECT_FALSE(list[3].supported);
    // Only the JSON literal true marks a language supported.
    EXPECT_EQ(list[4].type, LANGUAGE_JAPANESE);
    EXPECT_FALSE(list[4].supported);
    EXPECT_TRUE(manager()->isLanguageSupport(LANGUAGE_GERMAN));
    EXPECT_FALSE(manager()->isLanguageSupport(LANGUAGE_FRENCH));
    // Korean is not in the list at all, which counts the same as being listed without support.
    EXPECT_FALSE(manager()->isLanguageSupport(LANGUAGE_KOREAN));
}

TEST_F(MultiLanguageTest, TaiwanDeviceStartsInTraditionalChineseWithoutSaving) {
    // A language taken from the device is not saved, so a later start can follow a changed device
    // setting.
    startOnDevice("zh", "TW");
    EXPECT_EQ(manager()->getCurLanguageType(), LANGUAGE_CHINESE_TRADITION);
    EXPECT_EQ(getLocalString("btn_play"), "開始");
    EXPECT_EQ(manager()->getCurLanguageDisplayName(), "繁體中文");
    EXPECT_FALSE(hasStoredLanguage());
    EXPECT_EQ(host.getCalls("getCurrentCountry").size(), 1u);
}

TEST_F(MultiLanguageTest, CountryIsAskedOnlyForChinese) {
    startOnDevice("de", "DE");
    EXPECT_EQ(manager()->getCurLanguageType(), LANGUAGE_GERMAN);
    EXPECT_EQ(getLocalString("btn_play"), "Spielen");
    // The recorded calls show that init does not ask the host for a country it has no use for.
    EXPECT_TRUE(host.getCalls("getCurrentCountry").empty());
}

TEST_F(MultiLanguageTest, ThaiDeviceUsesEnglishTexts) {
    startOnDevice("th");
    // The current type stays Thai while the folder is English, so the two must not be taken for
    // the same thing. The display name is empty because the list has no Thai entry.
    EXPECT_EQ(manager()->getCurLanguageType(), LANGUAGE_THAI);
    EXPECT_EQ(manager()->getCurLanguageString(), "english");
    EXPECT_EQ(getLocalString("btn_play"), "Play");
    EXPECT_EQ(manager()->getCurLanguageDisplayName(), "");
}

TEST_F(MultiLanguageTest, UnsupportedChoiceBecomesCurrentWithEnglishTexts) {
    startOnDevice("en");
    manager()->changeLanguage(LANGUAGE_FRENCH);
    // The type and display name follow the choice, and only the texts come from English. Code that
    // needs to know whether there are own texts must ask isLanguageSupport.
    EXPECT_EQ(manager()->getCurLanguageType(), LANGUAGE_FRENCH);
    EXPECT_EQ(getLocalString("btn_play"), "Play");
    EXPECT_EQ(manager()->getCurLanguageDisplayName(), "Français");
}

TEST_F(MultiLanguageTest, ChangeSavesPostsAndSurvivesARestart) {
    startOnDevice("en");
    int posts = 0;
    LanguageType seen = LANGUAGE_ENGLISH;
    stagekit::NotificationCenter::getInstance()->addObserver(
        this,
        [&](stagekit::Ref*) {
            ++posts;
            // Reading the manager from inside the callback shows that the new language is already
            // current when the notification goes out. Labels that refresh themselves at that
            // moment depend on this order.
            seen = manager()->getCurLanguageType();
        },
        "notify_language");
    manager()->changeLanguage(LANGUAGE_GERMAN);
    // The callback holds references to local variables, so it must be gone before the test
    // returns.
    stagekit::NotificationCenter::getInstance()->removeAllObservers(this);

    EXPECT_EQ(posts, 1);
    EXPECT_EQ(seen, LANGUAGE_GERMAN);
    // The number of German is what ends up in the player's settings. Renumbering the languages
    // would turn stored choices into other languages.
    EXPECT_EQ(stagekit::UserDefault::getInstance()->getIntegerForKey("game_lang", -1), 5);
    EXPECT_EQ(getLocalString("btn_play"), "Spielen");
    // The German table lacks this key, so the English text stays.
    EXPECT_EQ(getLocalString("only_english"), "Only in English");

    // Without releasing the string table, the German texts from before could hide a failed load.
    // The device says English, so German can only come from the store.
    restart();
    CSingleton<CStrinCfg>::releaseInstance();
    startOnDevice("en");
    EXPECT_EQ(manager()->getCurLanguageType(), LANGUAGE_GERMAN);
    EXPECT_EQ(getLocalString("btn_ok"), "Gut");
}

TEST_F(MultiLanguageTest, LoadingWithoutSaveLeavesTheStoreAlone) {
    startOnDevice("en");
    // The false turns saving off: the texts change for now, but the next start would not know of
    // it.
    manager()->loadLanguage(LANGUAGE_GERMAN, false);
    EXPECT_EQ(getLocalString("btn_play"), "Spielen");
    EXPECT_FALSE(hasStoredLanguage());
}

TEST_F(MultiLanguageTest, DamagedStoredLanguageFallsBackToEnglish) {
    // Languages run from 0 to 17, so 18 is the first number past the end.
    for (int stored : {-1, 18, 1000}) {
        restart();
        stagekit::UserDefault::getInstance()->setIntegerForKey("game_lang", stored);
        // The device is German, yet English is expected: a damaged value does not count as a
        // missing one, which would have led to the device's language.
        startOnDevice("de");
        EXPECT_EQ(manager()->getCurLanguageType(), LANGUAGE_ENGLISH) << stored;
        EXPECT_EQ(getLocalString("btn_play"), "Play") << stored;
    }
    restart();
    stagekit::UserDefault::getInstance()->setStringForKey("game_lang", "not a number");
    startOnDevice("de");
    EXPECT_EQ(manager()->getCurLanguageType(), LANGUAGE_ENGLISH);
}

TEST_F(MultiLanguageTest, EntriesPastTheEighteenthAreIgnored) {
    std::string list = "[";
    // Builds 25 entries named L0 to L24. All are German, so the test also shows that repeated
    // types are kept as separate entries.
    for (int i = 0; i < 25; ++i)
        list += std::string(i ? "," : "") + R"({"type":"german","name":"L)" + std::to_string(i) +
                R"("})";
    list += "]";
    stage.writeFile("data/language_support.json", list);
    startOnDevice("en");
    EXPECT_EQ(manager()->getSupportLanguageCount(), 18);
    // With 18 kept from the front, the last index is 17 and its name is L17; L18 to L24 are
    // dropped.
    EXPECT_EQ(manager()->getDisplayNameList()[17].name, "L17");
}

TEST_F(MultiLanguageTest, BrokenListsLeaveNoEntriesAndEnglishTexts) {
    // From an empty file and cut-off JSON to valid JSON of the wrong shape: an object, a number,
    // and an array with no object in it.
    const char* lists[] = {"", "[", "{}", "[]", "42", "[1, \"x\", null]"};
    for (const char* list : lists) {
        restart();
        stage.writeFile("data/language_support.json", list);
        startOnDevice("de");
        // The device's language is still chosen without a list. As no entry marks German as
        // supported, its texts are not used and "Play" appears.
        EXPECT_EQ(manager()->getCurLanguageType(), LANGUAGE_GERMAN) << list;
        EXPECT_FALSE(manager()->isLanguageSupport(LANGUAGE_GERMAN)) << list;
        EXPECT_EQ(getLocalString("btn_play"), "Play") << list;
    }
}

TEST_F(MultiLanguageTest, FontsAreTheSameForEveryLanguage) {
    startOnDevice("en");
    EXPECT_EQ(manager()->getLanguageFont(), "fonts/HelveticaNeueLTPro-Md.otf");
    EXPECT_EQ(manager()->getLanguageFont(LANGUAGE_THAI), "fonts/HelveticaNeueLTPro-Md.otf");
    EXPECT_EQ(manager()->getLanguageTitleFont(), "fonts/HelveticaNeueLTPro-Md.otf");
}

class MultiLanguageNameTest : public ProgressTest {
protected:
    // The caller owns what the parser returns, and autorelease hands it to the pool, so a name is
    // good only until the pool drains. The JSON document ends with this function, so the name has
    // to hold its own copies of the texts.
    MultiLanguageName* parse(const char* json) {
        rapidjson::Document doc;
        doc.Parse(json);
        MultiLanguageName* name = MultiLanguageName::parse(doc);
        name->autorelease();
        return name;
    }
    void setLanguage(LanguageType type) {
        MultiLanguageManager::getInstance()->setCurLanguageType(type);
    }
};

TEST_F(MultiLanguageNameTest, PicksTheCurrentLanguageElseEnglish) {
    MultiLanguageName* both = parse(R"({"nameEN":"Hello","nameCN":"你好","nameTW":"妳好"})");
    MultiLanguageName* noTW = parse(R"({"nameEN":"Hello","nameCN":"你好"})");
    MultiLanguageName* thai = parse(R"({"nameEN":"Hello","nameTH":"สวัสดี"})");
    MultiLanguageName* onlyLocal = parse(R"({"nameDE":"Hallo"})");

    setLanguage(LANGUAGE_CHINESE_TRADITION);
    EXPECT_EQ(both->getName(), "妳好");
    // Traditional Chinese without a text of its own goes straight to English and not to the
    // simplified text.
    EXPECT_EQ(noTW->getName(), "Hello");
    setLanguage(LANGUAGE_THAI);
    EXPECT_EQ(thai->getName(), "สวัสดี");
    setLanguage(LANGUAGE_FRENCH);
    // There is neither a French nor an English text, so the result is empty; the German one is not
    // offered in its place.
    EXPECT_EQ(onlyLocal->getName(), "");
    setLanguage(LANGUAGE_GERMAN);
    EXPECT_EQ(onlyLocal->getName(), "Hallo");
    // 40 is no known language, and the lookup must treat it like one without a text.
    setLanguage(static_cast<LanguageType>(40));
    EXPECT_EQ(both->getName(), "Hello");
}

TEST_F(MultiLanguageNameTest, EveryMemberFillsItsField) {
    // The order has to match the numbers of the languages, as the position is used as the type
    // below: nameDE is at 5, and German is stored as 5.
    const char* members[] = {"nameEN", "nameCN", "nameTW", "nameFR", "nameIT", "nameDE",
                             "nameES", "nameNL", "nameRU", "nameKR", "nameJP", "nameHU",
                             "namePT", "nameAR", "nameNO", "namePL", "nameVN", "nameTH"};
    std::string json = "{";
    for (int i = 0; i < 18; ++i)
        json += std::string(i ? "," : "") + "\"" + members[i] + "\":\"v" + std::to_string(i) + "\"";
    json += "}";
    MultiLanguageName* name = parse(json.c_str());
    for (int i = 0; i < 18; ++i) {
        setLanguage(static_cast<LanguageType>(i));
        // Each text carries its position, v0 to v17, so two swapped fields would show up as a
        // wrong number.
        EXPECT_EQ(name->getName(), "v" + std::to_string(i)) << members[i];
    }
    EXPECT_EQ(name->getNameKR(), "v9");
    EXPECT_EQ(name->getNameVN(), "v16");
}

TEST_F(MultiLanguageNameTest, OddValuesGiveEmptyTexts) {
    MultiLanguageName* wrongTypes =
        parse(R"({"nameEN":5,"nameDE":null,"nameFR":"Oui","other":"x"})");
    setLanguage(LANGUAGE_GERMAN);
    // The null gives no German text and the number 5 gives no English one, so the fallback is
    // empty as well. A wrong type in one member does not spoil the others: French still reads
    // "Oui".
    EXPECT_EQ(wrongTypes->getName(), "");
    setLanguage(LANGUAGE_FRENCH);
    EXPECT_EQ(wrongTypes->getName(), "Oui");
    // A root that is not an object still gives a usable name, just with empty texts.
    MultiLanguageName* notObject = parse("[\"nameEN\"]");
    EXPECT_EQ(notObject->getName(), "");
}

TEST_F(MultiLanguageNameTest, FollowsALanguageChangeWithoutReparsing) {
    MultiLanguageName* name = parse(R"({"nameEN":"Song","nameDE":"Lied"})");
    setLanguage(LANGUAGE_ENGLISH);
    EXPECT_EQ(name->getName(), "Song");
    MultiLanguageManager::getInstance()->changeLanguage(LANGUAGE_GERMAN);
    // The text is picked on each call from the translations held, so the same object answers in
    // the new language.
    EXPECT_EQ(name->getName(), "Lied");
}

TEST_F(MultiLanguageNameTest, KeepsTextsWithNulBytesAndPercentSigns) {
    MultiLanguageName* name = parse(R"({"nameEN":"100% a\u0000b"})");
    setLanguage(LANGUAGE_ENGLISH);
    // The length is given because a plain C string would stop at the NUL: six characters, the NUL
    // and the b make 8. The percent sign must come through as ordinary text, not as a format.
    EXPECT_EQ(name->getName(), std::string("100% a\0b", 8));
}

} // namespace
