/*
 * Takes the director down first and clears the pool next, so whatever that releases goes while
 * audio, store and files still stand.
 */
#include "tests/support/Singletons.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/director/Director.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"

void dropEngineSingletons() {
    stagekit::Director::destroyInstance();
    stagekit::AutoreleasePool::getInstance()->clear();
    stagekit::SimpleAudioEngine::end();
    stagekit::UserDefault::destroyInstance();
    stagekit::FileUtils::destroyInstance();
}
