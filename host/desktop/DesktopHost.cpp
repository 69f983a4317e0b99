#include "host/desktop/DesktopHost.h"

#include "bridge/BridgeCallbacks.h"

#include "stagekit/platform/FileUtils.h"

#include <filesystem>
#include <system_error>

namespace {

DeviceLocale localeOf(const DesktopHostOptions& options) {
    return options.locale.empty() ? DeviceLocale::fromEnvironment()
                                  : DeviceLocale::parse(options.locale);
}

// A copy of a shared picture under the data folder, "shared/picture_N.png" with the first free
// N, so that the next capture does not overwrite it; empty when it cannot be kept.
std::string keepSharedPicture(const std::string& picture) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (picture.empty() || !fs::is_regular_file(picture, error))
        return "";
    const fs::path folder =
        fs::path(stagekit::FileUtils::getInstance()->getWritablePath()) / "shared";
    fs::create_directories(folder, error);
    for (int n = 1; n <= 9999; ++n) {
        const fs::path target = folder / ("picture_" + std::to_string(n) + ".png");
        if (fs::exists(target, error))
            continue;
        return fs::copy_file(picture, target, error) ? target.string() : "";
    }
    return "";
}

} // namespace

DesktopHost::DesktopHost(const DesktopHostOptions& options)
    : BridgeHost(localeOf(options), options.adsAvailable, options.analyticsPath) {
    _notes = std::make_unique<NotePlayer>(
        [](const NotePlayer& notes) {
            log("notes preloaded: " + std::to_string(notes.getLoadedFileCount()) +
                " from the package, " + std::to_string(notes.getSynthesisedCount()) +
                " synthesised");
            Java_org_stagekit_cpp_SoundNotePlayer_onPreloadCompleted(nullptr, nullptr);
        },
        options.voices);
}

DesktopHost::~DesktopHost() {
    unregisterMethods();
    // Waits for the preloading thread before the director it reports to can go.
    _notes.reset();
}

void DesktopHost::startPreload() {
    _notes->startPreload();
}

void DesktopHost::playSound(const std::string& path) {
    _notes->playSound(path);
}

void DesktopHost::shareImage(const std::string& picture, const std::string&, const std::string&) {
    const std::string kept = keepSharedPicture(picture);
    showMessage(kept.empty() ? "The picture to share could not be saved"
                             : "Picture saved to " + kept);
}
