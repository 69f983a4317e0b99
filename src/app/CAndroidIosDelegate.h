#pragma once

#include "app/CPlatformDelegate.h"

// The phone implementation: every service is a static method of the Java side.
class CAndroidIosDelegate : public CPlatformDelegate {
public:
    void doAlert(const std::string& message) override;
    void doRate() override;
    void doEventByName(const std::string& name) override;
    void doEventVaule(const std::string& name, int value) override;
    void doShareImage(const std::string& imagePath, const std::string& text,
                      const std::string& extra) override;
    void startLoadAds() override;
    std::string getCurrentCountry() override;
};
