#pragma once

#include "stagekit/text/TextScript.h"

#include <map>
#include <string>
#include <vector>

namespace stagekit {

// Which font files draw a text. A requested font the package does not ship is replaced
// through the substitution table (by file name, any folder, any case), and every text gets
// a fallback chain by script so that any of the game's languages draws with no missing
// glyphs: Noto Sans for Latin, Greek and Cyrillic (Vietnamese included), Noto Sans Arabic,
// Noto Sans Thai, and WenQuanYi Micro Hei for Chinese, Japanese and Korean.
// Files are found through FileUtils (the package, usually under "fonts/") first, then in the
// system's font folders.
class FontLocator {
public:
    enum class Weight { REGULAR, BOLD };

    // The shipped fonts, as package-relative names.
    static const std::vector<std::string>& shippedFonts();

    FontLocator();

    // Maps a requested font file name (folders and case ignored) to a shipped one.
    void addSubstitution(const std::string& requested, const std::string& shipped);
    // The font file to use for `requested` when the package does not have it: its substitute,
    // or the name itself.
    std::string substitute(const std::string& requested) const;
    // Bold when the name says so ("Bold", "-Bd", "Heavy", "Black").
    static Weight weightOf(const std::string& requested);
    // The package-relative name of the shipped font for a script.
    static std::string fallbackFor(TextScript script, Weight weight);

    // The full path of a font file, or "" when it is nowhere: the name through FileUtils, the
    // file name under the package's "fonts/", then the system font folders.
    std::string locate(const std::string& fontFile) const;

    // The fonts for a text in one requested font: full paths to try in order, the requested
    // font (or, when it is nowhere, its substitute) first, then the fallback of each script;
    // missing files are left out.
    struct Chain {
        std::vector<std::string> paths;
        // Where each script's fallback sits in `paths`, -1 when it is missing.
        int latin = -1;
        int arabic = -1;
        int thai = -1;
        int cjk = -1;

        int indexFor(TextScript script) const;
    };
    Chain chainFor(const std::string& requested) const;

    void setSystemFontFolders(std::vector<std::string> folders) {
        _systemFolders = std::move(folders);
    }

private:
    static std::string key(const std::string& fileName);

    std::map<std::string, std::string> _substitutions; // key(requested) -> shipped
    std::vector<std::string> _systemFolders;
};

} // namespace stagekit
