#pragma once

#include <string>

// The game's way to the phone's own services: alerts, the store's rating page, analytics
// events, image sharing, the advertisement service, the device country.
class CPlatformDelegate {
public:
    // The implementation of the platform the game runs on.
    static CPlatformDelegate* getInstance();
    virtual ~CPlatformDelegate() = default;

    virtual void doAlert(const std::string& message) = 0;
    virtual void doRate() = 0;
    virtual void doEventByName(const std::string& name) = 0;
    virtual void doEventVaule(const std::string& name, int value) = 0;
    virtual void doShareImage(const std::string& imagePath, const std::string& text,
                              const std::string& extra) = 0;
    // Prepares the video service of the Java side.
    virtual void startLoadAds() = 0;
    virtual std::string getCurrentCountry() = 0;
    bool isDeviceIPhoneX() const { return false; }

protected:
    CPlatformDelegate() = default;
};
