#pragma once

#include <functional>
#include <string>

namespace stagekit {

// After the next frame is drawn, reads the renderer's pixels and saves them as a PNG, then
// calls back on the main thread. A relative `filename` is placed under the writable path
// (folders created); `outputFile` is the full path written, or that would have been.
void captureScreen(std::function<void(bool succeeded, const std::string& outputFile)> callback,
                   const std::string& filename);

} // namespace stagekit
