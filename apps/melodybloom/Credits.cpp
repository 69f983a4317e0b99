/*
 * Picks a credits file by device language and copies it to a stream, falling back to English.
 */
#include "apps/melodybloom/Credits.h"

#include "host/common/DeviceLocale.h"
#include "language/MultiLanguageManager.h"

#include <fstream>
#include <sstream>

bool writeCredits(const std::string& packageDir, const std::string& locale, std::ostream& out) {
    const DeviceLocale device =
        locale.empty() ? DeviceLocale::fromEnvironment() : DeviceLocale::parse(locale);
    const std::string folder = MultiLanguageManager::toString(
        MultiLanguageManager::languageForDevice(device.language, device.country));
    for (const std::string& name : {folder, std::string("english")}) {
        std::ifstream file(packageDir + "/credits/" + name + ".txt", std::ios::binary);
        if (!file)
            continue;
        // Goes through a buffer: inserting an empty file sets the fail bit on `text`, not on the
        // caller's `out`, and still returns true.
        std::ostringstream text;
        text << file.rdbuf();
        out << text.str();
        return true;
    }
    return false;
}
