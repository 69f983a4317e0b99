// The gallery's own start-up on the shared desktop one, with nothing of the game: the gallery
// is on stage at the first frame, the host's note player reports back through the gallery's
// callbacks, and the package's art is read through the package decoding.
#include "apps/gallery/GalleryStartUp.h"
#include "apps/common/DesktopApp.h"
#include "apps/gallery/GalleryScene.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/NotePlayer.h"
#include "tests/support/TempDir.h"

#include "stagekit/director/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagekit;

namespace {

TEST(GalleryStartUp, ShowsTheGalleryAtOnceAndHearsTheHost) {
    TempDir dir;
    std::vector<std::string> args = {"gallery", "--headless", "--data", dir.path(), "--seed", "3"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    DesktopApp app({"melodybloom", "gallery", "Gallery", "", std::make_shared<GalleryStartUp>()});
    app.setOffscreenDefaults(false);
    ASSERT_EQ(app.parseCommandLine(static_cast<int>(argv.size()), argv.data()), -1);
    ASSERT_TRUE(app.start(DesktopApp::SceneFactory()));
    ASSERT_TRUE(app.stepUntilLoaded());
    auto* gallery = dynamic_cast<GalleryScene*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 1u);
    ASSERT_TRUE(app.host()->getNotePlayer().waitUntilPreloaded(60.0));
    for (int i = 0; i < 10 && !gallery->isPianoReady(); ++i)
        app.step();
    EXPECT_TRUE(gallery->isPianoReady()) << "the host's preload reached the gallery";
    EXPECT_TRUE(gallery->getArtSources().sprites) << "the package's scrambled sheets read";
}

} // namespace
