#pragma once

#include "host/common/BridgeHost.h"
#include "host/web/WebNotePlayer.h"

#include <functional>
#include <memory>
#include <string>

struct WebHostOptions {
    bool adsAvailable = true;
    // A locale name such as "zh-TW"; empty reads the browser's language.
    std::string locale;
    // Called after the host wrote into the writable path (the analytics log), so the page can
    // copy it into the browser's storage.
    std::function<void()> onWritten;
};

// The host in a browser page: notes play through WebAudio, sharing shows as a message, the
// analytics log in the writable path reaches the browser's IndexedDB after every event, and
// the browser's language gives the device language and country.
class WebHost : public BridgeHost {
public:
    explicit WebHost(const WebHostOptions& options = WebHostOptions());
    ~WebHost() override;

    WebNotePlayer& getNotePlayer() { return *_notes; }

    // The browser's preferred language ("fr-FR"), "" when it does not say.
    static std::string browserLanguage();

protected:
    void startPreload() override;
    void playSound(const std::string& path) override;
    void shareImage(const std::string& picture, const std::string& text,
                    const std::string& link) override;
    void onAnalyticsWritten() override;

private:
    std::function<void()> _onWritten;
    std::unique_ptr<WebNotePlayer> _notes;
};
