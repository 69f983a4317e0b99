#pragma once

#include "stagekit/base/Singleton.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace stagekit {

class Image;
class PictureDecode;
class Scheduler;
class Texture2D;

// Textures by the full path of their file. The cache holds one reference to each; callers
// retain what they keep. Asynchronous loads decode on a worker thread and complete on the
// main thread, through the scheduler handed to the cache (the director hands its own). The
// browser build has no threads: there a load decodes on the main thread at a later frame.
class TextureCache {
public:
    using Callback = std::function<void(Texture2D* texture)>;

    static TextureCache* getInstance();
    // Stops the worker (pending loads are dropped) and releases every texture.
    static void destroyInstance();

    // Null when the file is missing or is not a picture of a size the cache takes.
    Texture2D* addImage(std::string_view path);
    // Decodes the pictures not cached yet side by side and caches them, each as addImage
    // would; a missing or broken one is left out.
    void addImages(const std::vector<std::string>& paths);
    // While on, a picture added is read and its size taken at once, and a few workers decode
    // it while the caller goes on: its texture waits for the pixels only when they are first
    // needed, for most at the first frame that draws them. Off (the default), addImage and
    // addImages return with the pictures decoded. Pictures already waiting stay so.
    void setDecodeAhead(bool on) { _decodeAhead = on; }
    bool isDecodeAhead() const { return _decodeAhead; }
    // Caches a texture made from `image` under `key`; an existing key wins.
    Texture2D* addImage(const Image* image, const std::string& key);
    // Where asynchronous loads complete; not owned. Loads already queued keep the scheduler
    // they were asked with.
    void setScheduler(Scheduler* scheduler) { _scheduler = scheduler; }
    Scheduler* getScheduler() const { return _scheduler; }
    // The callback runs on the main thread at a later frame, with null on failure. Without a
    // scheduler nothing can complete later: the callback gets null at once.
    void addImageAsync(const std::string& path, Callback callback);

    // By file name (resolved like addImage) or by the key given to addImage(image, key).
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Releases the textures nobody but the cache holds.
    void removeUnusedTextures();

private:
    struct Request {
        std::string path;
        Scheduler* scheduler;
        Callback callback;
    };

    friend class Singleton<TextureCache>;
    TextureCache() = default;
    ~TextureCache();
    // Caches a texture that takes the decoded pixels of `image` over.
    Texture2D* addDecoded(Image& image, const std::string& key);
    // Caches a texture of the picture's size whose pixels the workers decode.
    Texture2D* addDecodingAhead(const std::string& path, const std::string& full);
    // The key an existing entry has for `key`, or "".
    std::string findKey(const std::string& key) const;
    void startWorker();
    void workerLoop();
    // Hands `decode` to the decoding threads, started at the first.
    void queueDecode(std::shared_ptr<PictureDecode> decode);
    void decoderLoop();
    // Main thread: caches the decoded image (if any) and calls back.
    void complete(const std::string& fullPath, Image* image, const Callback& callback);

    std::unordered_map<std::string, Texture2D*> _textures;
    // The key each name asked for with addImage resolved to, while the search paths stay: tiles
    // with a score ask for their digits all through a run.
    std::map<std::string, std::string, std::less<>> _keyOfName;
    unsigned _keyOfNameGeneration = 0;
    Scheduler* _scheduler = nullptr;
    bool _decodeAhead = false;

    std::thread _worker;
    std::mutex _queueMutex;
    std::condition_variable _queueChanged;
    std::deque<Request> _requests;
    bool _quit = false;

    std::vector<std::thread> _decoders;
    std::mutex _decodeMutex;
    std::condition_variable _decodeQueued;
    std::deque<std::shared_ptr<PictureDecode>> _decodes;
    bool _decodersQuit = false;
    // Completions queued on the scheduler check it, in case the cache is gone by then.
    std::shared_ptr<TextureCache*> _self = std::make_shared<TextureCache*>(this);
};

} // namespace stagekit
