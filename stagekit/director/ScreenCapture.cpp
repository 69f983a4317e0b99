/*
 * Saves a drawn frame as a PNG in two stages. captureScreen() settles the output path at once,
 * then leaves a closure with the director that reads the pixels, copies them into an image,
 * encodes it and reports through the callback.
 */
#include "stagekit/director/ScreenCapture.h"

#include "stagekit/director/Director.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Image.h"
#include "stagekit/render/Renderer.h"

#include <filesystem>
#include <vector>

namespace stagekit {

void captureScreen(std::function<void(bool succeeded, const std::string& outputFile)> callback,
                   const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    std::string outputFile = filename;
    if (!files->isAbsolutePath(filename)) {
        outputFile = files->getWritablePath() + filename;
        std::string folder = std::filesystem::path(outputFile).parent_path().string();
        if (!files->isDirectoryExist(folder))
            files->createDirectory(folder);
    }
    // Captures by value, as the caller's arguments may be gone when this runs.
    Director::getInstance()->runAfterDraw([callback, outputFile]() {
        bool succeeded = false;
        Renderer* renderer = Director::getInstance()->getRenderer();
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        // A null renderer, a failed read or a buffer without four bytes per pixel leaves
        // `succeeded` false, and the callback still hears it. 1920x1080 needs 8294400 bytes.
        if (renderer && renderer->readPixels(rgba, width, height) && width > 0 && height > 0 &&
            rgba.size() == static_cast<std::size_t>(width) * height * 4) {
            Image image;
            const bool copied = image.initWithRawData(rgba.data(), width, height);
            // The image has its own copy: the frame's goes before the encoder takes room too.
            std::vector<uint8_t>().swap(rgba);
            succeeded = copied && image.saveToPNG(outputFile);
        }
        if (callback)
            callback(succeeded, outputFile);
    });
}

} // namespace stagekit
