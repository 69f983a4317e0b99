/*
 * Checks how FontLocator turns a requested font name into files: substitution by name, weight
 * detection, lookup across folders, and the fallback chain per script. Each test gets its own
 * temporary tree with a package and a system folder, and creates just the files it needs, so that
 * whether a file is there decides the result. The package root is set on the FileUtils singleton
 * and the system folders on the locator itself.
 */
#include "stagekit/backends/sdl2/FontLocator.h"
#include "stagekit/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace stagekit;

namespace {

class FontLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep the folders of parallel runs and of different tests
        // apart.
        root = std::filesystem::temp_directory_path() /
               ("font-locator-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "package" / "fonts");
        std::filesystem::create_directories(root / "system");
        FileUtils::getInstance()->setPackageRoot((root / "package").string());
        locator.setSystemFontFolders({(root / "system").string()});
    }
    void TearDown() override {
        // The singleton still holds this test's package root, so it is dropped here rather than
        // carried into the next test.
        FileUtils::destroyInstance();
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of the teardown.
        std::filesystem::remove_all(root, ec);
    }
    std::string touch(const std::filesystem::path& path) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is returned. The content is not a real font: these tests depend on paths
        // alone.
        std::ofstream(path) << "font";
        return path.string();
    }

    std::filesystem::path root;
    FontLocator locator;
};

TEST_F(FontLocatorTest, SubstitutesFontsByFileNameInAnyFolderAndCase) {
    EXPECT_EQ(locator.substitute("fonts/HelveticaNeueLTPro-Md.otf"), "fonts/NotoSans-Regular.ttf");
    EXPECT_EQ(locator.substitute("other/helveticaneueltpro-md.OTF"), "fonts/NotoSans-Regular.ttf");
    EXPECT_EQ(locator.substitute("HelveticaNeueLTPro-Bd.otf"), "fonts/NotoSans-Bold.ttf");
    // A name without a substitution comes back unchanged, folder included.
    EXPECT_EQ(locator.substitute("fonts/Unknown.ttf"), "fonts/Unknown.ttf");
    locator.addSubstitution("Fancy.ttf", "fonts/NotoSans-Bold.ttf");
    EXPECT_EQ(locator.substitute("fonts/fancy.ttf"), "fonts/NotoSans-Bold.ttf");
}

TEST_F(FontLocatorTest, TellsTheWeightFromTheName) {
    const std::pair<const char*, FontLocator::Weight> cases[] = {
        {"fonts/HelveticaNeueLTPro-Md.otf", FontLocator::Weight::REGULAR},
        {"fonts/HelveticaNeueLTPro-Bd.otf", FontLocator::Weight::BOLD},
        {"Arial-BoldMT", FontLocator::Weight::BOLD},
        {"fonts/Title-Black.ttf", FontLocator::Weight::BOLD},
        {"", FontLocator::Weight::REGULAR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontLocator::weightOf(c.first), c.second) << c.first;
}

TEST_F(FontLocatorTest, LooksInThePackageBeforeTheSystemFolders) {
    // The system copy is created first and found while it is the only one. Adding the packaged
    // copy then changes the answer to the same request, so an earlier result must not stick.
    const std::string system = touch(root / "system" / "NotoSans-Regular.ttf");
    EXPECT_EQ(locator.locate("fonts/NotoSans-Regular.ttf"), system);
    const std::string shipped = touch(root / "package" / "fonts" / "NotoSans-Regular.ttf");
    EXPECT_EQ(locator.locate("fonts/NotoSans-Regular.ttf"), shipped);
    // A bare file name is looked for under the package's fonts folder too.
    EXPECT_EQ(locator.locate("NotoSans-Regular.ttf"), shipped);
    EXPECT_EQ(locator.locate("fonts/Missing.ttf"), "");
}

TEST_F(FontLocatorTest, ChainsTheRequestedFontBeforeEachScriptsFallback) {
    const std::string own = touch(root / "package" / "fonts" / "Own.ttf");
    const std::string latin = touch(root / "package" / "fonts" / "NotoSans-Regular.ttf");
    const std::string arabic = touch(root / "system" / "NotoSansArabic-Regular.ttf");
    const std::string cjk = touch(root / "package" / "fonts" / "wqy-microhei.ttc");
    // No Thai font anywhere: that script has no fallback.
    FontLocator::Chain chain = locator.chainFor("fonts/Own.ttf");
    // The positions here are what indexFor() returns: own 0, latin 1, arabic 2, cjk 3. Cyrillic
    // shares the latin entry and Hangul the cjk one.
    EXPECT_EQ(chain.paths, (std::vector<std::string>{own, latin, arabic, cjk}));
    EXPECT_EQ(chain.indexFor(TextScript::CYRILLIC), 1);
    EXPECT_EQ(chain.indexFor(TextScript::ARABIC), 2);
    EXPECT_EQ(chain.indexFor(TextScript::THAI), -1);
    EXPECT_EQ(chain.indexFor(TextScript::HANGUL), 3);
    // The game's font is not shipped: its substitute leads, once.
    chain = locator.chainFor("fonts/HelveticaNeueLTPro-Md.otf");
    EXPECT_EQ(chain.paths, (std::vector<std::string>{latin, arabic, cjk}));
    // The substitute is also the latin fallback, so both roles share index 0 instead of listing
    // the file twice.
    EXPECT_EQ(chain.latin, 0);
    // A bold request whose bold files are missing falls back to the regular ones.
    chain = locator.chainFor("fonts/HelveticaNeueLTPro-Bd.otf");
    EXPECT_EQ(chain.paths, (std::vector<std::string>{latin, arabic, cjk}));
}

} // namespace
