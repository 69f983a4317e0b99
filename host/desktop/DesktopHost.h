#pragma once

#include "host/common/BridgeHost.h"
#include "host/desktop/NotePlayer.h"

#include <memory>
#include <string>

struct DesktopHostOptions {
    // Whether rewarded videos can be had (--ads on|off).
    bool adsAvailable = true;
    // A locale name such as "zh_TW" (--lang); empty reads LANG.
    std::string locale;
    int voices = NotePlayer::kDefaultVoices;
    // The analytics log; empty puts "analytics.log" in the writable path.
    std::string analyticsPath;
};

// The host on a desktop: notes play through the mixer, a shared picture is kept under the
// data folder, the locale comes from LANG (or --lang).
class DesktopHost : public BridgeHost {
public:
    explicit DesktopHost(const DesktopHostOptions& options = DesktopHostOptions());
    ~DesktopHost() override;

    NotePlayer& getNotePlayer() { return *_notes; }

protected:
    void startPreload() override;
    void playSound(const std::string& path) override;
    void shareImage(const std::string& picture, const std::string& text,
                    const std::string& link) override;

private:
    std::unique_ptr<NotePlayer> _notes;
};
