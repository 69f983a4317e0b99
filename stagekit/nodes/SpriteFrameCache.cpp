#include "stagekit/nodes/SpriteFrameCache.h"

#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/render/TextureCache.h"

#include <cmath>
#include <cstdlib>

namespace stagekit {

namespace {

// Reads the numbers of "{{x,y},{w,h}}" or "{x,y}" in order; missing ones stay 0.
void parseNumbers(const std::string& text, float* out, int count) {
    for (int i = 0; i < count; ++i)
        out[i] = 0.0f;
    const char* p = text.c_str();
    int n = 0;
    // Braces, commas and spaces are stepped over one character at a time, so "{{2,3},{10,20}}"
    // fills 2, 3, 10, 20. The nesting itself is not checked.
    while (*p && n < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            // A lone sign or dot, as in "-,5", starts no number and leaves end at p; stepping past
            // it keeps the loop from standing still.
            if (end == p) {
                ++p;
                continue;
            }
            out[n++] = value;
            p = end;
        } else {
            ++p;
        }
    }
}

Rect rectFromString(const std::string& text) {
    float v[4];
    parseNumbers(text, v, 4);
    return Rect(v[0], v[1], v[2], v[3]);
}

Vec2 pointFromString(const std::string& text) {
    float v[2];
    parseNumbers(text, v, 2);
    return Vec2(v[0], v[1]);
}

Size sizeFromString(const std::string& text) {
    float v[2];
    parseNumbers(text, v, 2);
    return Size(v[0], v[1]);
}

const Value& lookup(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? Value::kNull : it->second;
}

// Keeps the slash so that a file name can be appended directly: "ui/menu.plist" gives "ui/", and
// "menu.plist" gives "".
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The texture a sheet names: the list's metadata, or the list's own name as a picture.
std::string sheetTextureName(const ValueMap& dictionary, const std::string& plist) {
    std::string textureName =
        lookup(lookup(dictionary, "metadata").asValueMap(), "textureFileName").asString();
    if (!textureName.empty())
        return textureName;
    // No metadata: the picture has the list's name with the picture extension.
    textureName = plist;
    size_t dot = textureName.find_last_of('.');
    size_t slash = textureName.find_last_of('/');
    // A dot counts as an extension only after the last slash. "v1.2/menu" keeps its folder and
    // becomes "v1.2/menu.png", where a plain cut at the dot would leave "v1".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        textureName.erase(dot);
    textureName += ".png";
    size_t base = textureName.find_last_of('/');
    // The folder is dropped because callers put directoryOf(plist) in front again.
    return base == std::string::npos ? textureName : textureName.substr(base + 1);
}

// The texture a sheet names, looked up beside the sheet first, then by the name alone.
// Relative names stay relative so that package pictures pass the decode hook.
Texture2D* loadSheetTexture(const std::string& plist, const std::string& textureName) {
    TextureCache* cache = TextureCache::getInstance();
    std::string beside = directoryOf(plist) + textureName;
    if (Texture2D* texture = cache->addImage(beside))
        return texture;
    // For a list without a folder both names are equal, and a second try would only repeat the
    // failed one.
    if (beside != textureName)
        return cache->addImage(textureName);
    return nullptr;
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    return &Singleton<SpriteFrameCache>::getInstance();
}

void SpriteFrameCache::destroyInstance() {
    Singleton<SpriteFrameCache>::releaseInstance();
}

// The map holds raw pointers, so the references have to be released by hand before it goes.
SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

// The path is resolved anew on each call, so different names that lead to the same path share one
// key, and the key follows the search paths in force at that moment.
std::string SpriteFrameCache::sheetKey(const std::string& plist) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist))
        return;
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plist);
    // An unreadable list, malformed XML and a root that is not a dictionary all arrive here as an
    // empty map.
    if (dictionary.empty())
        return;
    Texture2D* texture = loadSheetTexture(plist, sheetTextureName(dictionary, plist));
    if (!texture)
        return;
    addSpriteFramesWithDictionary(dictionary, texture, plist);
}

// Works in two passes: the first reads the lists just to gather picture names, the second adds the
// sheets in the given order. A list named twice is added once, since the second pass checks again.
void SpriteFrameCache::addSpriteFramesWithFiles(const std::vector<std::string>& plists) {
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> pictures;
    for (const std::string& plist : plists) {
        if (isSpriteFramesWithFileLoaded(plist))
            continue;
        ValueMap dictionary = files->getValueMapFromFile(plist);
        if (dictionary.empty())
            continue;
        const std::string textureName = sheetTextureName(dictionary, plist);
        const std::string beside = directoryOf(plist) + textureName;
        // Follows the same order as loadSheetTexture, beside the sheet first, so that the picture
        // decoded here is the one asked for later.
        pictures.push_back(files->isFileExist(beside) ? beside : textureName);
    }
    TextureCache::getInstance()->addImages(pictures);
    // The textures are cached now: each sheet finds its own as it is added.
    for (const std::string& plist : plists)
        addSpriteFramesWithFile(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    if (isSpriteFramesWithFileLoaded(plist))
        return;
    // The caller's picture is used whatever the metadata names.
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture)
        return;
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plist);
    if (dictionary.empty())
        return;
    addSpriteFramesWithDictionary(dictionary, texture, plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture || isSpriteFramesWithFileLoaded(plist))
        return;
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plist);
    if (dictionary.empty())
        return;
    addSpriteFramesWithDictionary(dictionary, texture, plist);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture,
                                                     const std::string& plist) {
    if (!texture)
        return;
    const ValueMap& frames = lookup(dictionary, "frames").asValueMap();
    int format = lookup(lookup(dictionary, "metadata").asValueMap(), "format").asInt();
    // Leaves before the sheet key is recorded, so a list with an unknown format does not count as
    // loaded.
    if (format < 0 || format > 3)
        return;

    std::vector<std::string>* sheetNames = nullptr;
    // The entry is created even if no frame follows, which marks the sheet as loaded. The pointer
    // stays valid through the loop because nothing there changes _sheets. Without a plist name the
    // frames belong to no sheet.
    if (!plist.empty())
        sheetNames = &_sheets[sheetKey(plist)];

    for (const auto& entry : frames) {
        const std::string& name = entry.first;
        // The frame already there wins, and the name is not put on this sheet's list, so removing
        // this sheet later does not claim it through this load.
        if (_frames.count(name))
            continue;
        const ValueMap& f = entry.second.asValueMap();
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        if (format == 0) {
            rect = Rect(lookup(f, "x").asFloat(), lookup(f, "y").asFloat(),
                        lookup(f, "width").asFloat(), lookup(f, "height").asFloat());
            offset = Vec2(lookup(f, "offsetX").asFloat(), lookup(f, "offsetY").asFloat());
            // Whole points, sign dropped; the float keeps the smallest int's size defined.
            original = Size(std::fabs(static_cast<float>(lookup(f, "originalWidth").asInt())),
                            std::fabs(static_cast<float>(lookup(f, "originalHeight").asInt())));
        } else if (format == 1 || format == 2) {
            rect = rectFromString(lookup(f, "frame").asString());
            if (format == 2)
                rotated = lookup(f, "rotated").asBool();
            offset = pointFromString(lookup(f, "offset").asString());
            original = sizeFromString(lookup(f, "sourceSize").asString());
        } else {
            Size spriteSize = sizeFromString(lookup(f, "spriteSize").asString());
            rect = rectFromString(lookup(f, "textureRect").asString());
            // A complete spriteSize overrides the size in textureRect but keeps its origin:
            // "{{4,8},{30,20}}" with "{28,18}" gives a 28 by 18 rectangle at 4,8.
            if (spriteSize.width > 0.0f && spriteSize.height > 0.0f)
                rect.size = spriteSize;
            rotated = lookup(f, "textureRotated").asBool();
            offset = pointFromString(lookup(f, "spriteOffset").asString());
            original = sizeFromString(lookup(f, "spriteSourceSize").asString());
            for (const Value& alias : lookup(f, "aliases").asValueVector())
                _aliases[alias.asString()] = name;
        }
        // A sheet without source sizes means untrimmed frames.
        if (original.width <= 0.0f || original.height <= 0.0f)
            original = rect.size;

        SpriteFrame* frame =
            SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        if (!frame)
            continue;
        // The cache's one reference for this entry. It is given back by forgetName, by
        // removeSpriteFrames, or when addSpriteFrame replaces the frame.
        frame->retain();
        _frames[name] = frame;
        if (sheetNames)
            sheetNames->push_back(name);
    }
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _sheets.count(sheetKey(plist)) != 0;
}

// Unlike loading from a sheet, this replaces a different frame already stored under the name.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        // Storing the same frame again must not add a second reference, as just one is released on
        // removal.
        if (it->second == frame)
            return;
        frame->retain();
        it->second->release();
        it->second = frame;
        return;
    }
    frame->retain();
    _frames[name] = frame;
}

// Real names win over aliases. The frame is returned without an added reference, so a caller that
// keeps it beyond its stay in the cache must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it != _frames.end())
        return it->second;
    auto alias = _aliases.find(name);
    if (alias != _aliases.end()) {
        // Aliases are written before their frame is created, so the target may be absent and is
        // checked.
        it = _frames.find(alias->second);
        if (it != _frames.end())
            return it->second;
    }
    return nullptr;
}

// The name is still compared after the entry is erased, so callers must not pass a reference to a
// key in _frames or to a string in _aliases.
void SpriteFrameCache::forgetName(const std::string& name) {
    auto it = _frames.find(name);
    // Unknown names are ignored, so a sheet's list may contain names that are already gone.
    if (it == _frames.end())
        return;
    it->second->release();
    _frames.erase(it);
    for (auto a = _aliases.begin(); a != _aliases.end();) {
        if (a->second == name)
            a = _aliases.erase(a);
        else
            ++a;
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (_frames.count(name)) {
        forgetName(name);
        return;
    }
    auto alias = _aliases.find(name);
    if (alias != _aliases.end()) {
        // Copied because forgetName erases the alias entry that owns this string. Removing by
        // alias takes the real frame and all its other aliases too.
        std::string target = alias->second;
        forgetName(target);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = _sheets.find(sheetKey(plist));
    if (sheet == _sheets.end())
        return;
    // Taken out before the erase destroys the list. With the key gone, the sheet can be loaded
    // again.
    std::vector<std::string> names = std::move(sheet->second);
    _sheets.erase(sheet);
    for (const std::string& name : names)
        forgetName(name);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    // Names are collected first because forgetName erases from _frames, which would invalidate the
    // iterator of a loop running over it.
    std::vector<std::string> names;
    for (const auto& entry : _frames)
        if (entry.second->getTexture() == texture)
            names.push_back(entry.first);
    for (const std::string& name : names)
        forgetName(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : _frames)
        entry.second->release();
    _frames.clear();
    _aliases.clear();
    _sheets.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> names;
    // A count of 1 is the cache's own reference; a frame retained elsewhere as well has 2 or more
    // and stays.
    for (const auto& entry : _frames)
        if (entry.second->getReferenceCount() == 1)
            names.push_back(entry.first);
    for (const std::string& name : names)
        forgetName(name);
}

} // namespace stagekit
