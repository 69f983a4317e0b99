#include "apps/gallery/GalleryStartUp.h"

#include "apps/gallery/GalleryScene.h"

#include "package/PackageDecoding.h"

#include "stagekit/director/Application.h"
#include "stagekit/director/Director.h"
#include "stagekit/director/GLView.h"

using namespace stagekit;

namespace {

// The size the gallery is laid out for, the game's own.
const Size kDesignSize(720.0f, 1280.0f);

class GalleryDelegate : public Application {
public:
    explicit GalleryDelegate(const DesktopLaunch::SceneFactory& next) : _next(next) {}

    bool applicationDidFinishLaunching() override {
        package_decoding::install();
        Director* director = Director::getInstance();
        // The design width on a frame taller than the layout, the height on a wider one, so
        // that the gallery fills the whole frame (the game keeps its 9:16 to 9:21 area instead).
        if (GLView* view = director->getOpenGLView()) {
            const Size frame = view->getFrameSize();
            const bool taller =
                frame.width * kDesignSize.height <= frame.height * kDesignSize.width;
            view->setDesignResolutionSize(kDesignSize.width, kDesignSize.height,
                                          taller ? ResolutionPolicy::FIXED_WIDTH
                                                 : ResolutionPolicy::FIXED_HEIGHT);
        }
        Scene* scene = _next ? _next() : GalleryScene::create();
        if (!scene)
            return false;
        director->runWithScene(scene);
        return true;
    }

private:
    const DesktopLaunch::SceneFactory& _next;
};

} // namespace

std::unique_ptr<Application> GalleryStartUp::makeDelegate() {
    return std::make_unique<GalleryDelegate>(_next);
}
