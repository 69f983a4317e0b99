/*
 * Checks that creating a layer runs its view-building hook exactly once, with the 720 x 1280
 * content size already in place, and that entering the stage does not run it again.
 */
#include "tests/support/game/ToolkitTest.h"

#include "guilib/Classes/gui/BaseLayer.h"

namespace {

class CountingPage : public BaseLayer {
public:
    STAGEKIT_CREATE_FUNC(CountingPage)
    void initView() override {
        ++views;
        // Recorded inside the hook, because a subclass lays out its children here and needs the
        // final size.
        sizeAtView = getContentSize();
    }
    int views = 0;
    stagekit::Size sizeAtView;
};

using BaseLayerTest = ToolkitTest;

TEST_F(BaseLayerTest, InitBuildsTheViewOnceOnAWindowSizedLayer) {
    CountingPage* page = CountingPage::create();
    EXPECT_EQ(page->views, 1);
    EXPECT_EQ(page->sizeAtView, stagekit::Size(720, 1280));
    EXPECT_FALSE(page->getIsShow());
    page->setIsShow(true);
    EXPECT_TRUE(page->getIsShow());
    scene->addChild(page);
    stage.frame();
    EXPECT_EQ(page->views, 1);
}

} // namespace
