/*
 * Hands out one shared texture per key and owns a reference to each. Pictures are decoded on the
 * calling thread, ahead of use by a small pool of decoder threads, or by a single worker that
 * serves asynchronous requests and answers through the scheduler. The background threads work on
 * pictures and queues but leave the texture map alone; results enter it from the calling thread or
 * from functions the scheduler runs. The destructor therefore stops the threads before it releases
 * the textures.
 */
#include "stagekit/render/TextureCache.h"

#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Image.h"
#include "stagekit/render/PictureDecode.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/scheduler/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace stagekit {

namespace {

// More threads than this find nothing to do, or crowd the cores the rest of the start-up
// needs.
constexpr unsigned kMaxDecodeThreads = 4;

} // namespace

TextureCache* TextureCache::getInstance() {
    return &Singleton<TextureCache>::getInstance();
}

void TextureCache::destroyInstance() {
    Singleton<TextureCache>::releaseInstance();
}

TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        // Set under the lock, so a worker between checking its condition and going to sleep cannot
        // miss it. Requests still queued are discarded and their callbacks do not run.
        _quit = true;
        _requests.clear();
    }
    _queueChanged.notify_all();
    // The worker finishes the picture in hand first, so this can wait for one decode.
    if (_worker.joinable())
        _worker.join();
    {
        // A texture still waiting decodes its picture itself when asked.
        std::lock_guard<std::mutex> lock(_decodeMutex);
        _decodersQuit = true;
        _decodes.clear();
    }
    _decodeQueued.notify_all();
    for (std::thread& decoder : _decoders)
        decoder.join();
    // Functions already handed to the scheduler hold weak references to this; once it is gone they
    // drop their image without touching the cache.
    _self.reset();
    removeAllTextures();
}

std::string TextureCache::findKey(const std::string& key) const {
    if (key.empty())
        return "";
    // The key is tried as given first, which finds textures stored under a caller's own key; only
    // then is it resolved as a file name.
    if (_textures.count(key))
        return key;
    std::string full = FileUtils::getInstance()->fullPathForFilename(key);
    return !full.empty() && _textures.count(full) ? full : "";
}

// Looks the name up in a table of names already resolved, then by full path, and decodes only if
// both miss. The result is null on failure; otherwise the cache keeps its reference, so callers
// that hold on to the texture need their own.
Texture2D* TextureCache::addImage(std::string_view name) {
    FileUtils* files = FileUtils::getInstance();
    // Resolved names hold for one search generation only, since the same name may lead to another
    // file afterwards.
    if (files->getSearchGeneration() != _keyOfNameGeneration) {
        _keyOfName.clear();
        _keyOfNameGeneration = files->getSearchGeneration();
    }
    auto known = _keyOfName.find(name);
    if (known != _keyOfName.end()) {
        auto it = _textures.find(known->second);
        // A name can outlast its texture, because the remove methods leave this table alone; the
        // lookup then goes on by full path.
        if (it != _textures.end())
            return it->second;
    }
    const std::string path(name);
    std::string full = files->fullPathForFilename(path);
    if (full.empty())
        return nullptr;
    // Different names that resolve to the same file share one texture.
    auto it = _textures.find(full);
    Texture2D* texture = nullptr;
    if (it != _textures.end()) {
        texture = it->second;
    } else if (_decodeAhead) {
        texture = addDecodingAhead(path, full);
    } else {
        Image image;
        // By the caller's name, so that package pictures are decoded by the hook.
        if (!image.initWithImageFile(path))
            return nullptr;
        texture = addDecoded(image, full);
    }
    // Failures are not remembered, so the next call tries the file again.
    if (texture)
        _keyOfName[path] = full;
    return texture;
}

Texture2D* TextureCache::addDecodingAhead(const std::string& path, const std::string& full) {
    // By the caller's name, so that package pictures pass the decoding hook.
    Data bytes = FileUtils::getInstance()->getDataFromFile(path);
    int width = 0, height = 0;
    // Only the size is read here. A picture with a readable size but broken contents still gets a
    // texture, and the failure shows when its pixels are asked for.
    if (!Image::readSize(bytes.data(), bytes.size(), width, height))
        return nullptr;
    auto decode = std::make_shared<PictureDecode>(std::move(bytes), width, height);
    auto* texture = new Texture2D();
    // The decode is passed as a copy, so the texture and the queue each own it; decoderLoop relies
    // on that count to see whether the texture still wants it.
    if (!texture->initWithDecode(decode, width, height)) {
        texture->release();
        return nullptr;
    }
    _textures[full] = texture;
    queueDecode(std::move(decode));
    return texture;
}

void TextureCache::addImages(const std::vector<std::string>& paths) {
    if (_decodeAhead) {
        // Each call only reads the size and queues the decode, so the pool already does the work
        // in parallel.
        for (const std::string& path : paths)
            addImage(path);
        return;
    }
    struct Job {
        std::string path;
        std::string full;
    };
    std::vector<Job> jobs;
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& path : paths) {
        std::string full = files->fullPathForFilename(path);
        // Compared by full path, so two names for one file are decoded once.
        const bool queued = std::any_of(jobs.begin(), jobs.end(),
                                        [&full](const Job& job) { return job.full == full; });
        if (!full.empty() && !queued && !_textures.count(full))
            jobs.push_back(Job{path, full});
    }
    // Sized before the threads start, so slots never move while they are being filled.
    std::vector<Image> images(jobs.size());
    // Bytes instead of vector<bool>, which packs flags together: threads writing neighbouring
    // flags would race.
    std::vector<char> decoded(jobs.size(), 0);
    // By the caller's name, so that package pictures are decoded by the hook.
    std::atomic<std::size_t> next{0};
    auto decode = [&] {
        // The atomic counter gives each index to one thread, and a thread that draws small
        // pictures simply takes more of them.
        for (std::size_t i = next++; i < jobs.size(); i = next++)
            decoded[i] = images[i].initWithImageFile(jobs[i].path);
    };
#ifdef __EMSCRIPTEN__
    const unsigned cores = 1; // the browser build has no threads: this one decodes them all
#else
    // hardware_concurrency may return 0 when it cannot tell.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
#endif
    // Includes the calling thread: with 8 cores and 6 pictures this is 4, so three threads are
    // started. With no jobs none start.
    const std::size_t helpers =
        std::min<std::size_t>(std::min(cores, kMaxDecodeThreads), jobs.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < helpers; ++t)
        threads.emplace_back(decode);
    decode(); // this thread decodes too
    // The images and flags may be read only after every helper has been joined.
    for (std::thread& thread : threads)
        thread.join();
    // Textures are created on this thread, in the order of the list; pictures that failed are
    // skipped.
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (decoded[i])
            addDecoded(images[i], jobs[i].full);
}

void TextureCache::queueDecode(std::shared_ptr<PictureDecode> decode) {
#ifdef __EMSCRIPTEN__
    decode->run(); // no threads: decoded here and now
#else
    {
        std::lock_guard<std::mutex> lock(_decodeMutex);
        _decodes.push_back(std::move(decode));
    }
    // Threads started just below miss this signal, but they check the queue before they sleep.
    _decodeQueued.notify_one();
    if (_decoders.empty()) {
        // The pool starts with the first decode and keeps its size: one thread per core, at least
        // 1 and at most 4.
        const unsigned threads =
            std::min(std::max(1u, std::thread::hardware_concurrency()), kMaxDecodeThreads);
        for (unsigned t = 0; t < threads; ++t)
            _decoders.emplace_back(&TextureCache::decoderLoop, this);
    }
#endif
}

void TextureCache::decoderLoop() {
    for (;;) {
        std::shared_ptr<PictureDecode> decode;
        {
            std::unique_lock<std::mutex> lock(_decodeMutex);
            // The condition is checked again on every wake-up, so spurious wake-ups and signals
            // sent early do no harm. Quitting wins over pictures still queued.
            _decodeQueued.wait(lock, [this] { return _decodersQuit || !_decodes.empty(); });
            if (_decodersQuit)
                return;
            // Taken out under the lock but decoded outside it, so the other decoders can go on.
            decode = std::move(_decodes.front());
            _decodes.pop_front();
        }
        // Nothing to do for a texture gone already, or one that needed its pixels first and
        // decoded them itself.
        if (decode.use_count() > 1)
            decode->run();
    }
}

Texture2D* TextureCache::addDecoded(Image& image, const std::string& key) {
    // The same path can be requested twice before the first answer arrives. The later picture is
    // then discarded and the first texture returned.
    auto it = _textures.find(key);
    if (it != _textures.end())
        return it->second;
    // Read before releasePixels takes the pixels out of the image.
    const int width = image.getWidth(), height = image.getHeight();
    auto* texture = new Texture2D();
    if (!texture->initWithPixels(image.releasePixels(), width, height)) {
        texture->release();
        return nullptr;
    }
    _textures[key] = texture;
    return texture;
}

// If the key is already taken, the existing texture is returned and the image ignored.
Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    auto it = _textures.find(key);
    if (it != _textures.end())
        return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    _textures[key] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, Callback callback) {
    Scheduler* scheduler = _scheduler;
    // With no scheduler to answer later, the callback gets null right here, before the call
    // returns.
    if (!scheduler) {
        if (callback)
            callback(nullptr);
        return;
    }
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = full.empty() ? _textures.end() : _textures.find(full);
    if (it != _textures.end() || full.empty()) {
        // Nothing to decode, but the answer still comes at the next frame, like any other.
        Texture2D* texture = it != _textures.end() ? it->second : nullptr;
        // Held until the callback has run, as the cache may drop the texture before the next
        // frame.
        safeRetain(texture);
        scheduler->performFunctionInMainThread([texture, callback]() mutable {
            if (callback)
                callback(texture);
            safeRelease(texture);
        });
        return;
    }
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the picture decodes on the main thread at a later
    // frame, so the answer still comes after this call returns, as from the worker.
    std::weak_ptr<TextureCache*> self = _self;
    scheduler->performFunctionInMainThread([self, path, full, callback]() {
        std::shared_ptr<TextureCache*> cache = self.lock();
        if (!cache)
            return;
        auto* image = new Image();
        if (!image->initWithImageFile(path)) {
            image->release();
            image = nullptr;
        }
        (*cache)->complete(full, image, callback);
        if (image)
            image->release();
    });
    return;
#endif
    startWorker();
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _requests.push_back(Request{path, scheduler, std::move(callback)});
    }
    _queueChanged.notify_one();
}

void TextureCache::startWorker() {
    if (!_worker.joinable())
        _worker = std::thread(&TextureCache::workerLoop, this);
}

void TextureCache::workerLoop() {
    // Functions posted below may run after the cache is gone, so they carry this weak reference
    // and never this.
    std::weak_ptr<TextureCache*> self = _self;
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            _queueChanged.wait(lock, [this] { return _quit || !_requests.empty(); });
            if (_quit)
                return;
            request = std::move(_requests.front());
            _requests.pop_front();
        }
        std::string full = FileUtils::getInstance()->fullPathForFilename(request.path);
        auto* image = new Image();
        if (!image->initWithImageFile(request.path)) {
            image->release();
            image = nullptr;
        }
        Callback callback = std::move(request.callback);
        // The image passes to this function, which releases it whether or not the cache still
        // exists. Only the decoding happens on the worker; the texture is made when the scheduler
        // runs this.
        request.scheduler->performFunctionInMainThread([self, full, image, callback]() {
            std::shared_ptr<TextureCache*> cache = self.lock();
            if (cache)
                (*cache)->complete(full, image, callback);
            if (image)
                image->release();
        });
    }
}

void TextureCache::complete(const std::string& fullPath, Image* image, const Callback& callback) {
    // A failed decode arrives as a null image, so the callback still runs and gets null.
    Texture2D* texture = image ? addDecoded(*image, fullPath) : nullptr;
    if (callback)
        callback(texture);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    std::string found = findKey(key);
    return found.empty() ? nullptr : _textures.at(found);
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture)
        return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        // Only the pointer value is compared, so the loop may go on after the release has
        // destroyed the texture.
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    std::string found = findKey(key);
    if (found.empty())
        return;
    _textures[found]->release();
    _textures.erase(found);
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> textures;
    // Emptied before anything is released: a release can run a backend deleter, which would then
    // find an empty map instead of one being walked.
    textures.swap(_textures);
    for (auto& entry : textures)
        entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference. If such a texture still waits for its decode,
        // its share of it goes too, and decoderLoop skips the picture if it has not started.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace stagekit
