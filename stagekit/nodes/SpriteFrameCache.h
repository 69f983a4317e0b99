#pragma once

#include "stagekit/base/Singleton.h"
#include "stagekit/base/Value.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace stagekit {

class SpriteFrame;
class Texture2D;

// Sprite frames by name, loaded from XML property-list sprite sheets: a "frames" dictionary
// (formats 0 to 3) and a "metadata" dictionary naming the texture, which is looked up beside
// the property list. The cache holds one reference to each frame.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Frames already present under a name are kept. Nothing is added when the list or its
    // texture cannot be read.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Each list as addSpriteFramesWithFile(plist), their textures decoded at once on a few
    // threads.
    void addSpriteFramesWithFiles(const std::vector<std::string>& plists);
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture,
                                       const std::string& plist = "");
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames that `plist` added.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    void removeSpriteFrames();
    // Releases the frames nobody but the cache holds.
    void removeUnusedSpriteFrames();

private:
    friend class Singleton<SpriteFrameCache>;
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    // The key a sheet is remembered under: its full path when it exists, else the name.
    static std::string sheetKey(const std::string& plist);
    void forgetName(const std::string& name);

    std::unordered_map<std::string, SpriteFrame*> _frames;
    std::unordered_map<std::string, std::string> _aliases;
    // Sheet key -> the names it added.
    std::unordered_map<std::string, std::vector<std::string>> _sheets;
};

} // namespace stagekit
