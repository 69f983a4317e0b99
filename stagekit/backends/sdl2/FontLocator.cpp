/*
 * Turns a requested font name into a list of font files that exist on disk. chainFor does the main
 * work: it tries the requested name, then its entry in the substitution table, and then adds one
 * fallback per script, with each name resolved by locate. The table is keyed by lower-case file
 * name, so lookups ignore folders and case. Files are looked up again on each call, so changes on
 * disk or to the system folders take effect at the next one.
 */
#include "stagekit/backends/sdl2/FontLocator.h"

#include "stagekit/platform/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace stagekit {

namespace {
const char* const kLatinRegular = "fonts/NotoSans-Regular.ttf";
const char* const kLatinBold = "fonts/NotoSans-Bold.ttf";
const char* const kArabicRegular = "fonts/NotoSansArabic-Regular.ttf";
const char* const kArabicBold = "fonts/NotoSansArabic-Bold.ttf";
const char* const kThaiRegular = "fonts/NotoSansThai-Regular.ttf";
const char* const kThaiBold = "fonts/NotoSansThai-Bold.ttf";
// One weight only; FreeType emboldens nothing, so bold CJK text draws regular.
const char* const kCjk = "fonts/wqy-microhei.ttc";

// Accepts both slash styles, so "ui\\Arial" and "ui/Arial" both give "Arial".
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string lower(std::string s) {
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isRegularFile(const std::string& path) {
    // The error_code overload reports failures without throwing, so an unreadable folder counts as
    // file not found.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
} // namespace

const std::vector<std::string>& FontLocator::shippedFonts() {
    static const std::vector<std::string> fonts = {
        kLatinRegular, kLatinBold, kArabicRegular, kArabicBold, kThaiRegular, kThaiBold, kCjk};
    return fonts;
}

FontLocator::FontLocator()
    : _systemFolders{"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
                     "/usr/share/fonts/truetype/wqy",  "/usr/share/fonts/truetype",
                     "/usr/share/fonts/opentype",      "/usr/local/share/fonts"} {
    // The interface font the game's screens ask for, and the usual system font names.
    addSubstitution("HelveticaNeueLTPro-Md.otf", kLatinRegular);
    addSubstitution("HelveticaNeueLTPro-Roman.otf", kLatinRegular);
    addSubstitution("HelveticaNeueLTPro-Bd.otf", kLatinBold);
    addSubstitution("Helvetica", kLatinRegular);
    addSubstitution("Helvetica-Bold", kLatinBold);
    addSubstitution("Arial", kLatinRegular);
    addSubstitution("Arial-BoldMT", kLatinBold);
    addSubstitution("", kLatinRegular);
}

// The extension stays in the key: "Fonts/Arial.TTF" becomes "arial.ttf", which does not match an
// entry made for "Arial".
std::string FontLocator::key(const std::string& fileName) {
    return lower(fileNameOf(fileName));
}

void FontLocator::addSubstitution(const std::string& requested, const std::string& shipped) {
    // A later entry for the same key replaces the earlier one, so callers can override the
    // defaults set in the constructor.
    _substitutions[key(requested)] = shipped;
}

std::string FontLocator::substitute(const std::string& requested) const {
    auto it = _substitutions.find(key(requested));
    return it == _substitutions.end() ? requested : it->second;
}

// Looks at the file name alone, so a folder called "bold" does not count. The words match anywhere
// in the name, which makes "SemiBold" bold too.
FontLocator::Weight FontLocator::weightOf(const std::string& requested) {
    const std::string name = lower(fileNameOf(requested));
    for (const char* word : {"bold", "-bd", "heavy", "black"})
        if (name.find(word) != std::string::npos)
            return Weight::BOLD;
    return Weight::REGULAR;
}

// Scripts with no case of their own get the Latin font here, whereas Chain::indexFor answers -1
// for them.
std::string FontLocator::fallbackFor(TextScript script, Weight weight) {
    const bool bold = weight == Weight::BOLD;
    switch (script) {
    case TextScript::ARABIC:
        return bold ? kArabicBold : kArabicRegular;
    case TextScript::THAI:
        return bold ? kThaiBold : kThaiRegular;
    case TextScript::HAN:
    case TextScript::HANGUL:
        return kCjk;
    default:
        return bold ? kLatinBold : kLatinRegular;
    }
}

std::string FontLocator::locate(const std::string& fontFile) const {
    if (fontFile.empty())
        return "";
    FileUtils* files = FileUtils::getInstance();
    // The resolved path is checked on disk before it is trusted as a result, and so is each later
    // candidate.
    std::string full = files->fullPathForFilename(fontFile);
    if (isRegularFile(full))
        return full;
    const std::string name = fileNameOf(fontFile);
    // An absolute path skips the package's font folder, but its file name is still tried in the
    // system folders below.
    if (!files->isAbsolutePath(fontFile)) {
        full = files->fullPathForFilename("fonts/" + name);
        if (isRegularFile(full))
            return full;
    }
    // Folders are tried in list order and without descending into subfolders, so each one that
    // holds fonts needs its own entry.
    for (const std::string& folder : _systemFolders) {
        std::string candidate = folder + "/" + name;
        if (isRegularFile(candidate))
            return candidate;
    }
    return "";
}

int FontLocator::Chain::indexFor(TextScript script) const {
    switch (script) {
    case TextScript::ARABIC:
        return arabic;
    case TextScript::THAI:
        return thai;
    case TextScript::HAN:
    case TextScript::HANGUL:
        return cjk;
    case TextScript::LATIN:
    case TextScript::GREEK:
    case TextScript::CYRILLIC:
        return latin;
    default:
        return -1;
    }
}

// With all shipped fonts present, "Arial" resolves through its substitute to the regular Latin
// font at index 0; latin reuses index 0, and arabic, thai and cjk become 1, 2 and 3. If the Arabic
// files are missing, arabic is -1 and thai moves up to 1. The weight comes from the requested
// name, not from the substitute.
FontLocator::Chain FontLocator::chainFor(const std::string& requested) const {
    const Weight weight = weightOf(requested);
    Chain chain;
    auto add = [&](const std::string& name) {
        const std::string full = locate(name);
        if (full.empty())
            return -1;
        // A file already in the chain gives back its existing index, so paths holds no duplicates
        // and several scripts can share one entry.
        auto it = std::find(chain.paths.begin(), chain.paths.end(), full);
        if (it != chain.paths.end())
            return static_cast<int>(it - chain.paths.begin());
        chain.paths.push_back(full);
        return static_cast<int>(chain.paths.size()) - 1;
    };
    // A bold font that is missing falls back to the regular one.
    auto addScript = [&](TextScript script) {
        int index = add(fallbackFor(script, weight));
        return index >= 0 ? index : add(fallbackFor(script, Weight::REGULAR));
    };
    // Must run before the script fallbacks, because position in paths is priority. The substitute
    // is tried only when the requested font cannot be located.
    if (add(requested) < 0)
        add(substitute(requested));
    chain.latin = addScript(TextScript::LATIN);
    chain.arabic = addScript(TextScript::ARABIC);
    chain.thai = addScript(TextScript::THAI);
    chain.cjk = addScript(TextScript::HAN);
    return chain;
}

} // namespace stagekit
