// A sprite-sheet property list read into sprite frames, which are then drawn into a sprite.

#include "fuzz/FuzzPackage.h"

#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/nodes/Sprite.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Image.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/render/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::usePackage();
    // Built once, on the first call, and kept for the whole run through the reference that new
    // gives. The 64 zero bytes are 4 x 4 pixels of four bytes.
    static stagekit::Texture2D* texture = [] {
        static const unsigned char pixels[4 * 4 * 4] = {};
        stagekit::Image image;
        image.initWithRawData(pixels, 4, 4);
        stagekit::Texture2D* t = new stagekit::Texture2D();
        t->initWithImage(&image);
        return t;
    }();
    stagekit::ValueMap dictionary = stagekit::FileUtils::getInstance()->getValueMapFromData(
        reinterpret_cast<const char*>(data), size);
    stagekit::SpriteFrameCache* cache = stagekit::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithDictionary(dictionary, texture, "img/sheet.plist");
    // Asks the cache for the names in the input itself; a name for which it has no frame gives
    // null and is passed over.
    for (const auto& entry : dictionary["frames"].asValueMap()) {
        if (stagekit::SpriteFrame* frame = cache->getSpriteFrameByName(entry.first))
            stagekit::Sprite::createWithSpriteFrame(frame);
    }
    // Without this, frames of one input would still answer to their names in the next.
    stagekit::SpriteFrameCache::destroyInstance();
    // Frees the autoreleased sprites, as no main loop does it here.
    stagekit::AutoreleasePool::getInstance()->clear();
    return 0;
}
